// The boss fight: entry, the boss step under gravity and terrain, the hurt
// state, every hit involving a boss, drawing with the life bars, the end of
// the fight and the shared actions.
//
// The choosers are the bosses' own; the situations here are ones in which a
// boss's opening action leaves the tested fields alone (it only turns, or
// holds still), so the engine's part is what is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/stage_rows.h"
#include "player/shots.h"
#include "terrain/terrain.h"
#include "support/test_support.h"
#include "support/trace_text.h"
#include "support/world_fixture.h"

namespace {

// Picture handles standing for boss 0's and boss 1's image sets.
void FakeImages() {
  for (int i = 0; i < BOSS_RECORDS; i++) {
    BossImageSet* s = &boss_images[i];
    int base = 1000 * (i + 1);
    for (int f = 0; f < 6; f++) s->run[f] = base + 10 + f;
    for (int f = 0; f < 4; f++) s->dash[f] = base + 20 + f;
    for (int f = 0; f < 2; f++) s->stop[f] = base + 30 + f;
    for (int f = 0; f < 6; f++) s->runshot[f] = base + 40 + f;
    for (int f = 0; f < 4; f++) s->dashshot[f] = base + 50 + f;
    s->jump = base + 60;
    s->jumpshot = base + 61;
    s->shot = base + 62;
    s->bullet = base + 63;
    s->damage = base + 64;
  }
  boss_hp_unit_image = 77;
  boss_hp_box_image = 78;
}

TerrainSegment Segment(float x1, float y1, float x2, float y2) {
  return {x1, y1, x2, y2, atan2f(y2 - y1, x2 - x1)};
}

void SetTerrain(std::initializer_list<TerrainSegment> segments) {
  terrain_segment_count = 0;
  for (const TerrainSegment& s : segments) terrain_segments[terrain_segment_count++] = s;
}

class BossFight : public ::testing::Test {
 protected:
  // From the world as the program starts it (world_fixture.h).
  void SetUp() override {
    SeedRandom(3);
    FakeImages();
    func_state = STATE_BOSS_FIGHT_50;
    PlacePlayer(19900, 1100, 19800, 800);
    player.hp = 100;
  }

  // Enters the fight of stage `stage` (0..3) with the bosses at the given spots.
  void Enter(int stage, float x0, float y0, float x1 = 20200, float y1 = 1241) {
    stage_index = stage;
    bosses[0].spawn_x = x0;
    bosses[0].spawn_y = y0;
    bosses[1].spawn_x = x1;
    bosses[1].spawn_y = y1;
    StartBossFight(stage_rows[stage_index].bosses);
  }

  // A stage-2 boss (flying, holding still in its opening action) in the middle
  // of the screen: nothing moves it, so only the hits are measured.
  void EnterStill(float x = 20100, float y = 1000) { Enter(1, x, y); }
};

// ---- entry --------------------------------------------------------------------

TEST_F(BossFight, EntrySetsEachStageBossesFromTheirSpawnPoints) {
  struct Case {
    int stage;
    int behaviour0, hp0, flying0;
    int state1, behaviour1, hp1;
  } cases[] = {
      // stage  behaviour hp flying   second: state behaviour hp
      {0, 0, 256, 0, 0, 0, 0},
      {1, 1, 320, 1, 0, 0, 0},
      {2, 2, 384, 0, 0, 0, 0},
      {3, 3, 448, 0, 1, 4, 448},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    for (BossRecord& b : bosses) b = BossRecord{};
    bosses[1].state = BOSS_FIGHTING_1;  // a leftover the single-boss stages must clear
    Enter(c.stage, 20300, 1110, 20200, 1241);
    const BossRecord& b = bosses[0];
    EXPECT_EQ(b.x, 20300);
    EXPECT_EQ(b.y, 1110);
    EXPECT_EQ(b.state, 1);
    EXPECT_EQ(b.hp, c.hp0);
    EXPECT_EQ(b.max_hp, c.hp0);
    EXPECT_EQ(b.behaviour, c.behaviour0);
    EXPECT_EQ(b.flying, c.flying0);
    EXPECT_EQ(b.radius, 40);
    EXPECT_EQ(b.facing_right, 0);
    EXPECT_EQ(b.can_be_hit, 1);
    EXPECT_EQ(b.action_timer, 0);
    EXPECT_EQ(bosses[1].state, c.state1);
    if (c.state1) {
      EXPECT_EQ(bosses[1].x, 20200);
      EXPECT_EQ(bosses[1].y, 1241);
      EXPECT_EQ(bosses[1].behaviour, c.behaviour1);
      EXPECT_EQ(bosses[1].hp, c.hp1);
      EXPECT_EQ(bosses[1].max_hp, c.hp1);
      EXPECT_EQ(bosses[1].radius, 40);
    }
  }
}

TEST_F(BossFight, EntryRepeatedEveryFrameOfThePanStandsAsAfterOne) {
  Enter(3, 20300, 1241);
  BossRecord once[2] = {bosses[0], bosses[1]};
  for (int i = 0; i < 30; i++) StartBossFight(stage_rows[stage_index].bosses);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(bosses[i].x, once[i].x);
    EXPECT_EQ(bosses[i].hp, once[i].hp);
    EXPECT_EQ(bosses[i].state, once[i].state);
  }
}

