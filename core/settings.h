// The player's settings file, settings.ini: read once at start-up, and
// written by the options screen when the player leaves it. It is outside
// data, so the reader takes any bytes: the worst a file can do is have its
// lines ignored, each named in the report. A '#' or ';' at the start of a
// line or after a blank starts a comment.
//
//   [display]  mode = ask|window|fullscreen   scale = 1..4   filter = sharp|pixel|smooth
//   [sound]    music = 0..100                 effects = 0..100
//   [keys]     one line per game key: jump = X, Space   (SDL's key names)
//   [pad]      one line per game key: jump = a          (SDL's pad names)
//              mappings = FILE                (extra game-controller mappings)
//   [game]     language = ja|en   start_stage = 1..4   timer = yes|no
//   [assist]   speed = 50..100                (percent of the full frame rate)
//              invincible = yes|no   specials = yes|no   calm = yes|no
//
// Game keys: left right up down jump shot skip special pause. A binding line
// replaces that key's default bindings; "none" leaves the key unbound. F1 and
// the pad's "back" open the options screen and are never a game key's.
#pragma once

#include <cstddef>

#include "core/game_options.h"
#include "kit/kit.h"

enum SettingsMode { MODE_ASK = 0, MODE_WINDOW = 1, MODE_FULLSCREEN = 2 };
enum SettingsFilter {
  FILTER_SHARP = KIT_FILTER_SHARP, FILTER_PIXEL = KIT_FILTER_PIXEL, FILTER_SMOOTH = KIT_FILTER_SMOOTH
};

enum {
  SETTINGS_TEXT_MAX = 512,       // a path in the file
  SETTINGS_LINE_MAX = 512,       // longer lines are ignored whole
  SETTINGS_FILE_MAX = 64 * 1024,  // a longer file is ignored whole
  SETTINGS_PROBLEMS_MAX = 16,    // problems kept for the report
  SETTINGS_MESSAGE_MAX = 160,
};

struct Settings {
  int mode;     // SettingsMode
  int scale;    // 1..4
  int filter;   // SettingsFilter, as the kit takes it
  int music;    // 0..100
  int effects;  // 0..100
  KitBindings bindings;
  char pad_mappings[SETTINGS_TEXT_MAX];  // "" = none
  int language;  // GameLanguage
  int speed;     // SPEED_MIN..SPEED_MAX
  int start_stage;  // START_STAGE_MIN..START_STAGE_MAX, used once reached
  int timer;        // 0 or 1
  int invincible, specials, calm;  // the assists, each 0 or 1
};

struct SettingsProblem {
  int line;  // 1-based; 0 for the file as a whole
  char message[SETTINGS_MESSAGE_MAX];
};

struct SettingsReport {
  int count;  // every ignored line, kept or not
  SettingsProblem problems[SETTINGS_PROBLEMS_MAX];
};

Settings DefaultSettings();
// The settings the game options stand for (language, speed, start stage,
// timer, assists) set from them.
void TakeGameOptions(const GameOptions& from, Settings* to);

// Applies `length` bytes of settings text over `settings` (normally the
// defaults); every line it cannot use is left out and noted in `report`.
void ParseSettings(const char* text, size_t length, Settings* settings, SettingsReport* report);

// Reads the file at `path` over `settings`. A missing file is no problem; an
// unreadable or oversized one is one problem of line 0.
void LoadSettingsFile(const char* path, Settings* settings, SettingsReport* report);

// ---- writing -------------------------------------------------------------------------
// The options screen's changes, written into the file as it is: `before` the
// settings in force when the screen opened, `after` those when it closed, and
// `reset` when the player chose the defaults meanwhile. Only a setting the
// player changed is written (a value given on the command line is in force
// on both sides, so it stays out unless changed): its line, the one the
// reader used (the last good one of duplicates, else the last one), gets the
// new value with its comment kept; a setting the file lacks is added at the
// end of its section (the section at the end of the file when missing). After
// a reset every setting the screen shows leaves the file unless changed
// again. Every other byte stays: comments, blank lines, unknown sections, the
// order, the line endings. The mappings file is the file's own business.
//
// Into `out` (size bytes): the new text's length, or -1 when it would not fit.
int RewriteSettings(const char* text, size_t length, const Settings& before, const Settings& after, bool reset,
                    char* out, size_t size);
// The file at `path` as it is on disk now, rewritten so and saved atomically.
// 0 on success; -1 when it cannot be (an unreadable or oversized file, a
// folder that cannot be written), the old file left whole.
int SaveSettingsChanges(const char* path, const Settings& before, const Settings& after, bool reset);
// A key or pad input name the file can hold: not empty, no comma, and no '#'
// or ';' that the reader would take for a comment.
bool CanWriteBindingName(const char* name);
