// The boss shot-pattern engine: pattern records, bullets, moving, culling,
// the casting flag, drawing and bullets hitting the player.
//
// The bullets here are placed by hand into a record whose routine has nothing
// left to do (an aimed shot fires on its first frame only), so the engine's
// own work is what is measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/stage_rows.h"

namespace {

class BossPatterns : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    func_state = STATE_BOSS_FIGHT_50;
    player.state = PLAYER_ACTIVE_2;
    player.hp = 100;
    player.x = 20000;
    player.y = 1100;
    player.scroll_x = 19800;
    player.scroll_y = 800;
    bosses[0].x = 20300;
    bosses[0].y = 1100;
    bosses[1].x = 20200;
    bosses[1].y = 1000;
    boss_images[0].bullet = 501;
    boss_images[1].bullet = 502;
  }

  // A pattern whose routine is past its only shot; returns its record index.
  int QuietPattern(int owner) {
    StartPattern(owner, PATTERN_AIMED_SHOT);
    for (int r = BOSS_PATTERN_SLOTS - 1; r >= 0; r--) {
      if (boss_patterns[r].active && boss_patterns[r].age == 0 && boss_patterns[r].owner == owner) {
        boss_patterns[r].age = 1;
        return r;
      }
    }
    return -1;
  }

  // A bullet in slot k of record r, standing still unless given a speed.
  BossBullet* Place(int r, int k, float x, float y, float speed = 0, float angle = 0, int age = 20) {
    BossBullet* u = &boss_patterns[r].bullets[k];
    *u = BossBullet{};
    u->active = 1;
    u->age = age;
    u->x = x;
    u->y = y;
    u->speed = speed;
    u->angle = angle;
    u->size = 1.0f;
    u->damage = 8;
    return u;
  }
};

// ---- records ------------------------------------------------------------------

TEST_F(BossPatterns, StartTakesTheFirstFreeRecordClearedWhole) {
  boss_patterns[1].active = 1;
  std::memset(&boss_patterns[2], 0x5a, sizeof boss_patterns[2]);
  boss_patterns[2].active = 0;
  StartPattern(1, PATTERN_ENCIRCLE);
  EXPECT_EQ(boss_patterns[0].active, 1);
  StartPattern(1, PATTERN_KNIFE_WALL);
  const BossPattern& p = boss_patterns[2];
  EXPECT_EQ(p.active, 1);
  EXPECT_EQ(p.kind, PATTERN_KNIFE_WALL);
  EXPECT_EQ(p.owner, 1);
  EXPECT_EQ(p.age, 0);
  for (const BossBullet& u : p.bullets) {
    ASSERT_EQ(u.active, 0);
    ASSERT_EQ(u.phase, 0);
    ASSERT_EQ(u.x, 0);
    ASSERT_EQ(u.damage, 0);
  }
}

TEST_F(BossPatterns, AFifthPatternIsDropped) {
  for (int i = 0; i < 4; i++) StartPattern(0, PATTERN_SCATTER_SHOTS);
  BossPattern before[BOSS_PATTERN_SLOTS];
  std::memcpy(before, boss_patterns, sizeof before);
  StartPattern(1, PATTERN_ENCIRCLE);
  EXPECT_EQ(std::memcmp(before, boss_patterns, sizeof before), 0);
}

TEST_F(BossPatterns, FreeBulletsAreFoundFromSlotZero) {
  int r = QuietPattern(0);
  EXPECT_EQ(FindFreeBullet(r), 0);
  Place(r, 0, 0, 0);
  Place(r, 2, 0, 0);
  EXPECT_EQ(FindFreeBullet(r), 1);
  for (int k = 0; k < BOSS_BULLET_SLOTS; k++) Place(r, k, 0, 0);
  EXPECT_EQ(FindFreeBullet(r), -1);
  EXPECT_EQ(FireBullet(r, 1, 2, 0, 5, 8), nullptr) << "a full record fires nothing";
}

// A refired slot keeps what its last bullet left in the fields not set.
TEST_F(BossPatterns, FireBulletFillsTheSlotAndLeavesThePhase) {
  int r = QuietPattern(1);
  BossBullet* old = Place(r, 0, 0, 0);
  old->phase = 2;
  old->age = 33;
  old->size = 3;
  old->active = 0;
  BossBullet* u = FireBullet(r, 20100, 900, 1.25f, 13, 16);
  ASSERT_EQ(u, &boss_patterns[r].bullets[0]);
  EXPECT_EQ(u->active, 1);
  EXPECT_EQ(u->age, 0);
  EXPECT_EQ(u->x, 20100);
  EXPECT_EQ(u->y, 900);
  EXPECT_EQ(u->angle, 1.25f);
  EXPECT_EQ(u->speed, 13);
  EXPECT_EQ(u->size, 1.0f);
  EXPECT_EQ(u->damage, 16);
  EXPECT_EQ(u->phase, 2);
}

