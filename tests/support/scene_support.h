// Shared set-up for the conversation, title and pause tests: the recording kit
// reading the scene fixture tree, the buttons, and one frame of input.
#pragma once

#include <cstring>

#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/input.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"

#ifndef FIXTURE_DIR
#error FIXTURE_DIR names the test fixtures
#endif

inline void UseSceneFixtures() {
  RecReset();
  ResetGameOptions();
  KitHostConfig config;
  config.headless = 1;
  config.data_root = FIXTURE_DIR "/scene";
  KitConfigure(config);
  InitButtons();
  memset(key_count, 0, sizeof key_count);
  memset(pad_count, 0, sizeof pad_count);
  CreateFontAndColors();
}

// The start of a frame as the main loop runs it: input sampled, requests clear.
inline void InputFrame() {
  SampleKeyboard();
  SamplePad();
  memset(se_request, 0, sizeof se_request);
}

// Presses `key` for one frame of `step`, then lets it go (the release is
// sampled at once, so the next press counts as a new one).
template <typename Step>
void PressFor(int key, Step step) {
  RecSetKey(key, 1);
  InputFrame();
  step();
  RecSetKey(key, 0);
  SampleKeyboard();
  SamplePad();
}
