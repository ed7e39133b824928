// Ordinary enemies moving: the twelve behaviours at chosen ages, the floor and
// wall handling, the move step and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "terrain/terrain.h"
#include "support/world_fixture.h"

namespace {

const int kSlot = 4;

class EnemyBehaviour : public ::testing::Test {
 protected:
  // From the world as the program starts it (world_fixture.h).
  void SetUp() override {
    PlacePlayer(0, 1000, 800, 700);  // far to the left of every enemy
  }

  Enemy& Spawn(int behaviour, float x, float y, int age = 0, int ignores_terrain = 1) {
    Enemy& e = enemies[kSlot];
    e = Enemy{};
    e.active = 1;
    e.x = e.home_x = x;
    e.y = e.home_y = y;
    e.radius = 30;
    e.mirrored = 1;
    e.ignores_terrain = (unsigned char)ignores_terrain;
    e.behaviour = behaviour;
    e.age = age;
    return e;
  }

  static void Run(int frames) {
    for (int i = 0; i < frames; i++) UpdateEnemies();
  }

  static int OpenGroups() {
    int n = 0;
    for (const EnemyShotGroup& g : enemy_shot_groups) n += g.active;
    return n;
  }

  static void AddSegment(float x1, float y1, float x2, float y2) {
    TerrainSegment& s = terrain_segments[terrain_segment_count++];
    s = TerrainSegment{x1, y1, x2, y2, atan2f(y2 - y1, x2 - x1)};
  }
};

// Behaviours whose frame depends only on the age (and the player's side): one
// update at the given age, with the velocity it starts from.
struct AgeCase {
  int behaviour, age;
  float player_dx;          // player x relative to the enemy
  float start_vx, start_vy; // what "unchanged" keeps
  float vx, vy;
  int frame, mirrored;
};

const AgeCase kAgeCases[] = {
    // beh  age  player_dx start_vx start_vy  vx     vy       frame mirrored
    {0,    0,  -500,  9,    9,      0,     2,        0, 0},  // bobbing
    {0,  245,  -500,  0,    0,      4,     3.965779f, 1, 0},  // dipping to the right
    {0, 1000,  -500,  0,    0,      4,     2,        0, 0},  // age 1000 is p 280
    {0,  400,   500,  0,    0,      0,    -1,        0, 1},  // bobbing, facing left
    {0,  630,   500,  0,    0,     -4,     2.828427f, 2, 1},  // back to the left
    {3,   30,   500,  0,    0,     -1,     0,        2, 0},  // wave flyer, top of the wave
    {3,  120,   500,  0,    0,     -1,     2,        0, 0},
    {5,   30,  -500,  0,    0,      0,     4,        3, 1},  // turret
    {6,   50,   500,  0,    0,      0.2f,  0,        2, 1},  // stalker, player to the right
    {6,   50,  -500,  0,    0,     -0.2f,  0,        2, 0},
    {7,   60,  -500,  0,    0,     -2,     0,        2, 1},  // looping flyer
    {7,  240,  -500,  0,    0,      2,     3,        0, 1},
    {8,    0,  -500,  0,    0,     -3,     0,        0, 1},  // scripted runner's course
    {8,   65,  -500,  0,    0,      0,     0,        2, 1},
    {8,  100,  -500,  0,    0,      3,     0,        2, 1},
    {8,  200,  -500,  0,    0,     -3,     0,        0, 1},
    {8,  280,  -500,  0,    0,      5,     0,        0, 1},
    {8,  310,  -500,  0,    0,      2,     0,        3, 1},
    {8,  400,  -500,  0,    0,      4,     0,        0, 1},
    {8, 1035,  -500,  0,    0,     -8,     0,        3, 1},  // p 435
    {8,  500,  -500,  0,    0,      2,     0,        2, 1},
    {8,  599,  -500,  0,    0,      3,     0,        3, 1},
    {9,   50,  -500,  0,    0.7f,   1,     0.7f,     1, 1},  // erratic: vy kept
    {9,  125,  -500,  0,    0,      0,    -0.7f,     0, 1},
    {9,  250,  -500,  0,    0,      0,     1,        1, 1},
    {9,  370,  -500,  0.5f, 0,      0.51f,-0.451057f, 1, 1},  // 370 AND 10 = 2
    {9,  485,  -500,  0,    0,      0,     1,        0, 1},
    {10,  60, -1000,  0,    0,     -3,     0,        2, 1},  // far: sways sideways
    {10,  60,   100,  0,    0,      2,     0,        2, 1},  // near: charges
    {11,   0, -1000,  0,    0,      0,     3,        0, 1},  // far: sways up and down
    {11,  60,  -100,  0,    0,     -2,     0,        2, 1},
};

TEST_F(EnemyBehaviour, AgeClockedBehavioursSetVelocityFrameAndMirror) {
  for (const AgeCase& c : kAgeCases) {
    SCOPED_TRACE(testing::Message() << "behaviour " << c.behaviour << " age " << c.age);
    Enemy& e = Spawn(c.behaviour, 1000, 1000, c.age);
    e.vx = c.start_vx;
    e.vy = c.start_vy;
    player.x = 1000 + c.player_dx;
    player.y = 1000;
    UpdateEnemies();
    EXPECT_NEAR(e.vx, c.vx, 1e-5);
    EXPECT_NEAR(e.vy, c.vy, 1e-5);
    EXPECT_EQ(e.frame, c.frame);
    EXPECT_EQ(e.mirrored, c.mirrored);
    EXPECT_EQ(e.age, c.age + 1);
    EXPECT_NEAR(e.x, 1000 + c.vx, 1e-3) << "moved by its velocity";
    EXPECT_NEAR(e.y, 1000 + c.vy, 1e-3);
  }
}

TEST_F(EnemyBehaviour, HoverersChargeFromExactlyTwoHundredPixels) {
  for (int behaviour : {10, 11}) {
    Enemy& e = Spawn(behaviour, 1000, 1000, 7);
    player.x = 1000 + 120;  // 120² + 160² = 200²
    player.y = 1000 + 160;
    UpdateEnemies();
    EXPECT_NEAR(e.vx, 1.2f, 1e-5) << behaviour;
    EXPECT_NEAR(e.vy, 1.6f, 1e-5) << behaviour;
    player.y = 1000 + 160.5f;  // just beyond: back to swaying
    UpdateEnemies();
    EXPECT_NE(e.vy, e.vx * 4 / 3) << behaviour;
  }
}

TEST_F(EnemyBehaviour, HoppingShooterWaitsFiresHopsAndKeepsFalling) {
  Enemy& e = Spawn(1, 1000, 1000);
  player.x = 500;  // to the left
  Run(1);
  EXPECT_EQ(e.mirrored, 0);
  Run(99);  // ages 1..99 wait
  EXPECT_EQ(OpenGroups(), 0);
  EXPECT_FLOAT_EQ(e.x, 1000);
  Run(1);  // age 100 fires
  EXPECT_EQ(OpenGroups(), 1);
  EXPECT_EQ(enemy_shot_groups[0].owner, kSlot);
  EXPECT_EQ(e.frame, 1);
  Run(20);  // ages 101..120: the hop starts towards the player
  EXPECT_EQ(e.frame, 2);
  EXPECT_FLOAT_EQ(e.vx, -3);
  EXPECT_FLOAT_EQ(e.vy, -6);
  Run(59);  // ages 121..179
  EXPECT_NEAR(e.vy, 5.8f, 1e-4);
  player.x = 2000;  // now to the right; it turns only on p = 210, 240, 270
  Run(1);   // age 180 lands the hop
  EXPECT_EQ(e.frame, 0);
  EXPECT_FLOAT_EQ(e.vx, 0);
  EXPECT_NEAR(e.x, 1000 - 3 * 60, 1e-3);
  EXPECT_NEAR(e.vy, 5.8f, 1e-4) << "still falling without a floor";
  Run(29);  // up to age 209
  EXPECT_EQ(e.mirrored, 0);
  Run(1);   // age 210
  EXPECT_EQ(e.mirrored, 1);
  Run(90);  // the next cycle stops the fall at age 300
  EXPECT_FLOAT_EQ(e.vy, 0);
  EXPECT_EQ(OpenGroups(), 1) << "behaviours open groups, only the shot step ends them";
}

TEST_F(EnemyBehaviour, WalkAndLeapCreepsLeapsAndFalls) {
  Enemy& e = Spawn(2, 1000, 1000);
  Run(1);
  EXPECT_FLOAT_EQ(e.vx, -0.5f);
  EXPECT_NEAR(e.vy, 0.17f, 1e-6) << "gravity every frame";
  Spawn(2, 1000, 1000, 180);
  Run(1);
  EXPECT_EQ(e.frame, 0);
  EXPECT_NEAR(e.vx, -6, 1e-5);
  EXPECT_NEAR(e.vy, -4.83f, 1e-5);
  Run(1);  // age 181: in the air
  EXPECT_EQ(e.frame, 4);
  EXPECT_NEAR(e.vx, 3 * cos(3.14159263 / 60 + 3.14159263) - 3, 1e-5);
  Spawn(2, 1000, 1000, 400);
  Run(1);
  EXPECT_EQ(e.mirrored, 1);
  EXPECT_FLOAT_EQ(e.vx, 0.5f);
  Spawn(2, 1000, 1000, 540);
  Run(1);
  EXPECT_EQ(e.frame, 4);
  EXPECT_NEAR(e.vx, 8, 1e-5);
  EXPECT_NEAR(e.vy, -4.83f, 1e-5);
}

TEST_F(EnemyBehaviour, PhantomJumpsNearHomeFadesFiresAndFadesOut) {
  SeedRandom(99);
  int r1 = RandomInt(10000), r2 = RandomInt(10000);
  SeedRandom(99);
  Enemy& e = Spawn(4, 3000, 1000);
  Run(1);
  EXPECT_EQ(e.fade_enabled, 1);
  EXPECT_FLOAT_EQ(e.x, 3000 + r1 * 400 / 10000 - 200);
  EXPECT_FLOAT_EQ(e.y, 1000 + r2 * 200 / 10000 - 100);
  EXPECT_EQ(e.alpha, 3);
  float x = e.x, y = e.y;
  Run(84);
  EXPECT_EQ(e.alpha, 255);
  Run(96);  // through age 180
  EXPECT_EQ(e.alpha, 255);
  EXPECT_EQ(OpenGroups(), 0);
  Run(60);  // age 240 fires
  EXPECT_EQ(OpenGroups(), 1);
  Run(204);  // through age 444
  EXPECT_EQ(e.alpha, 0);
  EXPECT_FLOAT_EQ(e.x, x) << "it never moves between jumps";
  EXPECT_FLOAT_EQ(e.y, y);
  Run(95);  // age 539
  EXPECT_EQ(e.alpha, -285);
  Run(1);   // age 540: the next jump
  EXPECT_EQ(e.alpha, 3);
}

TEST_F(EnemyBehaviour, StalkerFiresOnItsFirstUpdate) {
  Spawn(6, 1000, 1000);
  Run(1);
  EXPECT_EQ(OpenGroups(), 1);
  Run(119);
  EXPECT_EQ(OpenGroups(), 1);
  Run(1);
  EXPECT_EQ(OpenGroups(), 2);
}

TEST_F(EnemyBehaviour, UnknownBehaviourIsNeitherMovedNorAgedButIsDrawn) {
  Enemy& e = Spawn(12, 1000, 1000);
  e.vx = 5;
  enemy_images[0][0] = 77;
  Run(10);
  EXPECT_FLOAT_EQ(e.x, 1000);
  EXPECT_EQ(e.age, 0);
  DrawEnemies();
  auto draws = RecCallsOf("DrawImageRotated");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[4], 77);
}

