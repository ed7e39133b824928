// The frame loop in a browser: the page's own loop calls the frames, since a
// page that loops and sleeps by itself never draws. Shown in a page, the
// animation frames run a frame whenever the game's pacing has it due (its
// sleep says when: clock.cpp), so the game keeps its own 60 frames a second
// (or its assist speed) on any display. A headless run goes as fast as the
// page allows: frames for a slice of time, then the page's turn.
//
// A frame that loads a stage leaves its background sheets to be decoded
// between frames (kit/sdl/pending.cpp): the loop then decodes them a slice
// per animation frame, the game's clock standing still, and runs the next
// frame once they are whole. The page never stops for the load; the game
// sees the frames it would have seen with the sheets decoded at once.
#include <emscripten.h>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"
#include "kit/web/web_internal.h"

static const double kEarlyMs = 4;           // an animation frame this close before a due frame runs it
static const int kMostPerTick = 2;          // frames one animation frame may run, to catch up
static const double kDecodeSliceMs = 10;    // the kit's decoding in one animation frame
static const double kHeadlessSliceMs = 25;  // a headless run's frames between the page's turns

struct Loop {
  int (*frame)(void*);
  void (*end)(void*);
  void* context;
};
static Loop loop;
static double hold_began_ms, last_hold_ms;  // the page's clock: the last wait for pending pictures

EM_JS(void, TellThePageTheRunEnded, (), {
  if (Module.grelvaneEnded) Module.grelvaneEnded();
});

static void Finish() {
  emscripten_cancel_main_loop();
  if (loop.end) loop.end(loop.context);
  TellThePageTheRunEnded();
}

// One of the game's frames; true once the run is over. A frame that leaves
// pictures pending stops the game's clock until they are decoded.
static bool RunFrame() {
  if (loop.frame(loop.context)) {
    Finish();
    return true;
  }
  if (PicturesPending()) {
    WebHoldClock(true);
    hold_began_ms = emscripten_get_now();
  }
  return false;
}

// True while pictures are still pending after a slice of decoding: the next
// frame waits.
static bool DecodeBetweenFrames(double budget_ms) {
  if (!PicturesPending()) return false;
  DecodePendingPictures(budget_ms);
  if (PicturesPending()) return true;
  WebHoldClock(false);
  last_hold_ms = emscripten_get_now() - hold_began_ms;
  return false;
}

static void RunDueFrames() {
  if (DecodeBetweenFrames(kDecodeSliceMs)) return;
  for (int i = 0; i < kMostPerTick; i++) {
    if (WebNextFrameDue() - WebClockMs() > kEarlyMs) return;
    if (RunFrame() || PicturesPending()) return;
  }
}

static void RunHeadlessSlice() {
  double until = emscripten_get_now() + kHeadlessSliceMs;
  do {
    if (DecodeBetweenFrames(until - emscripten_get_now())) continue;
    if (RunFrame()) return;
  } while (emscripten_get_now() < until);
}

void KitRunFrames(int (*frame)(void* context), void (*end)(void* context), void* context) {
  loop = {frame, end, context};
  DeferSheetsBetweenFrames(true);
  if (KitConfig().headless) {
    emscripten_set_main_loop(RunHeadlessSlice, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
  } else {
    emscripten_set_main_loop(RunDueFrames, 0, 0);
  }
}

// For the page's screenshot button: the picture on the screen as a PNG file.
extern "C" EMSCRIPTEN_KEEPALIVE int grelvane_screenshot(const char* png_path) {
  return KitSaveScreenshot(png_path);
}

// For the page and its test: the frames presented so far, and how long the
// last frame that left pictures pending waited for them (ms of wall time).
extern "C" EMSCRIPTEN_KEEPALIVE double grelvane_frame() { return (double)KitFrameNumber(); }
extern "C" EMSCRIPTEN_KEEPALIVE double grelvane_last_hold_ms() { return last_hold_ms; }
