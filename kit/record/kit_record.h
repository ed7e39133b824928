// The recording kit: the kit without a window, for tests.
//
// Every call that draws, changes drawing state, loads or deletes a picture,
// touches a sound, creates a font, sleeps, prints debug text or shows a message
// box is recorded with its arguments, the result it gave and the drawing state
// in force (brightness, blend mode and parameter, smoothing). Reading the clock,
// the devices, files and RandomInt is not recorded.
//
// The clock is virtual: it starts at 0 and only SleepMilliseconds (or
// RecAdvanceClock) moves it. Keys come from RecSetKeys/RecSetPad or from a
// replay given with KitUseReplay. Files are real files (paths under "dat/" are
// resolved against the data root of KitConfigure). Pictures are real files
// too: a picture that does not exist fails with -1, and sizes come from the
// file.
#pragma once

#include <string>
#include <vector>

struct RecordedCall {
  std::string op;             // the kit operation's name, e.g. "DrawImageRotated"
  std::vector<double> args;   // numeric arguments in declaration order
  std::string text;           // path, font name, or formatted text (as passed: CP932)
  double result;              // what the call returned
  int bright_r, bright_g, bright_b;  // SetDrawBrightness in force
  int blend_mode, blend_param;       // SetBlendMode in force
  int smooth;                        // SetSmoothScaling in force
};

const std::vector<RecordedCall>& RecordedCalls();
void RecClearCalls();
// The calls named `op`, in order.
std::vector<RecordedCall> RecCallsOf(const std::string& op);

// The file an image handle was loaded from and its frame number in the sheet
// ("" and -1 for handles the kit never issued or has deleted). Snapshot
// images made with MakeScreenImage report "<screen>".
std::string RecImagePath(int handle);
int RecImageFrame(int handle);
int RecLiveImageCount();  // images loaded and not yet deleted

// Keys held from now on (until changed). keys: 256 bytes, 1 = down, by
// DirectInput code; like the real keyboard's they pass through the bindings of
// KitConfigure. The pad mask goes to the game as it is.
void RecSetKeys(const unsigned char keys[256]);
void RecSetKey(int scan_code, int down);
void RecSetPad(int mask);
// A press for ReadPresses (a key id or pad input id, as in KitBindings), and
// whether a pad counts as plugged in.
void RecPress(int device, int input, int repeat = 0);
void RecSetPadConnected(int connected);

// The answer every following message box gives (default ID_OK for OK boxes,
// ID_NO for Yes/No boxes).
void RecAnswerMessageBoxes(int answer);

int RecClockMs();
void RecAdvanceClock(int ms);

// A sound started with PlaySound counts as playing until it is stopped,
// deleted, or finished here.
void RecFinishSound(int handle);
std::string RecSoundPath(int handle);
int RecSoundVolume(int handle);  // -1 when never set

// Everything PrintDebug received so far, each message as formatted (CP932).
const std::vector<std::string>& RecDebugLog();

// Back to a fresh kit: no calls, no images, no sounds, clock 0, no keys.
void RecReset();
