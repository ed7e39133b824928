// The font and colours every menu and conversation uses.
#pragma once

extern int text_font;
extern unsigned color_white;
extern unsigned color_red;

void CreateFontAndColors();
