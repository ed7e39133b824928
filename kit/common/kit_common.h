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
// Into a buffer of `size` bytes, always terminated, cut at a whole character;
// the length. Allocates nothing once the first text has been converted.
int Cp932ToUtf8(const char* cp932, char* out, int size);
bool IsCp932LeadByte(unsigned char c);

// PrintDebug's back half: the on-screen log (bounded), stderr, and the frame's
// messages for the trace.
void KitLogDebug(const char* cp932);
int DebugLogLineCount();
const char* DebugLogLine(int index);  // UTF-8, oldest first
// A message box was shown (or answered without a display).
void KitNoteMessageBox(const char* cp932_text);
// KitReportFatal's box: the backend's own, UTF-8, none in a headless run.
void KitShowFatalBox(const char* utf8);

// The kit's loudness curve, stated here once: the gain, 0 to 1, of a sound at
// the game's volume (0..SOUND_VOLUME_MAX, 255) and the player's (0..100),
//     gain = sqrt(volume / 255 * player_volume / 100)
// so 10 dB per tenfold of either. tools/gen_audio.py levels the shipped
// sounds for it (VolumeCurve.TheAudioToolLevelsForTheKitsCurve checks that
// the two agree).
double VolumeGain(int volume, int player_volume);

// The random generator's whole state.
uint64_t KitRandomState();
void KitSetRandomState(uint64_t state);
// The backend's part of KitSaveState and KitRestoreState.
void KitSaveBackendState(KitState* out);
void KitRestoreBackendState(const KitState* in);

// Frames presented so far (advanced by FlipScreen, which also ends the
// frame's line of the timings log).
long long KitFrameNumber();
void KitAdvanceFrame();

// ---- the timings log (timings.cpp) ----
// Every SleepMilliseconds: what was asked for and the real time it took.
void KitNoteSleep(int ms, long long real_us);
void KitNoteFramePresented(long long frame);
void KitCloseTimings();
// The next frame's work counts from now (after a still frame).
void KitRestartFrameTiming();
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

// ---- bindings (bindings.cpp) ----
// A pad as the bindings see it: game-controller buttons and axes in SDL's
// numbering (a raw joystick is read into the same shape).
enum { KIT_PAD_BUTTONS = 32, KIT_PAD_AXES = 8, PAD_AXIS_BASE = 64 };
// Half-way over on a stick or a trigger counts as held.
enum { HALF_WAY = 16384 };
struct KitPadState {
  uint8_t buttons[KIT_PAD_BUTTONS];
  int16_t axes[KIT_PAD_AXES];
};
// The game's keys (a bit per ReplayKey) held through the bindings, from the
// state of every keyboard key by id (`count` ids) or from a pad.
uint16_t KeysFromKeyboard(const KitBindings& bindings, const uint8_t* held, int count);
uint16_t KeysFromPad(const KitBindings& bindings, const KitPadState& pad);
// The pad mask the game reads for those keys.
int PadMaskFromKeys(uint16_t keys);

// ---- the keyboard (keyboard.cpp) ----
enum { KIT_KEYBOARD_KEYS = 512 };  // keyboard key ids (SDL scancodes) below this
// The DirectInput code of an SDL scancode, 0 for keys without one.
int DirectInputCode(int sdl_scancode);
// What ReadKeyboardState gives for the keys held (by id, `count` ids): every
// key under its DirectInput code, the game's nine codes through the bindings.
void GameKeyboard(const uint8_t* held, int count, unsigned char keys[256]);
// The keys (by id) that stand behind a DirectInput keyboard state.
void KeyboardFromDirectInput(const unsigned char keys[256], uint8_t* held, int count);

// Closes every file the game left open (KitEnd).
void KitCloseAllFiles();
