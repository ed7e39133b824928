// The player's progress and records, kept between runs in progress.ini, and
// the clock of the game being played, which the records and the timer read.
//
// progress.ini, written by the game (delete it to start afresh):
//
//   [progress]
//   reached = 3                 # the furthest stage reached, 1..4
//   [stage1]                    # one section per stage with a record
//   time = 5021                 # best time in frames of 1/60 s  # 1:23.68
//   lives_lost = 0              # fewest lives lost
//   assisted_time = 4800        # the same, in games played with assists
//   assisted_lives_lost = 1
//   [game]                      # the whole game, begun at stage 1
//   time = 15416
//   assisted_time = 14000
//
// Every line is one of these, a [section], a blank or a comment (# or ;); a
// value may be followed by a comment after a blank. Anything else makes the
// file damaged.
#pragma once

#include <cstddef>

#include "core/game_options.h"

enum {
  PROGRESS_STAGES = STAGE_COUNT,
  RECORD_KINDS = 2,             // RecordKind
  PROGRESS_TEXT_MAX = 4096,     // the file as written
  PROGRESS_FILE_MAX = 64 * 1024,  // a longer file is damaged
  PROGRESS_MESSAGE_MAX = 160,
  RECORD_FRAMES_MAX = 100 * 60 * 60 * 60,  // 100 hours
  RECORD_LIVES_MAX = 99,
};
// Records of games with the invincible or specials assist are kept apart.
enum RecordKind { RECORD_PLAIN = 0, RECORD_ASSISTED = 1 };

struct StageRecord {
  int frames;      // the best time, from the frame the stage's load begins to
                   // the frame its last boss falls, paused frames not counted;
                   // 0: none yet
  int lives_lost;  // the fewest lives lost on the stage; -1: none yet
};

struct Progress {
  int reached;  // the furthest stage reached in a game that counts, 1..4
  StageRecord stages[PROGRESS_STAGES][RECORD_KINDS];
  int game_frames[RECORD_KINDS];  // the best whole game, stage 1's load to the ending; 0: none
};
extern Progress progress;

// Nothing reached but the first stage, no records.
Progress EmptyProgress();
// Reads `length` bytes of progress.ini into `out`. 1 when every line is good;
// 0 when the file is damaged, with `message` naming the first bad line (and
// `out` then the empty progress).
int ParseProgress(const char* text, size_t length, Progress* out, char* message, int message_size);
// The text of progress.ini for `p`; its length, or -1 when `size` is too small.
int FormatProgress(const Progress& p, char* out, int size);
// A stage time as a player reads it: "M:SS.hh" (minutes, seconds, hundredths).
const char* FormatRaceTime(int frames, char* out, int size);

// The stage new games begin at from now on, when it has been reached (the
// options screen's "start at stage"). 1 when set, 0 (nothing changed) when not.
int SetStartStage(int stage);

// The game being played, counted frame by frame by the main loop.
struct RunClock {
  int playing;       // from a new game's first load to the ending, a game over or the title
  int start_stage;   // the stage it began at, 1..4
  int counts;        // begun at stage 1 or at a stage reached: it may reach and set records
  int assisted;      // invincible or specials was on in one of its frames
  int frames;        // its frames so far, paused frames not counted
  int stage_frames;  // the frames of the stage being played, from its load
  int stage_lives;   // the lives when the stage loaded
  int cleared_stage;   // the stage cleared last (1..4), shown with its time; 0: none yet
  int cleared_frames;  // its time
  int cleared_best;    // the best time before it; 0: none yet; -1: no records kept
};
extern RunClock run_clock;

// Whether the game under way is marked as assisted: it was played with the
// invincible or specials assist, or one is on now.
bool RunAssisted();
