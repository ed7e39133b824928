// What the program's entry (and the tests) may ask of the kit beyond the game's
// own operations: how to run, where the data lives, where the keys come from,
// and what the frame reported. Game code never includes this header.
#pragma once

#include <cstdint>

#include "kit/replay.h"

struct KitHostConfig {
  int headless = 0;            // no window, no audio device, virtual clock,
                               // message boxes to stderr answered OK
  int nodraw = 0;              // with headless: drawing calls do nothing
  const char* data_root = ".";  // the directory that holds dat/
};

// Before KitInit (and before ShowMessageBox).
void KitConfigure(const KitHostConfig& config);

// Keys come from `replay` instead of the devices from now on; frame n of the
// replay is the frame after n calls of FlipScreen. The replay must outlive use.
void KitUseReplay(const Replay* replay);
// Write the keys of a live run to `path` (replay format, with `seed`) at KitEnd.
void KitRecordTo(const char* path, uint32_t seed);

// Texts reported during the current frame, UTF-8: kind 0 the PrintDebug texts,
// kind 1 the message boxes. Cleared by KitClearFrameMessages.
enum KitMessageKind { KIT_MSG_DEBUG = 0, KIT_MSG_BOX = 1 };
int KitFrameMessageCount(int kind);
const char* KitFrameMessage(int kind, int index);
void KitClearFrameMessages();

// The picture most recently presented by FlipScreen, as a 640 x 480 PNG.
// 0 on success.
int KitSaveScreenshot(const char* png_path);
