/*
 * Holds the game options and turns them to and from text. Each parser stores only on success and
 * leaves its target untouched otherwise, and LanguageCode and FormatAssists write text that the
 * parsers accept back. The setters change game_options directly, and AssistMask and SetAssists
 * convert between its three assist fields and the AssistBit mask.
 */
#include "core/game_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const GameOptions kDefaultGameOptions = {LANGUAGE_JA, SPEED_MAX, 0, 0, 0, START_STAGE_MIN, 0};
GameOptions game_options = kDefaultGameOptions;

static const char* const kLanguageCodes[LANGUAGE_COUNT] = {"ja", "en"};
// In AssistBit order.
static const char* const kAssistNames[] = {"invincible", "specials", "calm"};
enum { ASSIST_NAMES = (int)(sizeof kAssistNames / sizeof kAssistNames[0]) };
// Three names give 1 << 3 = 8 = ASSISTS_ALL + 1, so a new assist bit without a name fails to
// build.
static_assert(1 << ASSIST_NAMES == ASSISTS_ALL + 1, "one name per assist bit");

void ResetGameOptions() { game_options = kDefaultGameOptions; }

const char* LanguageCode(int language) {
  // Any out-of-range value, negative or too large, reads as Japanese.
  return kLanguageCodes[language > 0 && language < LANGUAGE_COUNT ? language : LANGUAGE_JA];
}

int ParseLanguage(const char* text, int* language) {
  for (int i = 0; text && i < LANGUAGE_COUNT; i++) {
    if (strcmp(text, kLanguageCodes[i]) == 0) {
      *language = i;
      return 1;
    }
  }
  return 0;
}

// A whole number low..high written with at most three digits.
static int ParseSmallNumber(const char* text, int low, int high, int* out) {
  // Digits only, one to three of them, with no sign, blank or empty text, so atoi never sees more
  // than 999; "075" gives 75, and "1000" fails before the range check.
  if (!text || !*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 3) return 0;
  int value = atoi(text);
  if (value < low || value > high) return 0;
  *out = value;
  return 1;
}

int ParseSpeed(const char* text, int* speed) { return ParseSmallNumber(text, SPEED_MIN, SPEED_MAX, speed); }

int ParseStartStage(const char* text, int* stage) {
  return ParseSmallNumber(text, START_STAGE_MIN, START_STAGE_MAX, stage);
}

int ParseYesNo(const char* text, int* value) {
  if (!text) return 0;
  if (strcmp(text, "yes") == 0) return *value = 1, 1;
  if (strcmp(text, "no") == 0) return *value = 0, 1;
  return 0;
}

int ParseAssists(const char* text, int* assists) {
  if (!text || !*text) return 0;
  if (strcmp(text, "none") == 0) return *assists = 0, 1;
  int mask = 0;
  for (const char* p = text;;) {
    const char* comma = strchr(p, ',');
    // An item runs to the next comma or the end; an empty one, as in "calm," or ",calm", matches
    // no name and fails the whole list.
    size_t length = comma ? (size_t)(comma - p) : strlen(p);
    int bit = 0;
    for (int i = 0; i < ASSIST_NAMES; i++)
      if (strlen(kAssistNames[i]) == length && strncmp(p, kAssistNames[i], length) == 0) bit = 1 << i;
    // A repeated name also fails; "calm,invincible" builds 4 | 1 = 5.
    if (!bit || (mask & bit)) return 0;
    mask |= bit;
    if (!comma) break;
    p = comma + 1;
  }
  *assists = mask;
  return 1;
}

const char* FormatAssists(int assists, char* out, int size) {
  // "none" is written only when no bit of ASSISTS_ALL is set. used counts what each call wanted to
  // write, so once it reaches size no further names are added.
  int used = snprintf(out, (size_t)size, "%s", (assists & ASSISTS_ALL) ? "" : "none");
  for (int i = 0; i < ASSIST_NAMES; i++)
    if (assists & (1 << i) && used < size)
      used += snprintf(out + used, (size_t)(size - used), "%s%s", used ? "," : "", kAssistNames[i]);
  return out;
}

int AssistMask() {
  return (game_options.invincible ? ASSIST_INVINCIBLE : 0) | (game_options.specials ? ASSIST_SPECIALS : 0) |
         (game_options.calm ? ASSIST_CALM : 0);
}

void SetAssists(int assists) {
  game_options.invincible = (assists & ASSIST_INVINCIBLE) != 0;
  game_options.specials = (assists & ASSIST_SPECIALS) != 0;
  game_options.calm = (assists & ASSIST_CALM) != 0;
}

void SetTimer(int on) { game_options.timer = on != 0; }

void SetLanguage(int language) {
  if (language >= 0 && language < LANGUAGE_COUNT) game_options.language = language;
}
