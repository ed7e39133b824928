// Gelmina, the stage-2 boss: its homing cast and figure eight, and the homing
// orbs and fast shots. Its chooser is tested with the others in
// boss_choosers_test.
#include <gtest/gtest.h>

#include <cmath>

#include "boss/gelmina.h"
#include "support/boss_fixture.h"

namespace {

// The expected figure-eight velocities below are built with this value of pi.
const double kPi = 3.14159263;

class Gelmina : public ::testing::Test {
 protected:
  // Each test begins with the boss and player placed for index 1 and the boss's flying flag set.
  void SetUp() override {
    PlaceBossAndPlayer(1);
    boss.flying = 1;
  }
  BossRecord& boss = bosses[0];
};

// The boss starts with a velocity so the test shows the cast zeroes it on every step. Moving the
// player to its left at step 50 shows the facing keeps tracking the player. ActionFrame reports
// completion only on step 119.
TEST_F(Gelmina, HomingCastHangsStillSendsOneOrbOnStepOneAndEndsOnStep119) {
  boss.vx = 4;
  boss.vy = -1;
  std::vector<int> done_steps;
  for (int step = 0; step < 120; step++) {
    if (step == 50) player.x = boss.x - 10;
    if (ActionFrame(ActHomingCast)) done_steps.push_back(step);
    int owner = -1;
    // Only step 1 starts a pattern, a homing shot owned by boss 0.
    EXPECT_EQ(TakeStartedPattern(&owner), step == 1 ? PATTERN_HOMING_SHOT : -1) << "step " << step;
    if (step == 1) {
      EXPECT_EQ(owner, 0);
    }
    ASSERT_EQ(boss.vx, 0) << "step " << step;
    ASSERT_EQ(boss.vy, 0) << "step " << step;
    ASSERT_EQ(boss.facing_right, step < 50 ? 1 : 0) << "step " << step;
  }
  EXPECT_EQ(done_steps, std::vector<int>{119});

  // With the timer starting at 2, step 1 is never passed, so the cast launches no orb at all.
  PlaceBossAndPlayer(1);  // drawn after a lost frame: begins at step 2
  boss.action_timer = 2;
  for (int step = 2; step < 120; step++) {
    ActionFrame(ActHomingCast);
    ASSERT_EQ(TakeStartedPattern(), -1) << "step " << step;
  }
}

// The boss rises at vy -1 for steps 0-179, swings from 180 to 1139, then sinks at vy 1 until 1319.
// In the swing, vx takes the step mod 480 and vy the step mod 240: step 300 gives 300 and 60, and
// step 700 gives 220 for both.
TEST_F(Gelmina, FigureEightRisesSwingsFiringEveryTwoSecondsAndSinks) {
  struct Row { int step; double vx, vy; };
  const Row rows[] = {
      // step   vx                                  vy
      {0, 0, -1},
      {179, 0, -1},
      {180, 5 * std::sin(180 * kPi / 240), 3 * std::sin(180 * kPi / 120)},
      {300, 5 * std::sin(300 * kPi / 240), 3 * std::sin(60 * kPi / 120)},
      {700, 5 * std::sin(220 * kPi / 240), 3 * std::sin(220 * kPi / 120)},
      {1139, 5 * std::sin(179 * kPi / 240), 3 * std::sin(179 * kPi / 120)},
      {1140, 0, 1},
      {1319, 0, 1},
  };
  // Worked check of row 2: 5·sin(3π/4) ≈ 3.54 and 3·sin(3π/2) = -3.
  EXPECT_NEAR(rows[2].vx, 3.54, 0.005);
  EXPECT_NEAR(rows[2].vy, -3, 1e-6);
  size_t row = 0;
  std::vector<int> starts, done_steps;
  for (int step = 0; step < 1320; step++) {
    // The player switches sides every 400 steps: right for 0-399, left for 400-799, right again
    // from 800.
    player.x = boss.x + (step / 400 % 2 ? -50 : 50);
    if (ActionFrame(ActFigureEight)) done_steps.push_back(step);
    ASSERT_EQ(boss.facing_right, step / 400 % 2 ? 0 : 1) << "step " << step;
    int kind = TakeStartedPattern();
    if (kind != -1) {
      EXPECT_EQ(kind, PATTERN_FAST_SHOT);
      starts.push_back(step);
    }
    if (row < sizeof rows / sizeof rows[0] && rows[row].step == step) {
      EXPECT_NEAR(boss.vx, rows[row].vx, 1e-5) << "step " << step;
      EXPECT_NEAR(boss.vy, rows[row].vy, 1e-5) << "step " << step;
      row++;
    }
  }
  EXPECT_EQ(row, sizeof rows / sizeof rows[0]);
  // Fast shots start every 120 steps from 240 to 1080, all within the swing.
  EXPECT_EQ(starts, (std::vector<int>{240, 360, 480, 600, 720, 840, 960, 1080}));
  EXPECT_EQ(done_steps, std::vector<int>{1319});
}

TEST_F(Gelmina, HomingOrbFollowsThePlayerForSixtyFramesThenFliesStraight) {
  BossPattern& p = OpenPattern(0, 0, PATTERN_HOMING_SHOT, 0);
  player.y = boss.y + 200;
  HomingShot(0);
  ASSERT_EQ(ActiveBullets(0), 1);
  BossBullet& orb = p.bullets[0];
  // At age 0 one orb fires at the player, 200 across and 200 below, with speed 5, in homing phase
  // 1.
  ExpectFiredFromBoss(orb, std::atan2(200.0, 200.0), 5, 16);
  EXPECT_EQ(orb.phase, 1);
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 0) << "the orb is silent";

