// The clock in a browser. A headless run keeps the desktop's virtual clock,
// moved only by the pacing's sleeps. With a page shown, the browser paces the
// frames (frames.cpp): the pacing's sleep cannot wait, so it says when the
// next frame is due and the page's animation frames run it then. While the tab
// is hidden the clock stands still and the sound is paused: the game pauses
// with its page.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"
#include "kit/web/web_internal.h"

static unsigned virtual_clock_ms;  // headless: moved by SleepMilliseconds only
static double origin_ms;           // the page's clock at the kit's start
static double stopped_ms;          // time the clock stood still since
static double stopped_since = -1;  // when it stopped, -1 while it runs
static bool hidden;
static double next_due_ms;

// The clock stands still while the tab is hidden.
static void StopOrRun() {
  double now = emscripten_get_now();
  bool stop = hidden;
  if (stop && stopped_since < 0) {
    stopped_since = now;
  } else if (!stop && stopped_since >= 0) {
    stopped_ms += now - stopped_since;
    stopped_since = -1;
  }
}

static EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  hidden = event->hidden;
  StopOrRun();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_PauseAudio(hidden ? 1 : 0);
  return EM_FALSE;
}

void StartClock() {
  virtual_clock_ms = 0;
  origin_ms = emscripten_get_now();
  stopped_ms = 0;
  stopped_since = -1;
  hidden = false;
  next_due_ms = 0;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
}

double WebClockMs() {
  double now = stopped_since >= 0 ? stopped_since : emscripten_get_now();
  return now - origin_ms - stopped_ms;
}

double WebNextFrameDue() { return next_due_ms; }

bool WebPageHidden() { return hidden; }

int GetMilliseconds(int) {
  if (KitConfig().headless) return (int)virtual_clock_ms;
  return (int)WebClockMs();
}

void KitSaveBackendState(KitState* out) { out->clock_ms = virtual_clock_ms; }
void KitRestoreBackendState(const KitState* in) { virtual_clock_ms = (unsigned)in->clock_ms; }

// As on the desktop, the wait ends when the millisecond clock has moved on by
// exactly `ms`.
void SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  if (KitConfig().headless) virtual_clock_ms += (unsigned)ms;
  else next_due_ms = std::floor(WebClockMs()) + ms;
  KitNoteSleep(ms, 0);
}

// A still frame (the options screen) keeps a sixtieth of a second on the
// page's clock: the next animation frame after that runs the next one.
void PaceStillFrame() { next_due_ms = WebClockMs() + 1000.0 / 60; }