// ---- floors and walls -------------------------------------------------------------

TEST_F(EnemyBehaviour, FallingEnemyLandsFortyFivePixelsAboveTheFloor) {
  AddSegment(0, 1000, 2000, 1000);
  Enemy& e = Spawn(2, 1000, 850, 0, 0);
  Run(120);
  EXPECT_FLOAT_EQ(e.y, 955);
  EXPECT_FLOAT_EQ(e.vy, 0);
  EXPECT_NEAR(e.x, 1000 - 0.5f * 120, 1e-3) << "creeps along the floor";
}

TEST_F(EnemyBehaviour, SlopedFloorIsFollowedAtTheProbesX) {
  AddSegment(0, 1000, 2000, 800);  // rising to the right
  Enemy& e = Spawn(2, 1000, 850, 0, 0);
  Run(60);
  EXPECT_NEAR(e.y, 1000 - 0.1f * (e.x + 0.5f) - 45, 0.2);
}

TEST_F(EnemyBehaviour, StandingEnemyIsNotSnappedAndTheFlagIgnoresFloors) {
  AddSegment(0, 1000, 2000, 1000);
  Enemy& still = Spawn(8, 1000, 960, 0, 0);  // vy stays 0
  Run(30);
  EXPECT_FLOAT_EQ(still.y, 960);
  Enemy& ghost = Spawn(2, 1000, 960, 0, 1);
  Run(30);
  EXPECT_GT(ghost.y, 1000) << "passes through the floor";
}