// Each boss takes its flight from its row, whatever its record held before.
TEST_F(BossFight, EveryBossTakesItsFlightFromItsRow) {
  bosses[0].flying = bosses[1].flying = 1;
  Enter(3, 20300, 1241);
  EXPECT_EQ(bosses[0].flying, 0);
  EXPECT_EQ(bosses[1].flying, 0);
  Enter(1, 20300, 1245);
  EXPECT_EQ(bosses[0].flying, 1);
}

// A restart at the boss begins like the first attempt: nothing the last
// attempt left blinking, fading, casting or moving carries over.
TEST_F(BossFight, RestartAtTheBossClearsWhatTheLastAttemptLeft) {
  Enter(2, 20300, 1230);
  BossRecord& b = bosses[0];
  b.vx = 300;
  b.vy = -16;
  b.hurt_timer = 7;
  b.pose = 3;
  b.casting = 1;
  b.action = 4;
  b.fade_enabled = 1;
  b.alpha = -60;
  b.hp = 12;
  Enter(2, 20300, 1230);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(b.hurt_timer, 0);
  EXPECT_EQ(b.pose, 0);
  EXPECT_EQ(b.casting, 0);
  EXPECT_EQ(b.action, 0);
  EXPECT_EQ(b.fade_enabled, 0);
  EXPECT_EQ(b.hp, 384);
}

// ---- the boss step ------------------------------------------------------------

TEST_F(BossFight, GroundBossFallsOntoTheFloorAndStands) {
  SetTerrain({Segment(19000, 1200, 21000, 1200)});
  Enter(0, 20300, 1000);
  player.x = 19900;  // far left: the opening action only turns
  float y = 1000, vy = 0;
  for (int frame = 0; frame < 200 && bosses[0].y != 1152; frame++) {
    UpdateBosses();
    if (bosses[0].y == 1152) break;
    vy = std::min(vy + 0.5f, 20.0f);
    y += vy;
    ASSERT_FLOAT_EQ(bosses[0].y, y) << "falls freely, frame " << frame;
  }
  EXPECT_EQ(bosses[0].y, 1152) << "stands 48 px above the line";
  EXPECT_EQ(bosses[0].vy, 0);
  for (int i = 0; i < 5; i++) UpdateBosses();
  EXPECT_EQ(bosses[0].y, 1152) << "stays on the floor";
  EXPECT_EQ(bosses[0].vy, 0);
}

// The probes sit 30 px below the centre, 20 px either side, radius 20.
TEST_F(BossFight, ProbesReachTwentyPixelsUnderTheirCentres) {
  struct Case {
    float y;
    bool stands;
  } cases[] = {
      // centre y  probe centre 1130 + 20 reaches 1150 exclusive
      {1100, false},  // probes at 1130, line at 1150: exactly 20 away
      {1101, true},   // 19 px: touches, lands at 1150 - 48
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    SetTerrain({Segment(19000, 1150, 21000, 1150)});
    Enter(0, 20300, c.y);
    bosses[0].vy = 1;
    UpdateBosses();
    if (c.stands) {
      EXPECT_EQ(bosses[0].y, 1102);
      EXPECT_EQ(bosses[0].vy, 0);
    } else {
      EXPECT_EQ(bosses[0].vy, 1.5f);
      EXPECT_EQ(bosses[0].y, c.y + 1.5f);
    }
  }
}

