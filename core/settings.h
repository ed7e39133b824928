// The player's settings file, settings.ini: read once at start-up and never
// written by the game. It is outside data, so the reader takes any bytes: the
// worst a file can do is have its lines ignored, each named in the report.
//
//   [display]  mode = ask|window|fullscreen   scale = 1..4   filter = sharp|smooth
//   [sound]    music = 0..100                 effects = 0..100
//   [keys]     one line per game key: jump = X, Space   (SDL's key names)
//   [pad]      one line per game key: jump = a          (SDL's pad names)
//              mappings = FILE                (extra game-controller mappings)
//   [game]     language = ja|en   start_stage = 1..4   timer = yes|no
//   [assist]   speed = 50..100                (percent of the full frame rate)
//              invincible = yes|no   specials = yes|no   calm = yes|no
//
// Game keys: left right up down jump shot skip special pause. A binding line
// replaces that key's default bindings; "none" leaves the key unbound.
#pragma once

#include <cstddef>

#include "kit/kit_host.h"

enum SettingsMode { MODE_ASK = 0, MODE_WINDOW = 1, MODE_FULLSCREEN = 2 };
enum SettingsFilter { FILTER_SHARP = 0, FILTER_SMOOTH = 1 };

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
  int filter;   // SettingsFilter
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

// Applies `length` bytes of settings text over `settings` (normally the
// defaults); every line it cannot use is left out and noted in `report`.
void ParseSettings(const char* text, size_t length, Settings* settings, SettingsReport* report);

// Reads the file at `path` over `settings`. A missing file is no problem; an
// unreadable or oversized one is one problem of line 0.
void LoadSettingsFile(const char* path, Settings* settings, SettingsReport* report);
