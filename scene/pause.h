// The pause menu over the captured frame.
#pragma once

extern int pause_cursor;
extern int pause_cursor_short;

// What a player chose in a pause menu; the main loop turns it into a phase.
enum PauseChoice {
  PAUSE_CHOICE_NONE,
  PAUSE_CHOICE_RESUME,
  PAUSE_CHOICE_TITLE,
  PAUSE_CHOICE_QUIT,
};

// Takes the picture of the frame being paused, drawn under the menu.
void CapturePauseFrame();
void DrawPauseMenu(const char* const* items, int* cursor);
PauseChoice RunShortPauseMenu();
PauseChoice RunPauseMenu();
