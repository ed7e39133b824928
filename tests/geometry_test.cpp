// The geometry every subsystem shares: the game's own pi and the one hit test.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"

// Every angle, wave and turn of the game is built from its own pi, a little
// short of the true one; the pictures and timings were tuned on it. Taking
// the exact value would move every bullet, wave and spin (and the full-game
// replay with them).
TEST(Geometry, PiIsTheGamesOwnValueNotTheExactOne) {
  EXPECT_EQ(kPi, 3.14159263);
  EXPECT_LT(kPi, 3.141592653589793);
  EXPECT_GT(std::sin(kPi), 2e-8) << "half a turn of the game's does not come back to 0";
}

// Strictly nearer than the reach: circles that just touch do not overlap.
TEST(Geometry, CirclesOverlapOnlyWhenNearerThanTheirReach) {
  struct Case {
    float ax, ay, bx, by, reach;
    bool overlap;
  } cases[] = {
      {0, 0, 3, 4, 5, false},  // exactly 5 apart
      {0, 0, 3, 4, 5.001f, true},
      {10, 10, 10, 10, 0.5f, true},
      {0, 0, 0, 0, 0, false},  // no reach, no hit
  };
  for (const Case& c : cases)
    EXPECT_EQ(CirclesOverlap(c.ax, c.ay, c.bx, c.by, c.reach), c.overlap) << c.bx << "," << c.by << " " << c.reach;
}
