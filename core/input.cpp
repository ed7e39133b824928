/*
 * Samples the keyboard and pad each frame into held-frame counters, then folds chosen keys into
 * the logical buttons that InitButtons numbers. SamplePad reads key_count as it stands, so
 * SampleKeyboard comes first in a frame.
 */
#include "core/input.h"

#include "core/texts.h"
#include "kit/kit.h"

int key_count[256];
int pad_count[16];

int btn_down, btn_left, btn_right, btn_up, btn_shot, btn_skip, btn_jump,
    btn_special, btn_pause;

void InitButtons() {
  btn_down = 0;
  btn_left = 1;
  btn_right = 2;
  btn_up = 3;
  btn_shot = 4;
  btn_skip = 5;
  btn_jump = 6;
  btn_special = 7;
  btn_pause = 10;
}

// Counts up while held and drops to 0 on release, so 1 marks the first frame of a press.
static void CountHeld(int* counter, bool down) { *counter = down ? *counter + 1 : 0; }

void SampleKeyboard() {
  unsigned char keys[256] = {};
  ReadKeyboardState(keys);
  for (int k = 0; k < 256; k++) CountHeld(&key_count[k], keys[k] == 1);
}

static void MergeKey(int button, int key) {
  if (key_count[key] > pad_count[button]) pad_count[button] = key_count[key];
}

void SamplePad() {
  int mask = ReadPadState(1);
  for (int i = 0; i < 16; i++) CountHeld(&pad_count[i], (mask >> i) & 1);
  // Taking the larger count keeps a button held on both devices counting on
  // without a second "pressed" frame.
  MergeKey(btn_left, KEY_LEFT);
  MergeKey(btn_up, KEY_UP);
  MergeKey(btn_right, KEY_RIGHT);
  MergeKey(btn_down, KEY_DOWN);
  MergeKey(btn_shot, KEY_Z);
  MergeKey(btn_jump, KEY_X);
  MergeKey(btn_special, KEY_LSHIFT);
  MergeKey(btn_pause, KEY_ESCAPE);
  MergeKey(btn_skip, KEY_LCONTROL);
}

int CheckStatePad(int button) {
  // The unsigned cast turns a negative number into a large one, so one test rejects both ends.
  if ((unsigned)button < 16u) return pad_count[button];
  PrintDebug("%s", GameText(TEXT_BAD_BUTTON));
  return -1;
}
