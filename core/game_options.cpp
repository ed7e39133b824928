#include "core/game_options.h"

#include <cstdlib>
#include <cstring>

const GameOptions kDefaultGameOptions = {LANGUAGE_JA, SPEED_MAX};
GameOptions game_options = kDefaultGameOptions;

static const char* const kLanguageCodes[LANGUAGE_COUNT] = {"ja", "en"};

void ResetGameOptions() { game_options = kDefaultGameOptions; }

int ParseLanguage(const char* text, int* language) {
  for (int i = 0; text && i < LANGUAGE_COUNT; i++) {
    if (strcmp(text, kLanguageCodes[i]) == 0) {
      *language = i;
      return 1;
    }
  }
  return 0;
}

int ParseSpeed(const char* text, int* speed) {
  if (!text || !*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 3) return 0;
  int value = atoi(text);
  if (value < SPEED_MIN || value > SPEED_MAX) return 0;
  *speed = value;
  return 1;
}
