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
  TEXT_COUNT
};

// The text in the language of game_options.
const char* GameText(int id);
// The text in `language` (tests and tools).
const char* GameTextIn(int language, int id);
