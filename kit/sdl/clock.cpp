// The clock: real time in a window, a virtual clock moved only by the
// pacing's sleeps in a headless run; and the pacing's sleep itself.
#include <sched.h>

#include <cerrno>
#include <ctime>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"

static unsigned virtual_clock_ms;  // headless: moved by SleepMilliseconds only
static long long clock_origin_ns;  // in a window: the real clock's zero

static long long MonotonicNanoseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

void StartClock() {
  virtual_clock_ms = 0;
  clock_origin_ns = MonotonicNanoseconds();
}

int GetMilliseconds(int) {
  if (KitConfig().headless) return (int)virtual_clock_ms;
  return (int)((MonotonicNanoseconds() - clock_origin_ns) / 1000000);
}

void KitSaveBackendState(KitState* out) { out->clock_ms = virtual_clock_ms; }
void KitRestoreBackendState(const KitState* in) { virtual_clock_ms = (unsigned)in->clock_ms; }

// A sleep of n ms ends when the millisecond clock has moved on by exactly n:
// at the start of the millisecond GetMilliseconds will then read, not n ms
// after whatever fraction of the current one had gone by. The pacing's due
// times are whole milliseconds of this clock, so the frames then land on them
// instead of up to a millisecond late, each by a different amount.
//
// The system may wake a sleeper a millisecond or two late when both cores are
// busy (here with the X server and the OpenGL driver's threads), and each
// late wake is a frame shown late. So the last 2 ms are waited out awake,
// giving the processor up between looks at the clock: it costs an eighth of a
// core and brought the frames within 1.5 ms of their slot from 98.3 % to 99.2 %.
enum : long long { AWAKE_NS = 2000000 };

void SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  if (KitConfig().headless) {
    virtual_clock_ms += (unsigned)ms;
    KitNoteSleep(ms, 0);
    return;
  }
  long long wake = clock_origin_ns + ((MonotonicNanoseconds() - clock_origin_ns) / 1000000 + ms) * 1000000;
  FinishDrawing();
  long long before = MonotonicNanoseconds();
  long long doze_until = wake - AWAKE_NS;
  timespec until = {(time_t)(doze_until / 1000000000), (long)(doze_until % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  while (MonotonicNanoseconds() < wake) sched_yield();
  KitNoteSleep(ms, (MonotonicNanoseconds() - before) / 1000);
}

// A still frame keeps the pace of the game's own, a sixtieth of a second,
// on the real clock alone: the game's schedule is not told of it.
void PaceStillFrame() {
  static long long last_still_ns;
  long long due = last_still_ns + 1000000000LL / 60, now = MonotonicNanoseconds();
  if (now < due && due - now < 1000000000LL / 30) SDL_Delay((Uint32)((due - now) / 1000000));
  last_still_ns = MonotonicNanoseconds();
}
