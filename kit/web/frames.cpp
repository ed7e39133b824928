// The frame loop in a browser: the page's own loop calls the frames, since a
// page that loops and sleeps by itself never draws. Shown in a page, the
// animation frames run a frame whenever the game's pacing has it due (its
// sleep says when: clock.cpp), so the game keeps its own 60 frames a second
// (or its assist speed) on any display. A headless run goes as fast as the
// page allows: frames for a slice of time, then the page's turn.
//
// The page has no threads: what the desktop's kit decodes on a thread of
// its own (a stage's screens, music) it decodes here a share at the end of
// each frame.
#include <emscripten.h>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/web/web_internal.h"

static const double kEarlyMs = 4;           // an animation frame this close before a due frame runs it
static const int kMostPerTick = 2;          // frames one animation frame may run, to catch up
static const double kCatchUpWithinMs = 8;   // ... the second only if the first left time for it
static const double kHeadlessSliceMs = 25;  // a headless run's frames between the page's turns

struct Loop {
  int (*frame)(void*);
  void (*end)(void*);
  void* context;
};
static Loop loop;

EM_JS(void, TellThePageTheRunEnded, (), {
  if (Module.grelvaneEnded) Module.grelvaneEnded();
});

static void Finish() {
  emscripten_cancel_main_loop();
  if (loop.end) loop.end(loop.context);
  TellThePageTheRunEnded();
}

// One of the game's frames; true once the run is over.
static bool RunFrame() {
  if (!loop.frame(loop.context)) return false;
  Finish();
  return true;
}

// A frame that loads (a stage's start) takes a turn of its own: a second
// frame in the same turn would hold the page for both.
static void RunDueFrames() {
  if (WebPageHidden()) return;
  double began = emscripten_get_now();
  for (int i = 0; i < kMostPerTick; i++) {
    if (WebNextFrameDue() - WebClockMs() > kEarlyMs) return;
    if (i > 0 && emscripten_get_now() - began > kCatchUpWithinMs) return;
    if (RunFrame()) return;
  }
}

static void RunHeadlessSlice() {
  double until = emscripten_get_now() + kHeadlessSliceMs;
  do {
    if (RunFrame()) return;
  } while (emscripten_get_now() < until);
}

void KitRunFrames(int (*frame)(void* context), void (*end)(void* context), void* context) {
  loop = {frame, end, context};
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

// For the page and its test: the frames presented so far.
extern "C" EMSCRIPTEN_KEEPALIVE double grelvane_frame() { return (double)KitFrameNumber(); }
