// Dolcet, the stage-3 boss: the timelines of her jump-and-throw, knife wall
// and warp, her two knife patterns, and the fight on a flat arena floor with
// the real boss step and pattern engine. Her chooser is tested with the
// others in boss_choosers_test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/dolcet.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/stage_rows.h"
#include "player/shots.h"
#include "terrain/terrain.h"
#include "support/boss_fixture.h"

namespace {

const float kFloorY = 1278;  // a boss standing on it has y 1230
const float kPi = 3.14159263f;

class Dolcet : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFight();
    memset(&player, 0, sizeof player);
    player.state = PLAYER_ACTIVE_2;
    player.hp = 100;
    player.x = 19800;  // well to her left, out of reach of her body
    player.y = 1230;
    player.scroll_x = 19840;  // the boss at screen x 460, y 430
    player.scroll_y = 800;
    BossRecord& b = bosses[0];
    b.x = 20300;
    b.y = 1230;
    b.radius = 40;
    b.state = BOSS_FIGHTING_1;
    b.behaviour = 2;
    b.hp = b.max_hp = 384;
    b.can_be_hit = 1;
  }

  // The action at one step: the timer as the boss step leaves it, the sound
  // flags as the main loop clears them.
  static bool AtStep(bool (*action)(int), int step) {
    memset(se_request, 0, sizeof se_request);
    bosses[0].action_timer = step;
    bosses[0].can_be_hit = 1;  // the boss step sets it every frame
    return action(0);
  }

  // The stage-3 hall: a flat floor between the balcony wall at 18950 and the
  // far wall at 20455, in stage 3, fight entered.
  static void EnterArena() {
    const float up = (float)atan2(1278 - 938, 0.0), down = (float)atan2(-320 - 1278, 0.0);
    terrain_segments[0] = TerrainSegment{18950, 938, 18950, kFloorY, up};
    terrain_segments[1] = TerrainSegment{18950, kFloorY, 20455, kFloorY, 0};
    terrain_segments[2] = TerrainSegment{20455, kFloorY, 20455, -320, down};
    terrain_segment_count = 3;
    stage_index = 2;
    func_state = STATE_BOSS_FIGHT_50;
    bosses[0].spawn_x = 20300;
    bosses[0].spawn_y = 1230;
    StartBossFight(stage_rows[stage_index].bosses);
  }

  // One frame of the fight as the main loop runs it.
  static void FightFrame() {
    memset(se_request, 0, sizeof se_request);
    UpdateBosses();
    DrawBosses();
    UpdatePatterns();
    DrawBossBullets();
  }
};

// ---- jump and throw -----------------------------------------------------------

TEST_F(Dolcet, JumpThrowTimeline) {
  struct Row {
    int step;
    float player_x;
    unsigned char facing;  // after the step
    float vx, vy;          // after the step, from vx 2, vy 5
    bool jump_sound, throws, done;
  };
  const Row rows[] = {
      // step player_x facing  vx  vy   jump   throws done
      {0, 20500, 1, 2, 5, false, false, false},
      {1, 20100, 0, 2, 5, false, false, false},
      {2, 20500, 0, 0, -16, true, false, false},  // facing kept from step 1
      {3, 20500, 0, 2, 5, false, false, false},
      {29, 20500, 0, 2, 5, false, false, false},
      {30, 20500, 0, 2, 0, false, false, false},
      {40, 20500, 0, 2, 0, false, true, false},
      {59, 20500, 0, 2, 0, false, false, false},
      {60, 20500, 0, 2, 5, false, false, false},
      {158, 20500, 0, 2, 5, false, false, false},
      {159, 20500, 0, 2, 5, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step);
    memset(boss_patterns, 0, sizeof boss_patterns);
    bosses[0].facing_right = 0;
    bosses[0].vx = 2;
    bosses[0].vy = 5;
    player.x = r.player_x;
    EXPECT_EQ(AtStep(ActJumpThrow, r.step), r.done);
    EXPECT_EQ(bosses[0].facing_right, r.facing);
    EXPECT_FLOAT_EQ(bosses[0].vx, r.vx);
    EXPECT_FLOAT_EQ(bosses[0].vy, r.vy);
    EXPECT_EQ(se_request[SE_JUMP], r.jump_sound ? 1 : 0);
    EXPECT_EQ(boss_patterns[0].active, r.throws ? 1 : 0);
    if (r.throws) {
      EXPECT_EQ(boss_patterns[0].kind, PATTERN_AIMED_SHOT);
      EXPECT_EQ(boss_patterns[0].owner, 0);
    }
    EXPECT_EQ(bosses[0].action_timer, r.done ? 0 : r.step);
  }
}

