/*
 * Converts the replay conditions (start stage, language and the assists that change play) between
 * the game's live settings, a Conditions value and replay line text. To write a replay,
 * FormatCondition produces each kind's text under its ConditionName. To read one, ConditionNamed
 * finds the kind and ParseCondition fills the value. CurrentConditions takes the live settings,
 * and ApplyCondition puts them back through the game's setters. Assists are masked to
 * ASSISTS_IN_PLAY at every step, so calm never enters or leaves a replay.
 */
#include "app/conditions.h"

#include <cstdio>
#include <cstring>

#include "core/game_options.h"
#include "core/phase.h"

#ifndef GRELVANE_VERSION
#define GRELVANE_VERSION "unknown"
#endif

const Conditions kDefaultConditions = {START_STAGE_MIN, LANGUAGE_JA, 0};

const char* GameVersion() { return GRELVANE_VERSION; }

// Indexed by ConditionKind, so the order must follow that enum.
static const char* const kNames[CONDITION_KINDS] = {"stage", "lang", "assist"};

// An out-of-range kind gets "" rather than a read past the table.
const char* ConditionName(int kind) { return kind >= 0 && kind < CONDITION_KINDS ? kNames[kind] : ""; }

int ConditionNamed(const char* name) {
  for (int kind = 0; kind < CONDITION_KINDS; kind++)
    if (name && !strcmp(name, kNames[kind])) return kind;
  return -1;
}

const char* FormatCondition(const Conditions& c, int kind, char* out, int size) {
  switch (kind) {
    case CONDITION_STAGE: snprintf(out, (size_t)size, "%d", c.stage); break;
    case CONDITION_LANG: snprintf(out, (size_t)size, "%s", LanguageCode(c.language)); break;
    case CONDITION_ASSIST: FormatAssists(c.assists & ASSISTS_IN_PLAY, out, size); break;
    // An unknown kind still writes a terminated empty string, so the returned buffer is always
    // usable.
    default: snprintf(out, (size_t)size, "%s", ""); break;
  }
  return out;
}

// A replay's assist line names only what changes play: calm is the watcher's.
int ParseCondition(int kind, const char* value, Conditions* c) {
  int parsed = 0;
  switch (kind) {
    case CONDITION_STAGE: return ParseStartStage(value, &c->stage);
    case CONDITION_LANG: return ParseLanguage(value, &c->language);
    case CONDITION_ASSIST:
      // parsed is local, so a rejected value leaves c->assists as it was; naming any bit outside
      // ASSISTS_IN_PLAY rejects the whole line.
      if (!ParseAssists(value, &parsed) || (parsed & ~ASSISTS_IN_PLAY)) return 0;
      c->assists = parsed;
      return 1;
    default: return 0;
  }
}

bool SameCondition(const Conditions& a, const Conditions& b, int kind) {
  switch (kind) {
    case CONDITION_STAGE: return a.stage == b.stage;
    case CONDITION_LANG: return a.language == b.language;
    case CONDITION_ASSIST: return (a.assists & ASSISTS_IN_PLAY) == (b.assists & ASSISTS_IN_PLAY);
    // An unknown kind never counts as a difference.
    default: return true;
  }
}

Conditions CurrentConditions() {
  // new_game_stage counts from 0 and stage from 1: new_game_stage 0 gives stage 1, and
  // ApplyCondition subtracts the 1 back.
  return {new_game_stage + 1, game_options.language, AssistMask() & ASSISTS_IN_PLAY};
}

void ApplyCondition(const Conditions& c, int kind) {
  switch (kind) {
    case CONDITION_STAGE: new_game_stage = c.stage - 1; break;
    case CONDITION_LANG: SetLanguage(c.language); break;
    // The play bits come from c, and the calm bit from the live mask.
    case CONDITION_ASSIST: SetAssists((c.assists & ASSISTS_IN_PLAY) | (AssistMask() & ASSIST_CALM)); break;
    default: break;
  }
}

void ApplyConditions(const Conditions& c) {
  for (int kind = 0; kind < CONDITION_KINDS; kind++) ApplyCondition(c, kind);
}

void AddConditionsToReplay(Replay* replay, const Conditions& c) {
  char value[REPLAY_VALUE_MAX];
  for (int kind = 0; kind < CONDITION_KINDS; kind++)
    ReplayAddCondition(replay, ConditionName(kind), FormatCondition(c, kind, value, sizeof value));
  // The version line comes after every kind's line.
  ReplayAddCondition(replay, "version", GameVersion());
}