// On a sloped floor part of vx becomes vy, so a walking boss is not at rest
// vertically (and shows its jump picture).
TEST_F(BossFight, SlopedFloorTurnsPartOfTheWalkIntoVy) {
  // Rising to the right by 1 in 4; the boss stands on it and walks right.
  const TerrainSegment slope = Segment(19000, 1400, 21000, 900);
  SetTerrain({slope});
  // Dolcet's opening steps 0 and 1 only turn, keeping the velocity given.
  float line_y = 1400 + (20000 - 19000) * (900.0f - 1400) / 2000;
  Enter(2, 20000, line_y - 40);
  player.x = 20400;
  bosses[0].vx = 3;
  UpdateBosses();
  float expected_vy = -std::sin(slope.angle) * 3;
  EXPECT_FLOAT_EQ(bosses[0].vy, expected_vy);
  EXPECT_NE(bosses[0].vy, 0) << "a sloped floor leaves vy non-zero";
  EXPECT_FLOAT_EQ(bosses[0].x, 20003);
  EXPECT_FLOAT_EQ(bosses[0].y, line_y - 40 + expected_vy);
}

TEST_F(BossFight, WallPushesTheBossOutOnTheSideItStood) {
  struct Case {
    float x;
    float pushed_to;
  } cases[] = {
      // boss x  wall at 20100, written upward: its positive side is the left
      {20080, 20060},
      {20120, 20140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetTerrain({Segment(20100, 1300, 20100, 900)});
    Enter(0, c.x, 1100);
    UpdateBosses();
    EXPECT_EQ(bosses[0].x, c.pushed_to);
    EXPECT_EQ(bosses[0].vy, 0.5f) << "a wall alone is no floor";
  }
}

TEST_F(BossFight, FlyingBossIgnoresGravityAndTerrain) {
  SetTerrain({Segment(19000, 1020, 21000, 1020)});
  EnterStill(20100, 1000);
  for (int i = 0; i < 10; i++) UpdateBosses();
  EXPECT_EQ(bosses[0].y, 1000);
  EXPECT_EQ(bosses[0].vy, 0);
}

TEST_F(BossFight, Stage3ArenaPutsAWarpedBossBackInside) {
  struct Case {
    float x, back_to;
  } cases[] = {
      {20481, 20380}, {20480, 20480}, {18999, 19100}, {19000, 19000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Enter(2, c.x, 1100);
    UpdateBosses();
    EXPECT_EQ(bosses[0].x, c.back_to);
  }
  // Other stages have no such walls.
  Enter(0, 20481, 1100);
  UpdateBosses();
  EXPECT_EQ(bosses[0].x, 20481);
}

TEST_F(BossFight, ActionTimerCountsEveryStep) {
  EnterStill();
  for (int i = 0; i < 5; i++) UpdateBosses();
  EXPECT_EQ(bosses[0].action_timer, 5);
}

// ---- hurt state ---------------------------------------------------------------

TEST_F(BossFight, HurtStateShowsTheHurtPictureThenBlinksThenEnds) {
  EnterStill();
  BossRecord& b = bosses[0];
  b.state = BOSS_HURT_2;
  b.casting = 1;
  for (int frame = 1; frame <= 60; frame++) {
    UpdateBosses();
    SCOPED_TRACE(frame);
    EXPECT_EQ(b.pose, frame < 10 ? 3 : 9) << "the hurt picture wins over casting, then casting shows";
    if (frame < 60) {
      EXPECT_EQ(b.state, 2);
      EXPECT_EQ(b.hurt_timer, frame);
    }
  }
  EXPECT_EQ(b.state, 1);
  EXPECT_EQ(b.hurt_timer, 0);
}

TEST_F(BossFight, EveryStepMakesTheBossHittableAgain) {
  EnterStill();
  bosses[0].can_be_hit = 0;
  bosses[0].pose = 3;
  UpdateBosses();
  EXPECT_EQ(bosses[0].can_be_hit, 1);
  EXPECT_EQ(bosses[0].pose, 0);
}

// ---- hits ---------------------------------------------------------------------

TEST_F(BossFight, BodyContactHurtsThePlayerOncePerFrame) {
  struct Case {
    float player_x;
    bool hit;
    int vx;
  } cases[] = {
      // boss at 20100; contact below 40 + 35 = 75 px
      {20026, true, -3},   // 74 px to the left: knocked left
      {20025, false, 0},   // exactly 75: no contact
      {20174, true, 3},    // to the right: knocked right
      {20100, true, 3},    // level with the boss: knocked right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player_x);
    player.state = PLAYER_ACTIVE_2;
    player.hp = 100;
    player.pose = 0;
    player.vx = 0;
    player.x = c.player_x;
    player.y = 1000;
    // Both bosses on the same spot: the second finds the player already hurt.
    Enter(3, 20100, 1000, 20100, 1000);
    bosses[0].flying = bosses[1].flying = 1;
    UpdateBosses();
    EXPECT_EQ(player.hp, c.hit ? 99 : 100);
    EXPECT_EQ(player.state, c.hit ? PLAYER_HURT_3 : PLAYER_ACTIVE_2);
    EXPECT_EQ(player.pose, c.hit ? 3 : 0);
    EXPECT_EQ(player.vx, c.vx);
  }
  EXPECT_EQ(se_request[SE_PLAYER_DAMAGE], 0) << "a touch makes no sound";
}

TEST_F(BossFight, HurtOrInvulnerablePlayerIsNotTouched) {
  EnterStill();
  player.x = bosses[0].x;
  player.y = bosses[0].y;
  for (PlayerState state : {PLAYER_KILLED_0, PLAYER_DYING_1, PLAYER_HURT_3}) {
    player.state = state;
    player.hp = 50;
    UpdateBosses();
    EXPECT_EQ(player.hp, 50) << "player state " << state;
  }
}

TEST_F(BossFight, PlayerShotsHitOnlyAFightingHittableBoss) {
  struct Case {
    int state;
    bool hit;
  } cases[] = {
      {1, true},
      {2, false},  // hurt: shots pass through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EnterStill(20100, 1000);
    bosses[0].state = c.state;
    for (PlayerShot& s : player_shots) s = PlayerShot{};
    player_shots[1] = {1, 0, 0, 4, 0, 20100 + 50, 1000, 0, 12};  // 50 px < 40 + 12
    se_request[SE_ENEMY_DAMAGE] = 0;
    UpdateBosses();
    EXPECT_EQ(bosses[0].hp, c.hit ? 316 : 320);
    EXPECT_EQ(player_shots[1].active, c.hit ? 0 : 1);
    EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], c.hit ? 1 : 0);
    EXPECT_EQ(bosses[0].state, 2) << "hit, or still hurt";
  }
}

