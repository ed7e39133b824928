// The options screen: every setting of the game changed inside it, by
// keyboard or pad alone, applied at once and written to the player's
// settings file when the player leaves. It stands outside the phases of the
// game: while it is open the game's frames stand still, so it never touches
// func_state, the input counters or the sound requests. The main loop opens
// it and runs it, one still frame at a time.
#pragma once

#include "core/settings.h"
#include "kit/kit.h"

// At start-up: the settings in force (the file's, with what the command line
// changed for this run) and the file they are written to ("" for none).
void SetUpOptionsScreen(const Settings& in_force, const char* settings_path);

// Over the picture on the screen now (the last frame presented).
void OpenOptionsScreen();
int OptionsScreenIsOpen();

enum OptionsOutcome { OPTIONS_STAY_OPEN, OPTIONS_LEFT };
// One still frame of the screen: the presses of the frame, then the screen
// drawn over the picture it opened on. OPTIONS_LEFT once the player has left
// it, the changes applied and written.
OptionsOutcome RunOptionsScreen(const KitPress* presses, int count);
// Leaves it at once, the changes written (the window closed meanwhile).
void LeaveOptionsScreen();
// Closes it as it stands, writing nothing (a developer's picture of it).
void DropOptionsScreen();

// Whether a press opens the screen: F1 or the pad's Back.
bool OpensOptions(const KitPress& press);

// The title's line of the keys a new player needs, as bound now: the pad's
// buttons instead while a pad is plugged in.
void DrawControlsLine(int y);

// What the screen holds, for tests: which page and item, and the settings as
// the screen has them now.
enum OptionsPage { PAGE_MAIN, PAGE_KEYS, PAGE_PAD };
struct OptionsView {
  int page;      // OptionsPage
  int cursor;    // the main page's item, or the controls page's row
  int slot;      // the controls page's column
  int waiting;   // 1 while a key or button is awaited
  const Settings* now;
  const char* message;  // what the last press said, "" for nothing
};
OptionsView ViewOptionsScreen();
