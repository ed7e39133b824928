#include "app/pacing.h"

#include <cstdio>

#include "core/game_options.h"
#include "kit/kit.h"

int frame_index;
int cycle_start_ms;
int last_frame_ms;
int frame_ms_history[60];
double avg_frame_ms;
double pace_run_start_ms;
int pace_run_start_index;
int pace_run_speed;

static FILE* timing_log;
static int timing_log_open;
static int timing_log_lines;

static void OpenTimingLog() {
  // Play goes on without the log when it cannot be created.
  timing_log = KitOpenFile("txt.txt", "w");
  // Line by line, so the log is readable while the game runs.
  if (timing_log) setvbuf(timing_log, nullptr, _IOLBF, BUFSIZ);  // a size of 0 is an error on Windows
  timing_log_open = 1;
}

void CloseTimingLog() {
  if (timing_log) fclose(timing_log);
  timing_log = nullptr;
  timing_log_open = 0;
  timing_log_lines = 0;
}

static void WriteTimingLine(int wait) {
  if (!timing_log) return;
  if (timing_log_lines < TIMING_LOG_FRAMES) {
    fprintf(timing_log, "%d:%d\n", frame_index, wait);
    timing_log_lines++;
    if (timing_log_lines < TIMING_LOG_FRAMES) return;
  }
  // A log that grows for hours helps nobody: keep the first ten seconds.
  fclose(timing_log);
  timing_log = nullptr;
}

// The assist speed stretches the schedule: at speed s a frame's slot is
// 1000/60 ms * 100/s, so at full speed exactly 1000/60 (16.666666666666668)
// and a cycle of 60 frames 1000 ms. Frames of one speed are due at whole
// slots from the point where that speed began in the cycle (the cycle's
// start, normally), so a run at one speed keeps the schedule it always had.
static double FrameSlotMs(int speed) { return 100000.0 / (60.0 * speed); }


// The frame's place in the cycle counts from 1 to 60: frame_index 0 closes
// the cycle begun at cycle_start_ms.
static int ComputeWait(int speed) {
  if (frame_index == 0 && last_frame_ms == 0) return 0;
  int place = frame_index == 0 ? 60 : frame_index;
  if (place == 1) {
    pace_run_start_ms = cycle_start_ms;
    pace_run_start_index = 0;
    pace_run_speed = speed;
  } else if (speed != pace_run_speed) {
    pace_run_start_ms += (place - 1 - pace_run_start_index) * FrameSlotMs(pace_run_speed);
    pace_run_start_index = place - 1;
    pace_run_speed = speed;
  }
  double due = (place - pace_run_start_index) * FrameSlotMs(speed) + pace_run_start_ms;
  return (int)due - GetMilliseconds(0);
}

void PaceFrame(int speed) {
  if (speed < SPEED_MIN || speed > SPEED_MAX) speed = SPEED_MAX;
  if (!timing_log_open) OpenTimingLog();
  int wait = ComputeWait(speed);
  WriteTimingLine(wait);
  if (wait > 0) SleepMilliseconds(wait);
  int now = GetMilliseconds(0);
  if (frame_index == 0) cycle_start_ms = now;
  frame_ms_history[frame_index] = now - last_frame_ms;
  last_frame_ms = now;
  if (frame_index == 59) {
    int sum = 0;
    for (int ms : frame_ms_history) sum += ms;
    avg_frame_ms = sum / 60.0;
  }
  frame_index = (frame_index + 1) % 60;
}

void ShiftPacing(int ms) {
  cycle_start_ms += ms;
  last_frame_ms += ms;
  pace_run_start_ms += ms;
}
