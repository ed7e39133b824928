// Every text the game itself shows the player (menus, the start-up question,
// messages), in each language of GameLanguage. The conversations are data.
#pragma once

enum GameTextId {
  TEXT_SCREEN_QUESTION,       // the start-up question: full screen?
  TEXT_SCREEN_CAPTION,
  TEXT_PAUSED,                // the pause menu's title and items
  TEXT_BACK_TO_GAME,
  TEXT_BACK_TO_TITLE,
  TEXT_QUIT,
  TEXT_UNKNOWN_MENU_ITEM,
  TEXT_UNKNOWN_STATE,
  TEXT_BAD_BUTTON,
  TEXT_BAD_EFFECT,
  TEXT_TOO_MANY_ENEMIES,      // %d: the rows of the placement table
  TEXT_PLACEMENT_VALUE_LONG,  // %d: the longest value
  TEXT_TOO_MANY_SEGMENTS,     // %d: the segments of the terrain table
  TEXT_LOAD_ERROR,            // the box shown when a stage's map or picture is missing
  TEXT_LOAD_ERROR_CAPTION,
  TEXT_ASSISTED,              // in the pause menu's title of an assisted game
  TEXT_ASSISTED_GAME,         // the mark of an assisted game at the ending
  TEXT_STAGE_CLEAR_TIME,      // %d: the stage, %s: its time
  TEXT_BEST_TIME,             // %s: the best time before
  TEXT_NEW_BEST,
  // The options screen: its title, items and values.
  TEXT_OPTIONS,
  TEXT_OPTION_LANGUAGE,
  TEXT_OPTION_MUSIC,
  TEXT_OPTION_EFFECTS,
  TEXT_OPTION_DISPLAY,
  TEXT_OPTION_SCALE,
  TEXT_OPTION_FILTER,
  TEXT_OPTION_SPEED,
  TEXT_OPTION_INVINCIBLE,
  TEXT_OPTION_SPECIALS,
  TEXT_OPTION_CALM,
  TEXT_OPTION_START_STAGE,
  TEXT_OPTION_TIMER,
  TEXT_OPTION_KEYS,
  TEXT_OPTION_PAD,
  TEXT_OPTION_RESET,
  TEXT_OPTION_BACK,
  TEXT_VALUE_WINDOW,
  TEXT_VALUE_FULL_SCREEN,
  TEXT_VALUE_SCALE,           // %d: the multiple of 640 x 480
  TEXT_VALUE_SHARP,
  TEXT_VALUE_PIXEL,
  TEXT_VALUE_SMOOTH,
  TEXT_VALUE_ON,
  TEXT_VALUE_OFF,
  TEXT_VALUE_STAGE,           // %d: the stage
  TEXT_OPTIONS_HINT,
  // The controls pages: the game's keys, and what rebinding says.
  TEXT_ACTION_DOWN,           // in ReplayKey order
  TEXT_ACTION_LEFT,
  TEXT_ACTION_RIGHT,
  TEXT_ACTION_UP,
  TEXT_ACTION_SHOT,
  TEXT_ACTION_SKIP,
  TEXT_ACTION_JUMP,
  TEXT_ACTION_SPECIAL,
  TEXT_ACTION_PAUSE,
  TEXT_ACTION_OPTIONS,
  TEXT_CONTROLS_DEFAULT,
  TEXT_CONTROLS_DEFAULT_KEYS,
  TEXT_CONTROLS_DEFAULT_BUTTONS,
  TEXT_KEYS_HINT,
  TEXT_PAD_HINT,
  TEXT_PRESS_KEY,             // %s: the game key
  TEXT_PRESS_BUTTON,          // %s: the game key
  TEXT_TAKEN_FROM,            // %s %s: the key, the game key it left
  TEXT_SWAPPED_WITH,          // %s %s %s: the key, the game key it left, the key that game key got
  TEXT_ONLY_KEY,              // %s %s: the key, the game key it is the only key of
  TEXT_CANNOT_BIND,           // %s: the key
  TEXT_NO_PAD,
  TEXT_CANNOT_SAVE,           // %s: the file
  TEXT_PAD_DPAD,              // the names of the pad's directions, before an arrow
  TEXT_PAD_LEFT_STICK,
  TEXT_PAD_RIGHT_STICK,
  TEXT_COUNT
};

// The text in the language of game_options.
const char* GameText(int id);
// The text in `language` (tests and tools).
const char* GameTextIn(int language, int id);