TEST_F(BossFight, TwoShotsInOneFrameBothLandThenShotsPassThrough) {
  EnterStill(20100, 1000);
  player.x = 19850;  // out of the boss's reach
  player_shots[0] = {1, 1, 0, 4, 0, 20100, 1000, 0, 12};
  player_shots[2] = {1, 1, 0, 16, 1, 20090, 1010, 0, 40};
  UpdateBosses();
  EXPECT_EQ(bosses[0].hp, 320 - 20);
  EXPECT_EQ(player_shots[0].active, 0);
  EXPECT_EQ(player_shots[2].active, 0);
  player_shots[0] = {1, 1, 0, 4, 0, 20100, 1000, 0, 12};
  for (int i = 0; i < 59; i++) UpdateBosses();
  EXPECT_EQ(bosses[0].hp, 300) << "59 frames of passing through";
  EXPECT_EQ(player_shots[0].active, 1);
  UpdateBosses();  // the hurt state ends in this step; the shot lands after it
  EXPECT_EQ(bosses[0].hp, 296);
  EXPECT_EQ(player_shots[0].active, 0);
}

TEST_F(BossFight, BurstParticlesHitBothBossesAndIgnoreTheHurtState) {
  Enter(3, 20100, 1000, 20100, 1000);
  bosses[0].flying = bosses[1].flying = 1;
  bosses[0].state = BOSS_HURT_2;  // hurt: still hit by bursts
  player.x = 19850;
  effects[17] = Effect{};
  effects[17].active = 1;
  effects[17].kind = EFFECT_BURST;
  effects[17].x = 20100 + 69;  // below 40 + 30
  effects[17].y = 1000;
  effects[18] = effects[17];
  effects[18].kind = EFFECT_CHARGE_PARTICLE;  // other effects do nothing
  UpdateBosses();
  EXPECT_EQ(bosses[0].hp, 446);
  EXPECT_EQ(bosses[1].hp, 446) << "a particle spent on the first is still tested on the second";
  EXPECT_EQ(bosses[0].state, 2) << "bursts leave the state alone";
  EXPECT_EQ(bosses[1].state, 1);
  EXPECT_EQ(effects[17].active, 0);
  EXPECT_EQ(effects[18].active, 1);
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 1);
}

