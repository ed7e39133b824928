// Vaunra, the first boss of the last stage: its first action, the volley
// cast's timeline and the accelerating knife volley. Its chooser is tested
// with the others in boss_choosers_test.
#include <gtest/gtest.h>

#include <cmath>

#include "support/boss_fixture.h"

namespace {

const int VAUNRA = 0;

class Vaunra : public Stage4Bosses {
 protected:
  static int VolleyRecord() { return PatternOf(VAUNRA, PATTERN_ACCELERATING_VOLLEY); }

  // A seed whose first draw is one of the volley-cast entries.
  static void SeedForVolleyCastDraw() {
    for (unsigned seed = 1;; seed++) {
      SeedRandom(seed);
      int d = RandomInt(5);
      if (d >= 2 && d <= 4) {
        SeedRandom(seed);
        return;
      }
    }
  }
};

TEST_F(Vaunra, FirstActionStandsOneHundredTwentyFramesFacingThePlayer) {
  int next = Draws(1)[0];
  bosses[VAUNRA].vx = 5;
  for (int frame = 0; frame < 120; frame++) {
    player.x = frame < 50 ? 19950 : 20600;  // the player crosses over mid-way
    ChooseAndTick(VAUNRA);
    ASSERT_EQ(bosses[VAUNRA].facing_right, frame < 50 ? 0 : 1) << frame;
    ASSERT_EQ(bosses[VAUNRA].vx, frame == 0 ? 5.0f : 0.0f) << frame;
    ASSERT_EQ(bosses[VAUNRA].action, frame < 119 ? 0 : next) << frame;
  }
  EXPECT_EQ(bosses[VAUNRA].action_timer, 1);  // the new action begins at step 1
  EXPECT_EQ(ActivePatterns(), 0);
}

TEST_F(Vaunra, VolleyCastDrawnAfterAFiveStartsAtStepTwoAndPlacesNoKnives) {
  SeedForVolleyCastDraw();
  BossRecord& b = bosses[VAUNRA];
  b.action = 5;
  b.action_timer = 1;  // the frame after the previous action ended
  b.vx = 6;
  ChooseAndTick(VAUNRA);
  ASSERT_GE(b.action, 2);
  ASSERT_LE(b.action, 4);
  EXPECT_EQ(b.vx, 6.0f);  // the drawing frame runs no action
  int frames = 0;
  do {
    ChooseAndTick(VAUNRA);
    frames++;
    ASSERT_EQ(ActivePatterns(), 0) << frames;
    ASSERT_EQ(b.vx, 0.0f) << frames;
  } while (b.action_timer != 1 && frames < 200);  // done on step 119, the timer restarts
  EXPECT_EQ(frames, 118);
}

TEST_F(Vaunra, VolleyCastTimeline) {
  struct Row {
    int step;
    float player_x;
    float vx_after;
    bool casts;
    bool done;
  };
  const Row rows[] = {
      // step  player_x  vx_after  casts  done
      {0, 20600, 4, false, false},  // step 0 leaves the speed alone
      {1, 19950, 0, true, false},
      {2, 20600, 0, false, false},
      {60, 19950, 0, false, false},
      {118, 20600, 0, false, false},
      {119, 19950, 0, false, true},
      {121, 20600, 0, true, false},  // the step is the timer modulo the period
  };
  for (const Row& row : rows) {
    SetUp();
    BossRecord& b = bosses[VAUNRA];
    b.action_timer = row.step;
    b.vx = 4;
    b.facing_right = row.player_x < b.x;  // facing away before the step
    player.x = row.player_x;
    EXPECT_EQ(ActVolleyCast(VAUNRA), row.done) << row.step;
    EXPECT_EQ(b.facing_right, row.player_x > b.x ? 1 : 0) << row.step;
    EXPECT_EQ(b.vx, row.vx_after) << row.step;
    EXPECT_EQ(VolleyRecord() >= 0, row.casts) << row.step;
    EXPECT_EQ(b.action_timer, row.done ? 0 : row.step) << row.step;
  }
}

TEST_F(Vaunra, VolleyPlacesADiagonalRowOfKnivesAimedAtThePlayer) {
  struct Row {
    int owner;
    float player_x, player_y;
    float lean;  // +1: the row reaches to the boss's right
  };
  const Row rows[] = {
      // owner  player_x  player_y  lean
      {0, 19950, 1241, -1},
      {0, 20650, 1300, +1},
      {0, 20300, 1241, -1},  // level with the boss: leans to its left
      {1, 20500, 1100, +1},  // the owner's position counts, not the first boss's
  };
  for (const Row& row : rows) {
    SetUp();
    player.x = row.player_x;
    player.y = row.player_y;
    OpenPattern(2, row.owner, PATTERN_ACCELERATING_VOLLEY, 0);
    AcceleratingVolley(2);
    const BossRecord& b = bosses[row.owner];
    ASSERT_EQ(ActiveBullets(2), 3);
    for (int i = 0; i < 3; i++) {
      const BossBullet& k = boss_patterns[2].bullets[i];
      float x = b.x + row.lean * 32 * i, y = b.y - 150 - 32 * i;
      EXPECT_EQ(k.x, x) << row.owner << " " << i;
      EXPECT_EQ(k.y, y) << row.owner << " " << i;
      EXPECT_NEAR(k.angle, std::atan2(row.player_y - y, row.player_x - x), 1e-6);
      ExpectPlacedStill(k, 8);
    }
    EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
  }
}

TEST_F(Vaunra, KnivesHangSixtyFramesThenGainHalfAPixelEveryFrame) {
  OpenPattern(0, VAUNRA, PATTERN_ACCELERATING_VOLLEY, 0);
  AcceleratingVolley(0);
  BossBullet* k = boss_patterns[0].bullets;
  k[10] = BossBullet{1, 0, 0, 20000, 1000, 0, 0, 1, 8};  // a bullet of another phase
  for (int age = 1; age < 120; age++) {
    boss_patterns[0].age = age;
    AcceleratingVolley(0);
    float expected = age <= 60 ? 0 : 0.5f * (age - 60);
    for (int i = 0; i < 3; i++) ASSERT_EQ(k[i].speed, expected) << age;
  }
  EXPECT_EQ(k[0].speed, 29.5f);
  EXPECT_EQ(k[10].speed, 0.0f);
  EXPECT_EQ(ActiveBullets(0), 4);

  // Still alive a window later: a new row, and every knife speeds up again.
  boss_patterns[0].age = 120;
  memset(se_request, 0, sizeof se_request);
  AcceleratingVolley(0);
  EXPECT_EQ(ActiveBullets(0), 7);
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
  EXPECT_EQ(k[0].speed, 29.5f);
  boss_patterns[0].age = 181;
  AcceleratingVolley(0);
  EXPECT_EQ(k[0].speed, 30.0f);
  EXPECT_EQ(k[3].speed, 0.5f);
  EXPECT_EQ(k[3].y, bosses[VAUNRA].y - 150);
}

TEST_F(Vaunra, NearlyFullRecordPlacesOnlyTheKnivesThatFit) {
  OpenPattern(0, VAUNRA, PATTERN_ACCELERATING_VOLLEY, 0);
  for (int i = 0; i < 98; i++) boss_patterns[0].bullets[i].active = 1;
  AcceleratingVolley(0);
  EXPECT_EQ(ActiveBullets(0), 100);
  EXPECT_EQ(boss_patterns[0].bullets[98].y, bosses[VAUNRA].y - 150);
  EXPECT_EQ(boss_patterns[0].bullets[99].y, bosses[VAUNRA].y - 182);
  EXPECT_EQ(se_request[SE_BOSS_SHOT], 1);
}

TEST_F(Vaunra, KnivesKeepTheDirectionOfThePlayerAtPlacement) {
  bosses[VAUNRA].action = 2;
  bosses[VAUNRA].action_timer = 1;
  ChooseVaunraAction(VAUNRA);  // step 1 starts the volley
  UpdatePatterns();            // the row is placed and moves once at speed 0
  int r = VolleyRecord();
  ASSERT_GE(r, 0);
  BossBullet start = boss_patterns[r].bullets[0];
  player.x = 20500;            // the player runs to the other side
  for (int frame = 1; frame <= 70; frame++) UpdatePatterns();
  const BossBullet& k = boss_patterns[r].bullets[0];
  ASSERT_TRUE(k.active);
  float travelled = 0.5f * (1 + 10) * 10 / 2;  // ten frames at 0.5, 1.0 ... 5.0
  EXPECT_EQ(k.angle, start.angle);
  EXPECT_NEAR(k.x, start.x + std::cos(start.angle) * travelled, 1e-2);
  EXPECT_NEAR(k.y, start.y + std::sin(start.angle) * travelled, 1e-2);
  EXPECT_EQ(k.speed, 5.0f);
}

TEST_F(Vaunra, KnivesAboveTheScreenBandAreGoneInTheirFirstFrame) {
  struct Row {
    float scroll_y;
    int left;  // knives still there after the first frame
  };
  const Row rows[] = {
      // scroll_y  left
      {940, 3},
      {1170, 1},  // only the lowest, 150 px above the boss, stays inside
      {1200, 0},  // all gone: the volley ends at once
  };
  for (const Row& row : rows) {
    SetUp();
    player.scroll_y = row.scroll_y;
    StartPattern(VAUNRA, PATTERN_ACCELERATING_VOLLEY);
    UpdatePatterns();
    EXPECT_EQ(ActiveBullets(0), row.left) << row.scroll_y;
    EXPECT_EQ(boss_patterns[0].active, row.left > 0) << row.scroll_y;
  }
}

}  // namespace
