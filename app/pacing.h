// Keeps the frames on a schedule of 1000/60 ms (longer at an assist speed),
// re-anchored every 60 frames, and writes the timing log.
#pragma once

extern int frame_index;
extern int cycle_start_ms;
extern int last_frame_ms;
extern int frame_ms_history[60];
extern double avg_frame_ms;
// The frames of the cycle at one speed are due at whole slots from the due
// time of the frame before them (its place in the cycle given too).
extern double pace_run_start_ms;
extern int pace_run_start_index;
extern int pace_run_speed;

enum { TIMING_LOG_FRAMES = 600 };  // the log stops growing after this many lines

// Paces the frame just run at `speed` percent of full speed (SPEED_MIN..
// SPEED_MAX): its slot of the schedule is 1000/60 ms * 100/speed.
void PaceFrame(int speed);

// Time the frames stood still (the options screen) moves the whole schedule
// on, so the next frame is due a slot after the last one, not at once.
void ShiftPacing(int ms);

// Closes the timing log; the next PaceFrame starts a new one from its first
// line (the program ends with it, each test starts with it).
void CloseTimingLog();
