// Life, death, lives and the status display.
#pragma once

// What a hit on the player adds to the lost life points, the hurt state and
// the knock-back: the hurt picture and the damage sound, named by each caller.
enum HurtExtras { HURT_PLAIN = 0, HURT_SHOWS_POSE = 1, HURT_SOUNDS = 2 };
// The player loses `damage` life points, is hurt (and so cannot be hit again
// until it recovers) and is knocked 3 pixels a frame away from from_x (to the
// right when level with it).
void HurtPlayer(float from_x, int damage, int extras);

void CheckPlayerDeath();
void RunDeathSequence();
void DrawStatus();
