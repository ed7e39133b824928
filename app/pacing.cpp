#include "app/pacing.h"

#include <cstdio>

#include "core/game_options.h"
#include "kit/kit.h"

int frame_index;
int cycle_start_ms;
int last_frame_ms;
int frame_ms_history[60];
double avg_frame_ms;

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
// 1000/60 ms * 100/s and a cycle of 60 frames lasts 100000/s ms. At full speed
// these are exactly 1000/60 (16.666666666666668) and 1000.
static double FrameSlotMs() { return 100000.0 / (60.0 * game_options.speed); }
static int CycleMs() { return 100000 / game_options.speed; }

static int ComputeWait() {
  if (frame_index != 0) {
    double due = frame_index * FrameSlotMs() + cycle_start_ms;
    return (int)due - GetMilliseconds(0);
  }
  if (last_frame_ms == 0) return 0;
  return cycle_start_ms + CycleMs() - GetMilliseconds(0);
}

void PaceFrame() {
  if (!timing_log_open) OpenTimingLog();
  int wait = ComputeWait();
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