TEST_F(BossFight, BurstJustOutOfReachMisses) {
  EnterStill(20100, 1000);
  player.x = 19850;
  effects[0] = Effect{};
  effects[0].active = 1;
  effects[0].kind = EFFECT_BURST;
  effects[0].x = 20100;
  effects[0].y = 1000 + 70;
  UpdateBosses();
  EXPECT_EQ(bosses[0].hp, 320);
  EXPECT_EQ(effects[0].active, 1);
}

// ---- defeat -------------------------------------------------------------------

TEST_F(BossFight, ABossAtZeroKeepsFightingAndGoesBelowZero) {
  EnterStill();
  player.x = 19850;
  bosses[0].hp = 0;
  EXPECT_FALSE(UpdateBosses());
  EXPECT_EQ(bosses[0].state, 1);
  bosses[0].hp = -1;
  EXPECT_TRUE(UpdateBosses()) << "the fight ends in the frame the defeat is registered";
  EXPECT_EQ(bosses[0].state, 0);
}

TEST_F(BossFight, StageFourEndsOnlyWhenBothAreDefeated) {
  Enter(3, 20300, 1000, 20200, 1000);
  player.x = 19850;
  bosses[0].hp = -1;
  EXPECT_FALSE(UpdateBosses());
  EXPECT_EQ(bosses[0].state, 0);
  EXPECT_EQ(bosses[1].state, 1);
  int steps = bosses[0].action_timer;
  EXPECT_FALSE(UpdateBosses());
  EXPECT_EQ(bosses[0].action_timer, steps) << "a defeated boss is no longer stepped";
  bosses[1].hp = -5;
  EXPECT_TRUE(UpdateBosses());
}

// ---- drawing ------------------------------------------------------------------

struct Drawn {
  int image;
  double x, y;
  int mirrored;
};

std::vector<Drawn> SpritesDrawn() {
  std::vector<Drawn> out;
  for (const RecordedCall& c : RecCallsOf("DrawImageRotated"))
    out.push_back({(int)c.args[4], c.args[0], c.args[1], (int)c.args[6]});
  return out;
}

TEST_F(BossFight, PictureFollowsPoseAndMotion) {
  struct Case {
    int pose;
    float vx, vy;
    int t;
    int image;  // offsets into boss 0's set (1000 + ...), -1 none
  } cases[] = {
      // pose  vx     vy   t   picture
      {0, 0, 0, 0, 1030},      // stop frame 0
      {0, 0, 0, 30, 1031},     // stop frame 1
      {0, 0, 0, 59, 1031},
      {0, 3, 0, 29, 1015},     // run frame (29 mod 30) / 5
      {0, -0.5f, 0, 7, 1011},  // run frame 1
      {0, 3.01f, 0, 19, 1023}, // dash frame 3
      {0, -10, 0, 5, 1021},
      {0, 10.5f, 0, 0, -1},    // faster than 10 on the ground: not drawn
      {0, 300, 0.5f, 0, 1060}, // in the air: jump whatever vx
      {0, 0, -1, 0, 1060},
      {9, 0, 0, 45, 1062},     // casting: shot, not animated
      {9, 2, 0, 12, 1042},     // runshot frame 2
      {9, 5, 0, 10, 1052},     // dashshot frame 2
      {9, 0, 1, 0, 1061},      // jumpshot
      {9, 11, 0, 0, -1},
      {3, 0, 0, 0, 1064},      // hurt: damage
      {3, 50, 2, 0, 1064},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pose " << c.pose << " vx " << c.vx << " vy " << c.vy
                                    << " t " << c.t);
    EnterStill(20000, 1000);
    BossRecord& b = bosses[0];
    b.pose = c.pose;
    b.vx = c.vx;
    b.vy = c.vy;
    b.action_timer = c.t;
    RecClearCalls();
    DrawBosses();
    std::vector<Drawn> drawn = SpritesDrawn();
    if (c.image < 0) {
      EXPECT_TRUE(drawn.empty());
    } else {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].image, c.image);
    }
  }
}