  // The player slips behind the boss: the orb turns round to follow.
  orb.x = boss.x + 100;
  orb.y = boss.y + 50;
  player.x = boss.x - 100;
  player.y = boss.y;
  // At each age the angle is reset to 0 and must be recomputed toward the player. From (+100, +50)
  // to (-100, 0) that is atan2(-50, -200).
  for (int age : {1, 30, 60}) {
    p.age = age;
    orb.angle = 0;
    HomingShot(0);
    EXPECT_NEAR(orb.angle, std::atan2(-50.0, -200.0), 1e-6) << "age " << age;
    EXPECT_EQ(orb.phase, 1);
  }
  // Age 61 is the first age past the window, so the orb switches to phase 2 and is no longer
  // steered.
  p.age = 61;
  HomingShot(0);
  EXPECT_EQ(orb.phase, 2);
  for (int age : {62, 90, 119}) {
    p.age = age;
    orb.angle = 0.25f;
    HomingShot(0);
    EXPECT_EQ(orb.angle, 0.25f) << "age " << age << ": no longer turns";
    EXPECT_EQ(ActiveBullets(0), 1);
  }

  // Still alive at 120: a second orb with its own homing window.
  p.age = 120;
  HomingShot(0);
  ASSERT_EQ(ActiveBullets(0), 2);
  EXPECT_EQ(p.bullets[1].phase, 1);
  EXPECT_EQ(orb.phase, 2);
  // At age 130 the second orb, 10 ages into its own window, is steered, while the phase-2 orb
  // keeps 0.25.
  p.age = 130;
  HomingShot(0);
  EXPECT_EQ(orb.angle, 0.25f) << "the first orb stays straight";
  EXPECT_NEAR(p.bullets[1].angle, std::atan2(0.0, -200.0), 1e-6);
}

TEST_F(Gelmina, FastShotFiresAtThePlayerEvery120FramesOfItsRecord) {
  BossPattern& p = OpenPattern(0, 0, PATTERN_FAST_SHOT, 0);
  player.y = boss.y - 100;
  // FiringAges runs ages 0-240 and returns those that fire: one shot every 120 ages, at speed 13.
  EXPECT_EQ(FiringAges(FastShot, 240), (std::vector<int>{0, 120, 240}));
  ExpectFiredFromBoss(p.bullets[0], std::atan2(-100.0, 200.0), 13, 8);
}

// Through the engine: an orb steered for 60 frames keeps its last heading.
TEST_F(Gelmina, HomingOrbInFlightKeepsItsHeadingAfterItsWindow) {
  // The player falls 2 units a frame, so a frozen heading after frame 60 shows steering stopped
  // rather than a fixed target.
  player.x = boss.x + 400;  // far enough that the orb is still on its way at 60
  StartPattern(0, PATTERN_HOMING_SHOT);
  BossPattern& p = boss_patterns[0];
  float heading_at_60 = 0;
  for (int frame = 0; frame <= 100 && p.active; frame++) {
    player.y = 1040 + 2 * frame;  // the player drops away below
    UpdatePatterns();
    if (frame == 60) heading_at_60 = p.bullets[0].angle;
    if (frame > 60) {
      ASSERT_EQ(p.bullets[0].angle, heading_at_60) << "frame " << frame;
    }
    if (frame == 30) {
      const BossBullet& orb = p.bullets[0];
      // steered toward the player before this frame's move
      float before_x = orb.x - std::cos(orb.angle) * 5, before_y = orb.y - std::sin(orb.angle) * 5;
      EXPECT_NEAR(orb.angle, std::atan2(player.y - before_y, player.x - before_x), 1e-4);
    }
  }
  EXPECT_NE(heading_at_60, 0);
}

}  // namespace
