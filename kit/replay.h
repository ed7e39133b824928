// Recorded input: which keys were held in which frames.
//
// Text format, one entry per line, '#' starting a comment line:
//   seed N              optional, first entry only
//   COUNT KEYS          KEYS held during the next COUNT frames
// KEYS is '-' for none, or a comma-separated list of down, left, right, up,
// shot, skip, jump, special, pause and pad0 .. pad15. Frame 0 is the boot frame;
// after the last entry nothing is held.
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

enum { REPLAY_MAX_ENTRIES = 65536 };

struct Replay {
  int has_seed;
  uint32_t seed;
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
// Writes `replay` in the text format, with `notes` (lines of text, may be
// null) as comment lines after the header. 0 on success.
int SaveReplayFile(const char* path, const Replay* replay, const char* notes = nullptr);
