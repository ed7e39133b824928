// Keeps the frames on a schedule of 1000/60 ms (longer at an assist speed),
// re-anchored every 60 frames, and writes the timing log.
#pragma once

extern int frame_index;
extern int cycle_start_ms;
extern int last_frame_ms;
extern int frame_ms_history[60];
extern double avg_frame_ms;

enum { TIMING_LOG_FRAMES = 600 };  // the log stops growing after this many lines

void PaceFrame();
