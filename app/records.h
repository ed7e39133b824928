// Progress and records kept for the player: the game's frames counted as the
// records count them, the furthest stage reached and the best times noted,
// and progress.ini read at start-up and written when a stage starts and when
// one is cleared.
#pragma once

#include "core/phase.h"

enum { PROGRESS_PATH_MAX = 1024 };

// Reads the progress file at `path` into `progress`, and writes it there from
// now on; null for none (replays and headless runs, unless --progress names
// one), when nothing is read or written. A damaged file is named on stderr,
// kept aside beside it under another name, and a new one begun; a file that
// cannot be read is named and left alone, and nothing is written this run.
void UseProgressFile(const char* path);

// After each frame's handler: `ran` is the phase the handler ran, func_state
// the phase it left. A new game begins when the title hands over to a stage
// load; its frames count until the ending begins, the game ends or it is left
// for the title, paused frames apart.
void CountRunFrame(FuncState ran);