TEST_F(BossFight, SpriteSitsAtTheScreenPositionMirroredWhenFacingRight) {
  Enter(3, 20300, 1000, 20200, 1041);
  bosses[1].facing_right = 1;
  RecClearCalls();
  DrawBosses();
  std::vector<Drawn> drawn = SpritesDrawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].image, 1030);
  EXPECT_EQ(drawn[0].x, 500);
  EXPECT_EQ(drawn[0].y, 200);
  EXPECT_EQ(drawn[0].mirrored, 0);
  EXPECT_EQ(drawn[1].image, 2030);
  EXPECT_EQ(drawn[1].x, 400);
  EXPECT_EQ(drawn[1].y, 241);
  EXPECT_EQ(drawn[1].mirrored, 1);
  for (const RecordedCall& c : RecCallsOf("DrawImageRotated")) {
    EXPECT_EQ(c.args[2], 1.0);
    EXPECT_EQ(c.args[3], 0.0);
    EXPECT_EQ(c.args[5], 1);
  }
}

TEST_F(BossFight, HurtBlinkDrawsOnEvenCountsOnly) {
  EnterStill();
  for (int t : {0, 1, 2, 9, 10, 59}) {
    bosses[0].hurt_timer = t;
    RecClearCalls();
    DrawBosses();
    EXPECT_EQ(SpritesDrawn().size(), t % 2 == 0 ? 1u : 0u) << "hurt_timer " << t;
    EXPECT_EQ(RecCallsOf("DrawImage").size(), 1u) << "the bar is always drawn";
  }
}

TEST_F(BossFight, FadingBossIsDrawnBlendedWithItsAlpha) {
  EnterStill();
  bosses[0].fade_enabled = 1;
  for (int alpha : {255, 100, -129, 263}) {
    bosses[0].alpha = alpha;
    RecClearCalls();
    DrawBosses();
    std::vector<RecordedCall> sprite = RecCallsOf("DrawImageRotated");
    ASSERT_EQ(sprite.size(), 1u);
    EXPECT_EQ(sprite[0].blend_mode, 1);
    EXPECT_EQ(sprite[0].blend_param, std::clamp(alpha, 0, 255));
    std::vector<RecordedCall> blends = RecCallsOf("SetBlendMode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[1].args[0], 0) << "blending is switched off again";
  }
  bosses[0].fade_enabled = 0;
  RecClearCalls();
  DrawBosses();
  EXPECT_TRUE(RecCallsOf("SetBlendMode").empty());
}

TEST_F(BossFight, LifeBarFillsUpwardOneSegmentPerHitPoint) {
  Enter(3, 20300, 1000, 20200, 1000);
  bosses[0].hp = 448;
  bosses[1].hp = 2;
  RecClearCalls();
  DrawBosses();
  std::vector<RecordedCall> boxes = RecCallsOf("DrawImage");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].args, (std::vector<double>{614, 14, 78, 1}));
  EXPECT_EQ(boxes[1].args, (std::vector<double>{590, 14, 78, 1}));
  std::vector<RecordedCall> units = RecCallsOf("DrawImageQuadF");
  ASSERT_EQ(units.size(), 450u);
  const float h = 128.0f / 448;
  // The first boss's top segment reaches y 16; the second boss's bar is 24 px left.
  EXPECT_EQ(units[447].args, (std::vector<double>{616, 144 - h * 448, 624, 144 - h * 448, 624,
                                                  144 - h * 447, 616, 144 - h * 447, 77, 1}));
  EXPECT_NEAR(units[447].args[1], 16, 1e-3);
  EXPECT_EQ(units[448].args, (std::vector<double>{592, 144 - h, 600, 144 - h, 600, 144, 592,
                                                  144, 77, 1}));
}

