#include "scene/pause.h"

int pause_cursor;
int pause_cursor_short;

void UpdatePause() {}
void DrawPauseMenu(const char* const*, int*) {}
void RunShortPauseMenu() {}
void RunPauseMenu() {}
