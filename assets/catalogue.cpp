#include "assets/catalogue.h"

int text_font;
unsigned color_white;
unsigned color_red;

void CreateFontAndColors() {}
