// The geometry every subsystem shares: the game's value of pi and its hit test.
#pragma once

// Pi as the game has always written it. Every angle constant and every wave of
// the enemies, the bosses, the effects and the player's spin is built from this
// value, not from the exact one, and the art and the timings were tuned on it
// (kept: game-pi, docs/kept.md).
inline constexpr double kPi = 3.14159263;

// Circle against circle on squared distances, strictly less than: (ax, ay) and
// (bx, by) overlap when they are nearer than `reach`, the two radii summed.
inline bool CirclesOverlap(float ax, float ay, float bx, float by, float reach) {
  float dx = ax - bx, dy = ay - by;
  return dx * dx + dy * dy < reach * reach;
}