// ---- knife wall ---------------------------------------------------------------

TEST_F(Dolcet, KnifeWallTimeline) {
  struct Row {
    int step;
    float player_x;
    unsigned char facing;
    float vx;  // from vx 3
    bool sets_wall, done;
  };
  const Row rows[] = {
      // step player_x facing vx  wall   done
      {0, 20500, 1, 3, false, false},
      {1, 20100, 0, 0, false, false},
      {2, 20500, 1, 0, true, false},
      {3, 20100, 0, 0, false, false},
      {158, 20500, 1, 0, false, false},
      {159, 20500, 1, 0, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step);
    memset(boss_patterns, 0, sizeof boss_patterns);
    bosses[0].vx = 3;
    bosses[0].fade_enabled = 1;
    bosses[0].alpha = 40;
    player.x = r.player_x;
    EXPECT_EQ(AtStep(ActKnifeWall, r.step), r.done);
    EXPECT_EQ(bosses[0].facing_right, r.facing);
    EXPECT_FLOAT_EQ(bosses[0].vx, r.vx);
    EXPECT_EQ(bosses[0].fade_enabled, 0);  // a warp's fading ends here
    EXPECT_EQ(boss_patterns[0].active, r.sets_wall ? 1 : 0);
    if (r.sets_wall) {
      EXPECT_EQ(boss_patterns[0].kind, PATTERN_KNIFE_WALL);
    }
    EXPECT_EQ(bosses[0].action_timer, r.done ? 0 : r.step);
  }
}

// ---- warp ---------------------------------------------------------------------

// The warp run step by step as a later action (from step 1): the fade, the
// shot-proof stretch, the jump frame and the fade back.
TEST_F(Dolcet, WarpFadesOutJumpsOnceAndFadesBackIn) {
  player.x = 20500;
  bosses[0].vx = 3;  // left walking by a previous action
  bosses[0].alpha = 263;
  for (int step = 1; step <= 119; step++) {
    SCOPED_TRACE(step);
    bool done = AtStep(ActWarp, step);
    const BossRecord& b = bosses[0];
    EXPECT_EQ(done, step == 119);
    EXPECT_EQ(b.fade_enabled, 1);
    EXPECT_EQ(b.facing_right, 1);
    EXPECT_EQ(b.can_be_hit, step >= 2 && step <= 49 ? 0 : 1);
    EXPECT_EQ(se_request[SE_WARP], step == 60 ? 1 : 0);
    float vx = step < 60 ? 3 : step == 60 ? 300 : 0;
    EXPECT_FLOAT_EQ(b.vx, vx);
    int alpha = step <= 1 ? 255 : step <= 49 ? 255 - 8 * (step - 1)
                : step <= 60 ? -129 : -129 + 8 * (step - 60);
    if (step >= 110) alpha = 263;
    EXPECT_EQ(b.alpha, alpha);
  }
  EXPECT_EQ(bosses[0].action_timer, 0);
}

// The jump goes toward the player as she faces after the turn of that very
// step; level with her counts as on her left.
TEST_F(Dolcet, WarpJumpsTowardThePlayer) {
  const struct {
    float player_x, vx;
  } rows[] = {
      // player_x  vx
      {20301, 300},
      {20299, -300},
      {20300, -300},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.player_x);
    bosses[0].facing_right = r.vx > 0 ? 0 : 1;  // facing the other way before the step
    player.x = r.player_x;
    AtStep(ActWarp, 60);
    EXPECT_FLOAT_EQ(bosses[0].vx, r.vx);
  }
}

// ---- knives -------------------------------------------------------------------

TEST_F(Dolcet, AimedShotThrowsOneKnifeAtThePlayerOnItsFirstFrame) {
  player.x = 20000;
  player.y = 1030;  // up and to her left
  StartPattern(0, PATTERN_AIMED_SHOT);
  ASSERT_EQ(boss_patterns[0].active, 1);
  for (int age = 0; age < 5; age++) {
    memset(se_request, 0, sizeof se_request);
    boss_patterns[0].age = age;
    AimedShot(0);
    EXPECT_EQ(ActiveBullets(0), 1) << age;
    EXPECT_EQ(se_request[SE_KNIFE], age == 0 ? 1 : 0) << age;
  }
  const BossBullet& k = boss_patterns[0].bullets[0];
  EXPECT_FLOAT_EQ(k.x, 20300);
  EXPECT_FLOAT_EQ(k.y, 1230);
  EXPECT_FLOAT_EQ(k.angle, (float)atan2(-200.0, -300.0));
  EXPECT_FLOAT_EQ(k.speed, 10);
  EXPECT_FLOAT_EQ(k.size, 1);
  EXPECT_EQ(k.damage, 8);
  EXPECT_EQ(k.age, 0);
}