TEST_F(BossPatterns, PlayerDirectionHelpers) {
  player.x = 20300;
  EXPECT_FALSE(PlayerIsRightOf(0)) << "level counts as left";
  player.x = 20300.5f;
  EXPECT_TRUE(PlayerIsRightOf(0));
  player.x = 20000;
  player.y = 1000;
  EXPECT_FLOAT_EQ(AngleToPlayer(0), std::atan2(1000.0f - 1100, 20000.0f - 20300));
  EXPECT_FLOAT_EQ(AngleToPlayer(1), std::atan2(0.0f, -200.0f));
  EXPECT_FLOAT_EQ(AngleFromPointToPlayer(20000, 900), std::atan2(100.0f, 0.0f));
}

// ---- the engine frame ---------------------------------------------------------

TEST_F(BossPatterns, BulletsMoveAlongTheirHeadingAndAge) {
  int r = QuietPattern(0);
  Place(r, 3, 20100, 1000, 10, 0.5f, 0);
  Place(r, 4, 20100, 1000, 0, 2.0f, 0);
  UpdatePatterns();
  const BossBullet& a = boss_patterns[r].bullets[3];
  EXPECT_FLOAT_EQ(a.x, 20100 + std::cos(0.5f) * 10);
  EXPECT_FLOAT_EQ(a.y, 1000 + std::sin(0.5f) * 10);
  EXPECT_EQ(a.age, 1);
  const BossBullet& still = boss_patterns[r].bullets[4];
  EXPECT_EQ(still.x, 20100) << "a bullet at speed 0 stays where it was fired";
  EXPECT_EQ(still.y, 1000);
  EXPECT_EQ(boss_patterns[r].age, 2);
}

TEST_F(BossPatterns, BulletsLeavingTheScreenBandAreRemoved) {
  // Screen (0, 0) is world (19800, 800); the band is -200..840 by -100..580.
  struct Case {
    float x, y;
    bool stays;
  } cases[] = {
      // world x         world y       stays
      {19800 - 200, 1000, true},
      {19800 - 200.5f, 1000, false},
      {19800 + 840, 1000, true},
      {19800 + 840.5f, 1000, false},
      {20000, 800 - 100, true},
      {20000, 800 - 100.5f, false},
      {20000, 800 + 580, true},
      {20000, 800 + 580.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    std::memset(boss_patterns, 0, sizeof boss_patterns);
    int r = QuietPattern(0);
    Place(r, 0, c.x, c.y);
    UpdatePatterns();
    EXPECT_EQ(boss_patterns[r].bullets[0].active, c.stays ? 1 : 0);
    EXPECT_EQ(boss_patterns[r].active, c.stays ? 1 : 0)
        << "a record is released with its only bullet";
  }
}

TEST_F(BossPatterns, ACameraMoveCullsAStandingBullet) {
  int r = QuietPattern(0);
  Place(r, 0, 19700, 1000);
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[r].bullets[0].active, 1);
  player.scroll_x = 19901;
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[r].bullets[0].active, 0);
}

TEST_F(BossPatterns, RecordEndsWhenItsLastBulletGoes) {
  int r = QuietPattern(0);
  Place(r, 0, 20000, 1000);
  Place(r, 7, 20632, 1000, 5);  // screen x 832: leaves the band in two frames
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[r].active, 1);
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[r].bullets[7].active, 0);
  EXPECT_EQ(boss_patterns[r].active, 1) << "one bullet is still there";
  boss_patterns[r].bullets[0].x = 25000;
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[r].active, 0);
  // A record whose routine fired nothing is released in its first frame.
  int empty = QuietPattern(1);
  UpdatePatterns();
  EXPECT_EQ(boss_patterns[empty].active, 0);
}

// ---- casting flag -------------------------------------------------------------

