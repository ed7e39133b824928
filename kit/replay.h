// Recorded input: which keys were held in which frames, and the conditions
// the run was played under.
//
// Text format, one entry per line, '#' starting a comment line:
//   seed N              optional, first entry only
//   NAME VALUE          a condition of the whole run, before the first keys:
//                       stage, lang, assist or version, each at most once
//   COUNT KEYS          KEYS held during the next COUNT frames
//   at FRAME NAME VALUE a condition (stage, lang or assist) changed before
//                       frame FRAME, written where that frame's keys begin
// KEYS is '-' for none, or a comma-separated list of down, left, right, up,
// shot, skip, jump, special, pause and pad0 .. pad15. Frame 0 is the boot frame;
// after the last entry nothing is held. A VALUE is one word; what it means is
// the game's to say (the kit keeps it as text).
#pragma once

#include <cstdint>

enum ReplayKey {
  RKEY_DOWN, RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_SHOT, RKEY_SKIP, RKEY_JUMP,
  RKEY_SPECIAL, RKEY_PAUSE, RKEY_COUNT
};

struct ReplayEntry {
  int count;
  uint16_t keys;  // bit per ReplayKey
  uint16_t pad;   // pad bit mask
};

enum {
  REPLAY_MAX_ENTRIES = 65536,
  REPLAY_MAX_CONDITIONS = 8,
  REPLAY_MAX_CHANGES = 4096,
  REPLAY_NAME_MAX = 16,
  REPLAY_VALUE_MAX = 48,
};

// A condition line: of the header (frame 0), or a change before `frame`.
struct ReplayCondition {
  long long frame;
  int line;  // in the file it was read from, for messages; 0 when recorded
  char name[REPLAY_NAME_MAX];
  char value[REPLAY_VALUE_MAX];
};

struct Replay {
  int has_seed;
  uint32_t seed;
  int condition_count;
  ReplayCondition conditions[REPLAY_MAX_CONDITIONS];
  int change_count;  // in order of their frames
  ReplayCondition changes[REPLAY_MAX_CHANGES];
  int entry_count;
  long long total_frames;
  ReplayEntry entries[REPLAY_MAX_ENTRIES];
};

// Parses `text`. On a malformed line returns 0 and writes a message naming the
// line into `error` (at most error_size bytes); otherwise 1.
int ParseReplay(const char* text, Replay* out, char* error, int error_size);
// Reads and parses a file; a missing file is an error too.
int LoadReplayFile(const char* path, Replay* out, char* error, int error_size);
// Keys and pad bits held in `frame` (nothing past the end).
ReplayEntry ReplayKeysAt(const Replay* replay, long long frame);
// The scan code of a keyboard key of the replay.
int ReplayKeyScanCode(int key);
// Its name in the replay format ("down" ... "pause"); "" outside the range.
const char* ReplayKeyName(int key);

// Appends frames to a replay being recorded, merging equal neighbours.
void ReplayAppend(Replay* replay, uint16_t keys, uint16_t pad);
// A condition of the header, or a change before the next frame appended (at
// total_frames). 0 when the name is not one the format takes there, the value
// is not one word, or the table is full.
int ReplayAddCondition(Replay* replay, const char* name, const char* value);
int ReplayAddChange(Replay* replay, const char* name, const char* value);
// The header's value of `name`, or null when the replay does not state it.
const char* ReplayConditionValue(const Replay* replay, const char* name);
// Writes `replay` in the text format, with `notes` (lines of text, may be
// null) as comment lines after the header. 0 on success.
int SaveReplayFile(const char* path, const Replay* replay, const char* notes = nullptr);
