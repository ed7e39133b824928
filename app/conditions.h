// What a replay holds besides the keys: the conditions that change what a
// frame does (the stage a new game begins at, the language, the assists that
// change play) and the version that recorded it. Read from a replay's header
// and its "at FRAME" lines, written into recordings and the autoplayer's
// replays, and applied through the game's own setters.
#pragma once

#include "kit/replay.h"

enum ConditionKind { CONDITION_STAGE, CONDITION_LANG, CONDITION_ASSIST, CONDITION_KINDS };

struct Conditions {
  int stage;     // START_STAGE_MIN..START_STAGE_MAX: where a new game begins
  int language;  // GameLanguage
  int assists;   // AssistBit mask, ASSISTS_IN_PLAY bits only
};

// Stage 1, Japanese, no assists: what a replay that states nothing plays.
extern const Conditions kDefaultConditions;

// The version of the program ("1.0.0").
const char* GameVersion();

// The replay line's name of a kind ("stage", "lang", "assist").
const char* ConditionName(int kind);
// The kind a line names, or -1.
int ConditionNamed(const char* name);
// The value of one kind as a replay line writes it ("2", "en", "none").
const char* FormatCondition(const Conditions& c, int kind, char* out, int size);
// Reads a replay line's value into `c`; 0 when the value is not one of the
// kind's (and `c` is left as it was).
int ParseCondition(int kind, const char* value, Conditions* c);
bool SameCondition(const Conditions& a, const Conditions& b, int kind);

// The conditions in force in the game now.
Conditions CurrentConditions();
// Puts one kind of `c` in force: the stage for the next new game, the
// language, the assists that change play (calm stays as it is).
void ApplyCondition(const Conditions& c, int kind);
void ApplyConditions(const Conditions& c);

// The header lines of a replay made under `c`: every kind, then the version.
void AddConditionsToReplay(Replay* replay, const Conditions& c);
