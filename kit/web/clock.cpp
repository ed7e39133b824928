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
static double hidden_ms;           // time the tab was hidden since
static double hidden_since = -1;   // when it was hidden, -1 while it is shown
static double next_due_ms;

static EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  double now = emscripten_get_now();
  if (event->hidden && hidden_since < 0) {
    hidden_since = now;
  } else if (!event->hidden && hidden_since >= 0) {
    hidden_ms += now - hidden_since;
    hidden_since = -1;
  }
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_PauseAudio(event->hidden ? 1 : 0);
  return EM_FALSE;
}

void StartClock() {
  virtual_clock_ms = 0;
  origin_ms = emscripten_get_now();
  hidden_ms = 0;
  hidden_since = -1;
  next_due_ms = 0;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
}

double WebClockMs() {
  double now = hidden_since >= 0 ? hidden_since : emscripten_get_now();
  return now - origin_ms - hidden_ms;
}

double WebNextFrameDue() { return next_due_ms; }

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
