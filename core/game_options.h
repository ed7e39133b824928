// What a player may choose about the game itself: the language of every text
// and conversation, and the assist speed. Set at start-up (the settings file,
// then the command line) through the parsers below; read while the game runs.
#pragma once

enum GameLanguage { LANGUAGE_JA = 0, LANGUAGE_EN = 1, LANGUAGE_COUNT = 2 };
enum { SPEED_MIN = 50, SPEED_MAX = 100 };

struct GameOptions {
  int language;  // GameLanguage
  int speed;     // percent of the full 60 frames per second, SPEED_MIN..SPEED_MAX
};
extern GameOptions game_options;

// Japanese at full speed.
extern const GameOptions kDefaultGameOptions;
void ResetGameOptions();
// "ja" or "en": stores the language and returns 1; 0 for anything else.
int ParseLanguage(const char* text, int* language);
// A whole number SPEED_MIN..SPEED_MAX: stores it and returns 1; 0 otherwise.
int ParseSpeed(const char* text, int* speed);
