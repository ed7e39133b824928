// The real game run inside a test program over the SDL kit, one pass of the
// main loop at a time, with the keys the caller holds for each frame: for the
// soak runs, the allocation count, damaged data and the window closed at odd
// moments. Headless by default (offscreen renderer, virtual clock, no audio
// device); the caller may ask for a real (dummy-driver) window and sound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/main_loop.h"

struct DriveOptions {
  const char* data_root = ".";  // the directory holding dat/
  uint32_t seed = 1;
  int headless = 1;
  int draw = 1;                 // headless only: 0 skips drawing
};

// Starts the game as the program does (phase 0 next). 0 on success.
int DriveStart(const DriveOptions& options);
// Ends it as the program does: the kit shut down, everything released.
void DriveEnd();

// Keys (one bit per ReplayKey) and pad bits held during the next frame.
void DriveHold(uint16_t keys, uint16_t pad = 0);
// One pass of the main loop. 1 when the program ends in it (window closed,
// kit error, quit chosen).
int DriveFrame();
// Frames run since DriveStart.
long long DriveFrames();

// The trace line of the frame just run, as --trace writes it (no line feed).
std::string DriveTraceLine();
// Texts the frame just run reported (UTF-8), one per line: the trace's
// `debug` and `msgbox`.
std::string DriveFrameDebug();
std::string DriveFrameMessageBoxes();

// From now on the keys come from the devices (the keyboard and any pad), as
// in a live run; DriveHold no longer counts.
void DriveUseDevices();

// Runs frames holding `keys` until func_state is `state` (checked before each
// frame) or `limit` frames have run; true when the state was reached.
bool DriveUntilState(FuncState state, uint16_t keys, int limit);
// Presses `keys` for one frame and lets go for one, until func_state is
// `state`; true when reached within `limit` frames.
bool DriveTapUntilState(FuncState state, uint16_t keys, int limit);

// Play again from the current stage's checkpoint, as after a death past it,
// and run right (dashing, jumping, shooting) to the boss gate, dying and
// coming back as it happens; then the boss's conversation confirmed. True
// when the fight has begun within `limit` frames.
bool DriveToBossFight(int limit);

// Play proper: the player running through a stage or fighting its boss; and
// the pauses of those phases.
bool InPlay(FuncState state);
bool InPausedPlay(FuncState state);

// Bits of the replay keys, for DriveHold.
uint16_t KeyBit(int replay_key);
