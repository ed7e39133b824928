// Hondra, the stage-1 boss: its scatter-and-run and leap, and the scattered
// shots. Its chooser is tested with the others in boss_choosers_test.
#include <gtest/gtest.h>

#include <cmath>

#include "boss/hondra.h"
#include "support/boss_fixture.h"

namespace {

// A shot's angle is aim + n·spread/10000 - spread/2, so a draw n in 0-9999 lands within ±30
// degrees. For example, n = 5000 fires straight at the player.
const double kAimSpread = 1.0471975433333334;  // 60 degrees, with pi as 3.14159263

class Hondra : public ::testing::Test {
 protected:
  void SetUp() override { PlaceBossAndPlayer(0); }
  BossRecord& boss = bosses[0];
};

// The boss stands facing right until step 240, then runs at 3. When the player jumps 1000 to its
// left at step 300, both facing and vx flip.
TEST_F(Hondra, FirstActionStandsFiresOnStepOneThenRunsAtThePlayer) {
  std::vector<int> done_steps;
  for (int step = 0; step < 480; step++) {
    if (step == 300) player.x = boss.x - 1000;  // the player gets behind it
    if (ActionFrame(ActScatterAndRun)) done_steps.push_back(step);
    int owner = -1;
    int started = TakeStartedPattern(&owner);
    if (step == 1) {
      EXPECT_EQ(started, PATTERN_SCATTER_SHOTS);
      EXPECT_EQ(owner, 0);
    } else {
      EXPECT_EQ(started, -1) << "step " << step;
    }
    if (step < 240) {
      ASSERT_EQ(boss.vx, 0) << "step " << step;
      ASSERT_EQ(boss.facing_right, 1) << "step " << step;
    } else if (step < 300) {
      ASSERT_EQ(boss.vx, 3) << "step " << step;
    } else {
      ASSERT_EQ(boss.facing_right, 0) << "step " << step << ": the facing follows the player";
      ASSERT_EQ(boss.vx, -3) << "step " << step;
    }
  }
  EXPECT_EQ(done_steps, std::vector<int>{479});
  EXPECT_EQ(boss.action_timer, 1) << "the next action begins at step 1";
}

TEST_F(Hondra, ScatterAndRunStartedOnStepTwoNeverFires) {
  // Skipping step 1 skips the single scatter launch.
  boss.action_timer = 2;
  for (int step = 2; step < 480; step++) {
    ActionFrame(ActScatterAndRun);
    ASSERT_EQ(TakeStartedPattern(), -1) << "step " << step;
  }
}

// The walk velocity survives steps 0 and 1. At step 2 the boss leaps with vy -16 and vx 9 in its
// facing, and the jump sound is requested once. Moving the player behind it later does not turn
// it.
TEST_F(Hondra, LeapTurnsOnTwoStepsThenJumpsForwardInThatFacing) {
  boss.vx = -3;  // left by a walk, in mid-air
  boss.vy = 4;
  std::vector<int> done_steps;
  for (int step = 0; step < 60; step++) {
    if (step == 10) player.x = boss.x - 300;  // behind it once it has jumped
    if (ActionFrame(ActLeap)) done_steps.push_back(step);
    if (step < 2) {
      EXPECT_EQ(boss.vx, -3) << "step " << step << ": velocity unchanged before the jump";
      EXPECT_EQ(boss.vy, 4) << "step " << step;
      EXPECT_EQ(se_request[SE_JUMP], 0);
      EXPECT_EQ(boss.facing_right, 1) << "step " << step;
    } else if (step == 2) {
      EXPECT_EQ(boss.vy, -16);
      EXPECT_EQ(se_request[SE_JUMP], 1);
      EXPECT_EQ(boss.vx, 9);
    } else {
      ASSERT_EQ(boss.vx, 9) << "step " << step;
      ASSERT_EQ(boss.facing_right, 1) << "step " << step << ": the facing is fixed";
      ASSERT_EQ(se_request[SE_JUMP], 0) << "step " << step;
    }
  }
  EXPECT_EQ(done_steps, std::vector<int>{59});
  EXPECT_EQ(TakeStartedPattern(), -1) << "a leap fires nothing";
}

TEST_F(Hondra, ScatterShotsFireEveryFortyFramesOfTheFirstHalfOfEachCycle) {
  // These are the eight random draws below 10000 after seeding 5, matched to the shots in order.
  std::vector<int> n = DrawsAfterSeed(5, 10000, 8);
  BossPattern& p = OpenPattern(0, 0, PATTERN_SCATTER_SHOTS, 0);
  player.y = boss.y - 200;  // aim straight up and to the right
  double aim = std::atan2(-200.0, 200.0);
  // Six shots fire at ages 0-200, 40 apart, then none until age 480. Age 520 repeats the pattern's
  // second shot.
  EXPECT_EQ(FiringAges(ScatterShots, 520), (std::vector<int>{0, 40, 80, 120, 160, 200, 480, 520}));
  for (int i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    ExpectFiredFromBoss(p.bullets[i], aim + n[(size_t)i] * kAimSpread / 10000 - kAimSpread / 2, 10, 8);
  }
}

// Through the engine: the bullets fly straight, the chain of six holds while
// each shot leaves before the last one is gone, and the record ends with them.
TEST_F(Hondra, ScatterShotsFlyStraightAndTheRecordEndsWithTheLastBullet) {
  SeedRandom(3);
  StartPattern(0, PATTERN_SCATTER_SHOTS);
  BossPattern& p = boss_patterns[0];
  int shots = 0;
  int frames = 0;
  float first_angle = 0, first_x = 0, first_y = 0;
  while (p.active && frames < 600) {
    // Clearing the requests each frame lets the sum count each shot sound exactly once.
    memset(se_request, 0, sizeof se_request);
    UpdatePatterns();
    shots += se_request[SE_BOSS_SHOT];
    if (frames == 0) {
      first_angle = p.bullets[0].angle;
      first_x = p.bullets[0].x;
      first_y = p.bullets[0].y;
    }
    if (frames == 20 && p.bullets[0].active) {
      EXPECT_EQ(p.bullets[0].angle, first_angle) << "no steering";
      // After 20 frames at speed 10 the bullet has moved 200 along its unchanged angle.
      EXPECT_NEAR(p.bullets[0].x - first_x, 200 * std::cos(first_angle), 1e-2);
      EXPECT_NEAR(p.bullets[0].y - first_y, 200 * std::sin(first_angle), 1e-2);
    }
    frames++;
  }
  // The six shots leave and the record ends between frames 200 and 300, well before a second cycle
  // would begin at 480.
  EXPECT_EQ(shots, 6);
  EXPECT_FALSE(p.active);
  EXPECT_GT(frames, 200);
  EXPECT_LT(frames, 300);
}

}  // namespace