TEST_F(BossFight, EmptyBarAndAbsentBosses) {
  EnterStill();
  bosses[0].hp = 0;
  RecClearCalls();
  DrawBosses();
  EXPECT_EQ(RecCallsOf("DrawImage").size(), 1u) << "the frame stays";
  EXPECT_TRUE(RecCallsOf("DrawImageQuadF").empty());
  bosses[0].state = BOSS_ABSENT_0;
  RecClearCalls();
  DrawBosses();
  EXPECT_TRUE(RecordedCalls().empty()) << "a defeated boss is gone at once";
}

// ---- shared actions -----------------------------------------------------------

TEST_F(BossFight, GenericActionsTurnMoveAndEndOnTheLastStep) {
  struct Case {
    bool (*act)(int);
    const char* name;
    int step;
    bool done;
    int facing;  // after the step, with the player on the right and facing left before
    float vx;    // with vx 7 before
  } cases[] = {
      // action         step done  facing vx
      {ActIdle, "idle", 0, false, 1, 7},
      {ActIdle, "idle", 1, false, 1, 0},
      {ActIdle, "idle", 119, true, 1, 0},
      {ActWalk, "walk", 0, false, 1, 7},
      {ActWalk, "walk", 1, false, 0, -3},  // keeps the facing it was left
      {ActWalk, "walk", 119, true, 0, -3},
      {ActWalk, "walk", 120, false, 1, 7},  // step 0 of the next period
      {ActDash, "dash", 0, false, 1, 7},
      {ActDash, "dash", 30, false, 0, -9},
      {ActDash, "dash", 59, true, 0, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " step " << c.step);
    bosses[0] = BossRecord{};
    bosses[0].x = 20000;
    bosses[0].vx = 7;
    bosses[0].action_timer = c.step;
    player.x = 20001;
    EXPECT_EQ(c.act(0), c.done);
    EXPECT_EQ(bosses[0].facing_right, c.facing);
    EXPECT_EQ(bosses[0].vx, c.vx);
    EXPECT_EQ(bosses[0].action_timer, c.done ? 0 : c.step);
  }
}

TEST_F(BossFight, TurningIsStrictAndMovingFollowsTheFacing) {
  bosses[0].x = 20000;
  bosses[0].facing_right = 1;
  player.x = 20000;
  TurnTowardPlayer(0);
  EXPECT_EQ(bosses[0].facing_right, 0) << "level with the boss counts as left";
  MoveForward(0, 9);
  EXPECT_EQ(bosses[0].vx, -9);
  player.x = 20000.5f;
  TurnTowardPlayer(0);
  MoveForward(0, 9);
  EXPECT_EQ(bosses[0].vx, 9);
}

int test_action_calls;
bool NeverDone(int) {
  test_action_calls++;
  return false;
}
bool AlwaysDone(int) {
  test_action_calls++;
  return true;
}

TEST_F(BossFight, ChooserSkeletonRunsTheActionAndDrawsAnotherWhenDone) {
  const BossAction table[2] = {NeverDone, AlwaysDone};
  test_action_calls = 0;
  bosses[0].action = 0;
  RunBossActions(0, table, 2);
  EXPECT_EQ(bosses[0].action, 0) << "a running action keeps its number";
  EXPECT_EQ(test_action_calls, 1);
  // Done, and beyond the table: both draw 0..5 without running anything more.
  bool seen[6] = {};
  for (int start : {1, 2, 5}) {
    for (int i = 0; i < 200; i++) {
      bosses[0].action = start;
      test_action_calls = 0;
      RunBossActions(0, table, 2);
      EXPECT_EQ(test_action_calls, start == 1 ? 1 : 0);
      ASSERT_GE(bosses[0].action, 0);
      ASSERT_LE(bosses[0].action, 5);
      seen[bosses[0].action] = true;
    }
  }
  for (int a = 0; a < 6; a++) EXPECT_TRUE(seen[a]) << "draws " << a;
}

// ---- trace --------------------------------------------------------------------

