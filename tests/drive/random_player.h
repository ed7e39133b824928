// A seeded random player for soak runs. It presses, holds and lets go of
// every key and pad button with lengths that suit each (the run key held
// long, the special attack rarely, the pause now and then), so it runs,
// dashes, jumps, charges, fights, dies and loses every life. In the title
// and pause menus it moves the cursor and chooses, but never the item that
// ends the program.
#pragma once

#include <cstdint>

enum { PAD_BITS = 16 };

struct RandomPlayer {
  uint64_t rng;
  uint16_t keys, pad;     // held in the frame chosen last
  int key_timer[16];      // frames until the key changes
  int pad_timer[PAD_BITS];
};

void StartRandomPlayer(RandomPlayer* p, uint64_t seed);
// The keys and pad bits of the next frame, from the phase the game is in.
void ChooseKeys(RandomPlayer* p, uint16_t* keys, uint16_t* pad);
