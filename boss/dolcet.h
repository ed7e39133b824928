// Dolcet, the stage-3 boss: her own actions. Her chooser is declared with the
// other choosers in boss/boss.h and her knife patterns in boss/patterns.h.
#pragma once

// Each takes the boss index and returns true on the frame it is done.
bool ActJumpThrow(int boss);  // 160 frames: jump, hang at the top, throw one knife
bool ActKnifeWall(int boss);  // 160 frames: stand and set up a wall of knives
bool ActWarp(int boss);       // 120 frames: fade out, jump 300 px at the player, fade in
