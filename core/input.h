// Keyboard and pad turned into sixteen logical buttons with held-frame counters.
#pragma once

extern int key_count[256];
extern int pad_count[16];

extern int btn_down, btn_left, btn_right, btn_up, btn_shot, btn_skip, btn_jump,
    btn_special, btn_pause;

void InitButtons();
void SampleKeyboard();
void SamplePad();
// Frames the logical button has been held (1 = pressed this frame, 0 = up);
// -1 with a debug message for a number outside 0..15.
int CheckStatePad(int button);
