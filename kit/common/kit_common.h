// What the two kit backends share: the data root, files, the seeded random
// generator, text conversion, the debug log and the per-frame messages, and
// the replay plumbing. Internal to the kit.
#pragma once

#include <cstdint>
#include <string>

#include "kit/kit_host.h"

KitHostConfig& KitConfig();

// "dat/..." resolved against the data root; other paths unchanged.
const char* ResolveDataPath(const char* path, char* buf, int size);

std::string Cp932ToUtf8(const char* cp932);
std::string Utf8ToCp932(const char* utf8);
bool IsCp932LeadByte(unsigned char c);

// PrintDebug's back half: the on-screen log (bounded), stderr, and the frame's
// messages for the trace.
void KitLogDebug(const char* cp932);
int DebugLogLineCount();
const char* DebugLogLine(int index);  // UTF-8, oldest first
// A message box was shown (or answered without a display).
void KitNoteMessageBox(const char* cp932_text);

// Frames presented so far (advanced by FlipScreen).
long long KitFrameNumber();
void KitAdvanceFrame();
// KitEnd: the frame count, the debug log, the frame's messages and the replay
// in use go back to how a fresh program starts.
void KitForgetRun();

// Input from the active replay, if any: returns false when no replay is active.
const Replay* KitActiveReplay();
bool KitReplayInput(unsigned char keys[256], int* pad);
// Recording a live run: the keys the game can see, once per frame.
uint16_t ReplayKeysFromScanCodes(const unsigned char keys[256]);
void KitRecordFrameInput(uint16_t keys, uint16_t pad);
bool KitRecording();
void KitFinishRecording();  // writes the file given to KitRecordTo

// Closes every file the game left open (KitEnd).
void KitCloseAllFiles();