TEST_F(EnemyBehaviour, WallPushesOutToFortyEightPixelsOnTheSideOfTheCentre) {
  AddSegment(500, 1000, 500, 600);  // positive side is the left
  Enemy& right = Spawn(8, 540, 800, 0, 0);  // running left into it
  Run(10);
  EXPECT_FLOAT_EQ(right.x, 548 - 3);
  Enemy& left = Spawn(8, 460, 800, 90, 0);  // running right into it
  Run(10);
  EXPECT_FLOAT_EQ(left.x, 452 + 3);
}

// ---- drawing -------------------------------------------------------------------------

TEST_F(EnemyBehaviour, DrawnAtScreenPositionMirroredAndBlendedOnlyWhenFading) {
  enemy_images[2][3] = 41;
  enemy_images[0][0] = 40;
  Enemy& plain = enemies[1];
  plain = Enemy{};
  plain.active = 1;
  plain.x = 900;
  plain.y = 750;
  plain.mirrored = 1;
  Enemy& faded = Spawn(4, 1000, 800);
  faded.image_kind = 2;
  faded.frame = 3;
  faded.mirrored = 0;
  faded.fade_enabled = 1;
  faded.alpha = 120;
  DrawEnemies();
  auto draws = RecCallsOf("DrawImageRotated");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args, (std::vector<double>{100, 50, 1.0, 0.0, 40, 1, 1}));
  EXPECT_EQ(draws[0].blend_mode, 0);
  EXPECT_EQ(draws[1].args, (std::vector<double>{200, 100, 1.0, 0.0, 41, 1, 0}));
  EXPECT_EQ(draws[1].blend_mode, 1);
  EXPECT_EQ(draws[1].blend_param, 120);
  auto blends = RecCallsOf("SetBlendMode");
  ASSERT_FALSE(blends.empty());
  EXPECT_EQ(blends.back().args, (std::vector<double>{0, 0}));
}

}  // namespace
