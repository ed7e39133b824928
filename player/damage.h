// Life, death, lives and the status display.
#pragma once

// Stage 4's two pits, open on both sides (x bounds strict), deadly below
// kStage4PitDepth. Stated here only: the stage-4 map source names its pit
// edges after this table and the stage picture draws the spikes there (both
// through tools/game_facts.py).
struct Pit {
  float left, right;
};
inline constexpr Pit kStage4Pits[] = {
    // left  right
    {11000, 12340},
    {12583, 13410},
};
inline constexpr float kStage4PitDepth = 1230;

// What a hit on the player adds to the lost life points, the hurt state and
// the knock-back: the hurt picture and the damage sound, named by each caller.
enum HurtExtras { HURT_PLAIN = 0, HURT_SHOWS_POSE = 1, HURT_SOUNDS = 2 };
// The player loses `damage` life points, is hurt (and so cannot be hit again
// until it recovers) and is knocked 3 pixels a frame away from from_x (to the
// right when level with it).
void HurtPlayer(float from_x, int damage, int extras);
// Whether an enemy, a shot, a boss or a bullet can hit the player now: only an
// active player, and never with the invincible assist on (then they pass
// through as if the player were not there).
bool PlayerCanBeHit();

void CheckPlayerDeath();
// What the death sequence reports in a frame; the main loop turns it into a
// phase. A player lying at x checkpoint_restart_x or beyond restarts at the
// checkpoint.
enum DeathOutcome {
  DEATH_NONE,                   // no death, or the player still lies there
  DEATH_RESTART_AT_START,       // the sequence is over: play again from the stage start
  DEATH_RESTART_AT_CHECKPOINT,  // ... from the checkpoint
  DEATH_GAME_OVER,              // ... no life was left
};
DeathOutcome RunDeathSequence(float checkpoint_restart_x);
void DrawStatus();