TEST_F(BossFight, TraceListsBothBossesAndTheActivePatterns) {
  EnterStill(20100, 1000);
  bosses[0].vx = 1.5f;
  bosses[0].action = 2;
  bosses[0].action_timer = 17;
  boss_patterns[2].active = 1;
  boss_patterns[2].kind = 3;
  boss_patterns[2].age = 40;
  boss_patterns[2].owner = 0;
  boss_patterns[2].bullets[5].active = 1;
  boss_patterns[2].bullets[9].active = 1;
  std::string text = TraceText(WriteBossTrace);
  EXPECT_NE(text.find("\"bosses\":[{\"index\":0,\"x\":20100"), std::string::npos) << text;
  EXPECT_NE(text.find("\"vx\":1.5"), std::string::npos) << text;
  EXPECT_NE(text.find("\"state\":1,\"hp\":320,\"action\":2,\"action_timer\":17,\"pose\":0}"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("{\"index\":1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"patterns\":[{\"index\":2,\"kind\":3,\"age\":40,\"owner\":0,\"bullets\":2,"
                      "\"bullet_records\":[{\"x\":0,\"y\":0,\"angle\":0,\"speed\":0,\"damage\":0},"
                      "{\"x\":0,\"y\":0,\"angle\":0,\"speed\":0,\"damage\":0}]}]"),
            std::string::npos)
      << text;
}

// What a check from outside needs to follow the fight: the life bar's scale,
// the facing, the hurt blink and the fade of each boss, and every live bullet
// of every pattern with its place, heading, speed and damage.
TEST_F(BossFight, TraceCarriesTheBarScaleTheBlinkTheFadeAndEveryBullet) {
  Enter(3, 20300, 1000, 20200, 1000);
  bosses[0].hp = 200;
  bosses[0].facing_right = 1;
  bosses[0].hurt_timer = 7;
  bosses[1].alpha = -60;
  for (BossPattern& p : boss_patterns) p.active = 0;
  boss_patterns[1].active = 1;
  boss_patterns[1].kind = PATTERN_ACCELERATING_VOLLEY;
  BossBullet* first = &boss_patterns[1].bullets[3];
  BossBullet* second = &boss_patterns[1].bullets[40];
  *first = BossBullet{1, 12, 0, 20050.5f, 990.25f, 1.25f, 4.5f, 1.0f, 12};
  *second = BossBullet{1, 2, 0, -3.75f, 1e-3f, -0.5f, 0.1f, 1.0f, 7};
  boss_patterns[1].bullets[20] = BossBullet{0, 5, 0, 111, 222, 0, 3, 1, 9};  // spent: not listed
  std::string text = TraceText(WriteBossTrace);
  struct Key {
    const char* path;
    double value;
  } keys[] = {
      {"bosses.0.max_hp", 448},
      {"bosses.0.hp", 200},
      {"bosses.0.facing_right", 1},
      {"bosses.0.hurt_timer", 7},
      {"bosses.0.alpha", 0},
      {"bosses.1.max_hp", 448},
      {"bosses.1.facing_right", 0},
      {"bosses.1.hurt_timer", 0},
      {"bosses.1.alpha", -60},
      {"patterns.0.index", 1},
      {"patterns.0.bullets", 2},
      {"patterns.0.bullet_records.0.x", 20050.5f},
      {"patterns.0.bullet_records.0.y", 990.25f},
      {"patterns.0.bullet_records.0.angle", 1.25f},
      {"patterns.0.bullet_records.0.speed", 4.5f},
      {"patterns.0.bullet_records.0.damage", 12},
      {"patterns.0.bullet_records.1.x", -3.75f},
      {"patterns.0.bullet_records.1.y", 1e-3f},
      {"patterns.0.bullet_records.1.angle", -0.5f},
      {"patterns.0.bullet_records.1.speed", 0.1f},
      {"patterns.0.bullet_records.1.damage", 7},
  };
  // Floats read back exactly as the float they were.
  for (const Key& k : keys)
    EXPECT_EQ((float)JsonNumber(text, k.path), (float)k.value) << k.path << "\n" << text;
  EXPECT_EQ(JsonAt(text, "patterns.0.bullet_records.2"), "") << "two live bullets, two records";
  EXPECT_EQ(JsonAt(text, "patterns.1"), "");

  boss_patterns[1].bullets[3].active = 0;
  boss_patterns[1].bullets[40].active = 0;
  text = TraceText(WriteBossTrace);
  EXPECT_EQ(JsonAt(text, "patterns.0.bullet_records"), "[]") << "a pattern with nothing in flight";
}

}  // namespace
