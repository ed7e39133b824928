// Keeps the frames on a 1000/60 ms schedule re-anchored every second, and
// writes the timing log.
#pragma once

extern int frame_index;
extern int cycle_start_ms;
extern int last_frame_ms;
extern int frame_ms_history[60];
extern double avg_frame_ms;

enum { TIMING_LOG_FRAMES = 600 };  // the log stops growing after this many lines

void PaceFrame();