// Four hanging knives, from her centre upward, 64 px in front of her on the
// player's side.
TEST_F(Dolcet, KnifeWallHangsAColumnOnThePlayersSide) {
  const struct {
    float player_x, x, angle;
  } rows[] = {
      // player_x   x      angle
      {20400, 20364, 0},
      {20200, 20236, kPi},
      {20300, 20236, kPi},  // level: on her left
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.player_x);
    memset(boss_patterns, 0, sizeof boss_patterns);
    memset(se_request, 0, sizeof se_request);
    player.x = r.player_x;
    StartPattern(0, PATTERN_KNIFE_WALL);
    KnifeWall(0);
    EXPECT_EQ(ActiveBullets(0), 4);
    EXPECT_EQ(se_request[SE_KNIFE], 1);
    for (int i = 0; i < 4; i++) {
      const BossBullet& k = boss_patterns[0].bullets[i];
      EXPECT_FLOAT_EQ(k.x, r.x);
      EXPECT_FLOAT_EQ(k.y, 1230 - 32 * i);
      EXPECT_FLOAT_EQ(k.angle, r.angle);
      EXPECT_FLOAT_EQ(k.speed, 0);
      EXPECT_FLOAT_EQ(k.size, 1);
      EXPECT_EQ(k.damage, 8);
      EXPECT_EQ(k.phase, 0);
    }
  }
}

// The knives arm on frame 10 and get their speed from frame 121; a new column
// set up at 130 hangs again until its own frame 121, while the old knives fly.
TEST_F(Dolcet, KnifeWallArmsThenLaunchesEachColumn) {
  StartPattern(0, PATTERN_KNIFE_WALL);
  struct Row {
    int age, knives;
    int first_phase;
    float first_speed;
    int newest_phase;
    float newest_speed;
  };
  const Row rows[] = {
      // age knives phase speed newest phase/speed
      {0, 4, 0, 0, 0, 0},     {9, 4, 0, 0, 0, 0},     {10, 4, 1, 0, 1, 0},
      {120, 4, 1, 0, 1, 0},   {121, 4, 1, 10, 1, 10}, {129, 4, 1, 10, 1, 10},
      {130, 8, 1, 10, 0, 0},  {140, 8, 1, 10, 1, 0},  {251, 8, 1, 10, 1, 10},
  };
  int age = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.age);
    for (; age <= r.age; age++) {
      boss_patterns[0].age = age;
      KnifeWall(0);
    }
    EXPECT_EQ(ActiveBullets(0), r.knives);
    EXPECT_EQ(boss_patterns[0].bullets[0].phase, r.first_phase);
    EXPECT_FLOAT_EQ(boss_patterns[0].bullets[0].speed, r.first_speed);
    const BossBullet& newest = boss_patterns[0].bullets[r.knives - 1];
    EXPECT_EQ(newest.phase, r.newest_phase);
    EXPECT_FLOAT_EQ(newest.speed, r.newest_speed);
  }
}

// A record with one free slot left hangs one knife (the lowest) and skips the
// other three; the sound is still requested.
TEST_F(Dolcet, KnifeWallSkipsKnivesWithoutAFreeSlot) {
  StartPattern(0, PATTERN_KNIFE_WALL);
  for (BossBullet& k : boss_patterns[0].bullets) k.active = 1;
  boss_patterns[0].bullets[57].active = 0;
  KnifeWall(0);
  EXPECT_EQ(ActiveBullets(0), 100);
  EXPECT_FLOAT_EQ(boss_patterns[0].bullets[57].y, 1230);
  EXPECT_EQ(se_request[SE_KNIFE], 1);
}

// ---- the fight ----------------------------------------------------------------

// The first action of the fight: she jumps on step 2, hangs at the top and
// throws on step 40, from the top of her jump.
TEST_F(Dolcet, FightOpensWithAJumpAndAKnifeFromTheTop) {
  EnterArena();
  for (int step = 0; step < 40; step++) {
    FightFrame();
    EXPECT_EQ(se_request[SE_JUMP], step == 2 ? 1 : 0) << step;
    ASSERT_EQ(boss_patterns[0].active, 0) << step;
  }
  FightFrame();
  ASSERT_EQ(boss_patterns[0].active, 1);
  EXPECT_EQ(boss_patterns[0].kind, PATTERN_AIMED_SHOT);
  EXPECT_EQ(se_request[SE_KNIFE], 1);
  // Up 16 on step 2, slowing by 0.5 a frame to step 29, then sinking 0.5 a
  // frame while she hangs.
  EXPECT_FLOAT_EQ(bosses[0].y, 976.5f);
  const BossBullet& k = boss_patterns[0].bullets[0];
  EXPECT_NEAR(hypot(k.x - bosses[0].x, k.y - bosses[0].y), 10, 1e-3);  // one move
  for (int f = 41; f < 160; f++) FightFrame();
  EXPECT_FLOAT_EQ(bosses[0].y, 1230);  // back on the floor
  EXPECT_EQ(bosses[0].action_timer, 1);  // the next action has begun
}

