// The frame timings log (--timings): one line per presented frame,
//   FRAME WORK_US WAIT_MS CPU_US
// the frame's number from 0, the microseconds of real time the frame took
// apart from the pacing's sleep, the milliseconds the pacing asked to sleep,
// and the microseconds of processor time the game's thread spent in the frame
// (on a busy machine the real time counts other programs' turns too; the
// processor time does not, nor does waiting for the kit's own threads). Measured from one present to the next, so the work counts input,
// the game's step and drawing, sound and the present itself. A headless run
// keeps its virtual clock for the game; only this log reads the real one.
#include <time.h>

#include <cstdio>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"

static FILE* timings;
static long long frame_began;  // real microseconds
static long long cpu_began;    // the thread's processor microseconds
static long long slept_us;  // real time asleep in this frame
static int wait_ms;         // sleep asked for in this frame

static long long MicrosecondsOf(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static long long NowMicroseconds() { return MicrosecondsOf(CLOCK_MONOTONIC); }
static long long ThreadMicroseconds() { return MicrosecondsOf(CLOCK_THREAD_CPUTIME_ID); }

int KitTimingsTo(const char* path) {
  KitCloseTimings();
  if (!path) return 0;
  timings = KitOpenFile(path, "w");
  if (!timings) return -1;
  frame_began = NowMicroseconds();
  cpu_began = ThreadMicroseconds();
  slept_us = 0;
  wait_ms = 0;
  return 0;
}

void KitCloseTimings() {
  if (timings) fclose(timings);
  timings = nullptr;
}

// The sleep is timed by the caller, as only the backend knows whether the
// clock it moves is real.
void KitNoteSleep(int ms, long long real_us) {
  wait_ms += ms;
  slept_us += real_us;
}

void KitNoteFramePresented(long long frame) {
  if (!timings) return;
  long long work = NowMicroseconds() - frame_began - slept_us;
  long long cpu = ThreadMicroseconds() - cpu_began;
  fprintf(timings, "%lld %lld %d %lld\n", frame, work < 0 ? 0 : work, wait_ms, cpu);
  frame_began = NowMicroseconds();
  cpu_began = ThreadMicroseconds();
  slept_us = 0;
  wait_ms = 0;
}

// Time spent outside the game's frames (a still frame of the options screen)
// is no frame's work.
void KitRestartFrameTiming() {
  frame_began = NowMicroseconds();
  slept_us = 0;
  wait_ms = 0;
}
