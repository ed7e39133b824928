// The pause menu over the captured frame.
#pragma once

extern int pause_cursor;
extern int pause_cursor_short;

void UpdatePause();
void DrawPauseMenu(const char* const* items, int* cursor);
void RunShortPauseMenu();
void RunPauseMenu();