// A warp past either end of the arena lands her just inside it, and the frame
// of the jump shows no sprite. Landing between the far wall and 20480 leaves
// her behind the wall for one (invisible) frame; the wall pushes her out past
// 20480 and the arena bound brings her back to 20380.
TEST_F(Dolcet, WarpStaysInsideTheArena) {
  const struct {
    float boss_x, player_x, landing_x, next_x;
  } rows[] = {
      // boss_x player_x landing_x next_x
      {20300, 20450, 20380, 20380},
      {19250, 19100, 19100, 19100},
      {19300, 19100, 19000, 19000},
      {20000, 20450, 20300, 20300},
      {20170, 20450, 20470, 20380},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.boss_x);
    memset(bosses, 0, sizeof bosses);
    EnterArena();
    bosses[0].x = r.boss_x;
    bosses[0].action = 3;
    bosses[0].action_timer = 1;
    player.x = r.player_x;
    player.state = PLAYER_DYING_1;  // out of the way of her body
    for (int step = 1; step < 60; step++) FightFrame();
    EXPECT_FLOAT_EQ(bosses[0].x, r.boss_x);
    RecClearCalls();
    FightFrame();
    EXPECT_FLOAT_EQ(bosses[0].x, r.landing_x);
    EXPECT_EQ(se_request[SE_WARP], 1);
    EXPECT_TRUE(RecCallsOf("DrawImageRotated").empty());
    RecClearCalls();
    FightFrame();
    EXPECT_FLOAT_EQ(bosses[0].x, r.next_x);
    EXPECT_EQ(RecCallsOf("DrawImageRotated").size(), 1u);
  }
}

// Player shots pass through her only while she fades out (warp steps 2 to 49);
// from step 50 she can be hit again although she is still invisible.
TEST_F(Dolcet, WarpIsShotProofOnlyWhileFadingOut) {
  const struct {
    int step;
    bool hit;
  } rows[] = {
      // step hit
      {1, true}, {2, false}, {49, false}, {50, true}, {70, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.step);
    memset(bosses, 0, sizeof bosses);
    memset(player_shots, 0, sizeof player_shots);
    EnterArena();
    bosses[0].action = 3;
    bosses[0].action_timer = 1;
    player.x = 19500;
    for (int step = 1; step < r.step; step++) FightFrame();
    player_shots[0] = PlayerShot{1, 1, 0, 2, 0, bosses[0].x, bosses[0].y, 13, 10};
    FightFrame();
    EXPECT_EQ(bosses[0].hp, r.hit ? 384 - 2 : 384);
    EXPECT_EQ(player_shots[0].active, r.hit ? 0 : 1);
  }
}

// Run through the engine, the wall's knives hang still for 120 frames and then
// fly at 10 px a frame; a player touching a hanging knife is hit.
TEST_F(Dolcet, WallKnivesHangThenFlyAndHitWhileHanging) {
  player.x = 20600;
  player.scroll_x = 20000;
  StartPattern(0, PATTERN_KNIFE_WALL);
  for (int age = 0; age <= 120; age++) UpdatePatterns();
  EXPECT_FLOAT_EQ(boss_patterns[0].bullets[3].x, 20364);
  UpdatePatterns();  // age 121
  EXPECT_FLOAT_EQ(boss_patterns[0].bullets[3].x, 20374);
  EXPECT_FLOAT_EQ(boss_patterns[0].bullets[3].y, 1134);

  memset(boss_patterns, 0, sizeof boss_patterns);
  StartPattern(0, PATTERN_KNIFE_WALL);
  UpdatePatterns();
  player.x = 20364;
  player.y = 1100;  // just above the top knife, 96 px above her centre
  CheckBulletsOnPlayer();
  EXPECT_EQ(player.hp, 100 - 8);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(boss_patterns[0].bullets[3].active, 0);
  EXPECT_EQ(boss_patterns[0].bullets[2].active, 1);
}

}  // namespace
