// What a player may choose about the game itself: the language of every text
// and conversation, the assist speed, the assists, the stage a new game
// begins at and the timer. Set at start-up (the settings file, then the
// command line, or a replay's header) through the parsers below, and changed
// while the game runs only through the setters (the options screen and a
// replay's "at FRAME" lines call the same ones).
#pragma once

#include "core/phase.h"

enum GameLanguage { LANGUAGE_JA = 0, LANGUAGE_EN = 1, LANGUAGE_COUNT = 2 };
enum { SPEED_MIN = 50, SPEED_MAX = 100 };
enum { START_STAGE_MIN = 1, START_STAGE_MAX = STAGE_COUNT };

// The assists as bits, in the order --assist and a replay's "assist" line
// name them. Invincible and specials change what a frame does, and mark the
// run as assisted; calm changes the picture only.
enum AssistBit { ASSIST_INVINCIBLE = 1, ASSIST_SPECIALS = 2, ASSIST_CALM = 4 };
enum { ASSISTS_IN_PLAY = ASSIST_INVINCIBLE | ASSIST_SPECIALS, ASSISTS_ALL = 7, ASSIST_TEXT_MAX = 32 };

struct GameOptions {
  int language;     // GameLanguage
  int speed;        // percent of the full 60 frames per second, SPEED_MIN..SPEED_MAX
  int invincible;   // 1: nothing hurts the player, a pit fall puts it back on its ground
  int specials;     // 1: the special attack's stock is never used up
  int calm;         // 1: no shake on the picture, no flashes (drawing only)
  int start_stage;  // START_STAGE_MIN..MAX: where a new game begins, once reached
  int timer;        // 1: the run's time shown during play and at each stage clear
};
extern GameOptions game_options;

// Japanese at full speed, no assists, from the first stage, no timer.
extern const GameOptions kDefaultGameOptions;
void ResetGameOptions();
// "ja" or "en": stores the language and returns 1; 0 for anything else.
int ParseLanguage(const char* text, int* language);
// The code ParseLanguage reads ("ja" for anything out of range).
const char* LanguageCode(int language);
// A whole number SPEED_MIN..SPEED_MAX: stores it and returns 1; 0 otherwise.
int ParseSpeed(const char* text, int* speed);
// "yes" or "no": stores 1 or 0 and returns 1; 0 for anything else.
int ParseYesNo(const char* text, int* value);
// A whole number START_STAGE_MIN..START_STAGE_MAX: stores it and returns 1.
int ParseStartStage(const char* text, int* stage);
// "none", or a comma-separated list of invincible, specials, calm, each at
// most once: stores the AssistBit mask and returns 1; 0 for anything else.
int ParseAssists(const char* text, int* assists);
// The list ParseAssists reads back: "invincible,specials", or "none".
const char* FormatAssists(int assists, char* out, int size);

// The assists in force as a mask, and the run-time setters.
int AssistMask();
void SetAssists(int assists);
void SetLanguage(int language);
void SetTimer(int on);
