// Sceline, the second boss of the last stage: its first action, the
// encircle-and-walk timeline and the ring of bullets closing on the player.
// Its chooser is tested with the others in boss_choosers_test.
#include <gtest/gtest.h>

#include <cmath>

#include "support/boss_fixture.h"

namespace {

const int SCELINE = 1;

class Sceline : public Stage4Bosses {
 protected:
  static int RingRecord() { return PatternOf(SCELINE, PATTERN_ENCIRCLE); }
};

TEST_F(Sceline, FirstActionSetsTheRingOnStepOneWhileStanding) {
  bosses[SCELINE].vx = 2;
  ChooseAndTick(SCELINE);  // step 0
  EXPECT_EQ(RingRecord(), -1);
  EXPECT_EQ(bosses[SCELINE].vx, 0.0f);
  ChooseAndTick(SCELINE);  // step 1
  EXPECT_EQ(RingRecord(), 0);
  EXPECT_EQ(bosses[SCELINE].action, 0);
  EXPECT_EQ(bosses[SCELINE].facing_right, 0);
}

TEST_F(Sceline, EncircleAndWalkTimeline) {
  struct Row {
    int step;
    float player_x;
    float vx_after, vy_after;  // from vx 4, vy 2
    bool rings;
    bool done;
  };
  const Row rows[] = {
      // step  player_x  vx_after  vy_after  rings  done
      {0, 20600, 0, 2, false, false},
      {1, 19950, 0, 2, true, false},
      {2, 20600, 0, 2, false, false},
      {119, 19950, 0, 2, false, false},
      {120, 20600, 3, 0, false, false},  // walks at the player, facing renewed
      {200, 19950, -3, 0, false, false},
      {238, 20600, 3, 0, false, false},
      {239, 19950, -3, 0, false, true},
      {241, 20600, 0, 2, true, false},   // the step is the timer modulo the period
  };
  for (const Row& row : rows) {
    SetUp();
    BossRecord& b = bosses[SCELINE];
    b.action_timer = row.step;
    b.vx = 4;
    b.vy = 2;
    b.facing_right = row.player_x < b.x;  // facing away before the step
    player.x = row.player_x;
    EXPECT_EQ(ActEncircleAndWalk(SCELINE), row.done) << row.step;
    EXPECT_EQ(b.facing_right, row.player_x > b.x ? 1 : 0) << row.step;
    EXPECT_EQ(b.vx, row.vx_after) << row.step;
    EXPECT_EQ(b.vy, row.vy_after) << row.step;
    EXPECT_EQ(RingRecord() >= 0, row.rings) << row.step;
    EXPECT_EQ(b.action_timer, row.done ? 0 : row.step) << row.step;
  }
}

TEST_F(Sceline, RingOfFourIsSetAroundThePlayerPointingAtIt) {
  const float kPi = 3.14159263f;
  struct Where {
    float dx, dy;  // from the player
    float angle;
  };
  const Where ring[] = {
      // dx    dy    angle
      {0, 200, -kPi / 2},  // below
      {200, 0, kPi},       // right
      {0, -200, kPi / 2},  // above
      {-200, 0, 0},        // left
  };
  player.x = 20050;
  player.y = 1200;
  OpenPattern(3, SCELINE, PATTERN_ENCIRCLE, 0);
  Encircle(3);
  ASSERT_EQ(ActiveBullets(3), 4);
  for (int k = 0; k < 4; k++) {
    const BossBullet& r = boss_patterns[3].bullets[k];
    EXPECT_NEAR(r.x, player.x + ring[k].dx, 1e-3) << k;
    EXPECT_NEAR(r.y, player.y + ring[k].dy, 1e-3) << k;
    EXPECT_NEAR(std::remainder(r.angle - ring[k].angle, 2 * kPi), 0, 1e-5) << k;
    ExpectPlacedStill(r, 16);
  }
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
}

TEST_F(Sceline, RingWaitsSixtyFramesThenClosesAtFive) {
  OpenPattern(0, SCELINE, PATTERN_ENCIRCLE, 0);
  Encircle(0);
  BossBullet* r = boss_patterns[0].bullets;
  r[20] = BossBullet{1, 0, 2, 20000, 1000, 0, 0, 1, 8};  // a bullet of another phase
  for (int age = 1; age < 240; age++) {
    boss_patterns[0].age = age;
    Encircle(0);
    for (int k = 0; k < 4; k++) ASSERT_EQ(r[k].speed, age <= 60 ? 0.0f : 5.0f) << age;
  }
  EXPECT_EQ(r[20].speed, 0.0f);

  // Still alive a window later: four more around where the player is now.
  player.x = 20100;
  boss_patterns[0].age = 240;
  memset(se_request, 0, sizeof se_request);
  Encircle(0);
  EXPECT_EQ(ActiveBullets(0), 9);
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
  EXPECT_EQ(r[4].x, 20100.0f);
  EXPECT_EQ(r[4].speed, 0.0f);
  boss_patterns[0].age = 301;
  Encircle(0);
  EXPECT_EQ(r[4].speed, 5.0f);
}

TEST_F(Sceline, NearlyFullRecordSetsOnlyTheBulletsThatFit) {
  OpenPattern(0, SCELINE, PATTERN_ENCIRCLE, 0);
  for (int i = 0; i < 97; i++) boss_patterns[0].bullets[i].active = 1;
  Encircle(0);
  EXPECT_EQ(ActiveBullets(0), 100);
  EXPECT_NEAR(boss_patterns[0].bullets[97].y, player.y + 200, 1e-3);  // below
  EXPECT_NEAR(boss_patterns[0].bullets[99].y, player.y - 200, 1e-3);  // above
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
}

// The bullets close to 40 px after 32 frames of movement; the next frame's
// test finds all four overlapping the player and every one of them lands.
TEST_F(Sceline, PlayerStandingStillTakesAllFourInOneFrame) {
  bosses[SCELINE].action_timer = 1;
  ChooseScelineAction(SCELINE);  // step 1 sets the ring
  int hit_frame = -1;
  for (int frame = 0; frame < 200 && hit_frame < 0; frame++) {
    CheckBulletsOnPlayer();
    if (player.hp != 100) hit_frame = frame;
    UpdatePatterns();
  }
  EXPECT_EQ(hit_frame, 61 + 32);
  EXPECT_EQ(player.hp, 100 - 4 * 16);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(ActivePatterns(), 0);  // the ring is spent
}

TEST_F(Sceline, BulletSetAboveTheScreenBandIsGoneInItsFirstFrame) {
  player.y = 1000;
  player.scroll_y = 950;  // the player near the top: 200 px above is off the band
  StartPattern(SCELINE, PATTERN_ENCIRCLE);
  UpdatePatterns();
  EXPECT_EQ(ActiveBullets(0), 3);
  EXPECT_FALSE(boss_patterns[0].bullets[2].active);
}

}  // namespace