TEST_F(BossPatterns, CastingFollowsTheLastBulletProcessedForItsOwner) {
  struct Case {
    int age_first, age_last;  // before the move; record 0 slot 2, then record 1 slot 9
    bool cull_last;
    int casting;
  } cases[] = {
      // first last  culled  casting
      {50, 8, false, 1},  // age 9 after the move: casting
      {50, 9, false, 0},  // age 10: no longer
      {0, 30, false, 0},  // a young bullet earlier in the walk does not count
      {50, 0, true, 1},   // a bullet culled in this move still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.age_first << " then " << c.age_last);
    std::memset(boss_patterns, 0, sizeof boss_patterns);
    bosses[0].casting = 0;
    bosses[1].casting = 1;
    int r0 = QuietPattern(0);
    int r1 = QuietPattern(0);
    Place(r0, 2, 20000, 1000, 0, 0, c.age_first);
    Place(r1, 9, c.cull_last ? 30000 : 20000, 1000, 0, 0, c.age_last);
    UpdatePatterns();
    EXPECT_EQ(bosses[0].casting, c.casting);
    EXPECT_EQ(bosses[1].casting, 1) << "the other boss's flag is left alone";
  }
}

TEST_F(BossPatterns, CastingStaysWhenNoBulletOfTheBossIsLeft) {
  int r = QuietPattern(0);
  Place(r, 0, 30000, 1000, 0, 0, 3);
  UpdatePatterns();
  EXPECT_EQ(bosses[0].casting, 1);
  EXPECT_EQ(boss_patterns[r].active, 0);
  UpdatePatterns();
  EXPECT_EQ(bosses[0].casting, 1) << "kept until another bullet of the boss moves";
}

// ---- drawing ------------------------------------------------------------------

TEST_F(BossPatterns, BulletsAreDrawnSmoothWithTheOwnersPicture) {
  int r0 = QuietPattern(1);
  int r1 = QuietPattern(0);
  Place(r0, 4, 20000, 1000, 0, 0.75f)->size = 1.0f;
  Place(r1, 1, 19900, 900, 0, 3.1415927f);
  Place(r1, 0, 19950, 950, 0, 0)->active = 0;
  RecClearCalls();
  UpdatePatterns();
  DrawBossBullets();
  std::vector<RecordedCall> smooth = RecCallsOf("SetSmoothScaling");
  ASSERT_EQ(smooth.size(), 2u);
  EXPECT_EQ(smooth[0].args[0], 1);
  EXPECT_EQ(smooth[1].args[0], 0);
  std::vector<RecordedCall> drawn = RecCallsOf("DrawImageRotated");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].args, (std::vector<double>{200, 200, 1.0, 0.75f, 502, 1, 0}));
  EXPECT_EQ(drawn[1].args, (std::vector<double>{100, 100, 1.0, 3.1415927f, 501, 1, 0}));
  EXPECT_EQ(drawn[0].smooth, 1);
}

// ---- hits on the player -------------------------------------------------------

TEST_F(BossPatterns, EveryBulletOverlappingThePlayerHitsInTheSameFrame) {
  int r0 = QuietPattern(0);
  int r1 = QuietPattern(1);
  Place(r0, 5, player.x - 40.5f, player.y);     // below 41: hits, from the left
  Place(r1, 0, player.x + 20, player.y + 20);   // hits, from the right: the last sets vx
  Place(r1, 1, player.x, player.y - 41);        // exactly 41: misses
  CheckBulletsOnPlayer();
  EXPECT_EQ(player.hp, 84);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(player.pose, 3);
  EXPECT_EQ(player.vx, -3) << "the player stands left of the last bullet";
  EXPECT_EQ(boss_patterns[r0].bullets[5].active, 0);
  EXPECT_EQ(boss_patterns[r1].bullets[0].active, 0);
  EXPECT_EQ(boss_patterns[r1].bullets[1].active, 1);
  EXPECT_EQ(se_request[SE_PLAYER_DAMAGE], 1);
}

TEST_F(BossPatterns, BulletsPassAPlayerWhoIsNotActive) {
  int r = QuietPattern(0);
  Place(r, 0, player.x, player.y);
  for (PlayerState state : {PLAYER_KILLED_0, PLAYER_DYING_1, PLAYER_HURT_3}) {
    player.state = state;
    CheckBulletsOnPlayer();
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(boss_patterns[r].bullets[0].active, 1);
  }
}

// The fight checks bullets where the last frame left them, before they move.
TEST_F(BossPatterns, FightChecksBulletsBeforeTheyMove) {
  stage_index = 1;
  bosses[0].spawn_x = 20300;
  bosses[0].spawn_y = 1000;
  StartBossFight(stage_rows[stage_index].bosses);
  bosses[1].state = BOSS_ABSENT_0;
  int r = QuietPattern(0);
  Place(r, 0, player.x + 60, player.y, 20, 3.1415927f);  // flies through the player
  UpdateBosses();
  EXPECT_EQ(player.hp, 100) << "still 60 px away";
  UpdatePatterns();
  UpdateBosses();
  EXPECT_EQ(player.hp, 92);
}

}  // namespace
