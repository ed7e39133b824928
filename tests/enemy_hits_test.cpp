// Enemy shots and every hit involving an enemy: bodies, the player's shots
// spending their power, enemy shots, the special attack's particles, deaths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "player/shots.h"
#include "support/world_fixture.h"

namespace {

// Each test starts from the world as the program starts it, then places the player, enemies and
// shots by hand and calls one hit or shot step directly, so each rule is checked on its own.
class EnemyHits : public ::testing::Test {
 protected:
  // From the world as the program starts it (world_fixture.h).
  void SetUp() override {
    PlacePlayer(1000, 1000, 700, 700);
    player.hp = 20;
    enemy_bullet_image = 55;
  }

  // Behaviour 12 has no routine, so a placed enemy neither moves nor ages when a whole world step
  // runs over it.
  static Enemy& Place(int slot, float x, float y, float radius, int hp) {
    Enemy& e = enemies[slot];
    e = Enemy{};
    e.active = 1;
    e.x = x;
    e.y = y;
    e.radius = radius;
    e.hp = hp;
    e.behaviour = 12;  // stands still
    return e;
  }

  static PlayerShot& Shoot(int slot, float x, float y, int power, float radius = 10) {
    PlayerShot& s = player_shots[slot];
    s = PlayerShot{};
    s.active = 1;
    s.x = x;
    s.y = y;
    s.power = power;
    s.radius = radius;
    return s;
  }

  // A group of the given enemy with one shot already in flight.
  static EnemyShot& FlyingShot(int owner, float x, float y, float angle = 0) {
    // Each call may open a new group for the same owner, so the loop looks for the group of this
    // owner whose first shot is still unused.
    OpenEnemyShotGroup(owner);
    for (EnemyShotGroup& g : enemy_shot_groups) {
      if (!g.active || g.owner != owner || g.shots[0].active) continue;
      g.age = 5;  // long past firing
      // The shot moves 10 pixels a frame (730 becomes 740 at angle 0), the 1 is added to the
      // player's 50 in the hit test, and each landing shot takes 2 hit points (20 drops to 16
      // after two).
      g.shots[0] = EnemyShot{1, x, y, angle, 10, 1, 2};
      return g.shots[0];
    }
    ADD_FAILURE() << "no group opened";
    return enemy_shot_groups[0].shots[0];
  }

  static int OpenGroups() {
    int n = 0;
    for (const EnemyShotGroup& g : enemy_shot_groups) n += g.active;
    return n;
  }
};

// ---- bodies ------------------------------------------------------------------------

TEST_F(EnemyHits, OneBodyHurtsThePlayerPerFrameAndPushesAway) {
  // Two enemies touch, yet hp drops by 3 only once, and the push comes from slot 0, which lies to
  // the right.
  Place(0, 1060, 1000, 20, 5);  // 60 < 20 + 50, to the right
  Place(1, 950, 1000, 20, 5);   // also touching, to the left
  EnemyBodyHits();
  EXPECT_EQ(player.hp, 17);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(player.pose, POSE_HURT);
  EXPECT_FLOAT_EQ(player.vx, -3.0f) << "pushed away from the first enemy";
  EXPECT_EQ(se_request[SE_PLAYER_DAMAGE], 1);
  // The first hit left the player hurt, which blocks every later body hit.
  EnemyBodyHits();
  EXPECT_EQ(player.hp, 17) << "a hurt player takes no body hits";
}

// Both enemies lie exactly 70 away; contact needs strictly less than the radius sum.
TEST_F(EnemyHits, BodyTouchingOnlyAtTheRimDoesNotHurt) {
  Place(0, 1070, 1000, 20, 5);  // exactly 20 + 50 away
  Place(1, 1000, 930, 20, 5);
  EnemyBodyHits();
  EXPECT_EQ(player.hp, 20);
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
  EXPECT_EQ(se_request[SE_PLAYER_DAMAGE], 0);
  // At 69.99 to the left the hit lands, and the push is to the right.
  Place(2, 930.01f, 1000, 20, 5);
  EnemyBodyHits();
  EXPECT_FLOAT_EQ(player.vx, 3.0f);
}

// ---- the player's shots -----------------------------------------------------------------

TEST_F(EnemyHits, ChargeShotKillsAWeakEnemyAndDiesInsideTheNext) {
  // The shot spends its power slot by slot: 25 minus weak's 10 leaves 15, weak drops to -15; 15
  // minus strong's 20 leaves strong at 5 and the shot at -5, which ends it.
  Enemy& weak = Place(0, 2000, 1000, 30, 10);
  Enemy& strong = Place(1, 2010, 1000, 30, 20);
  PlayerShot& shot = Shoot(2, 2005, 1000, 25, 40);
  PlayerShotHits();
  EXPECT_EQ(weak.hp, -15);
  EXPECT_EQ(strong.hp, 5);
  EXPECT_EQ(shot.power, -5);
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 1);
  RemoveDeadEnemies();
  EXPECT_EQ(weak.active, 0);
  EXPECT_EQ(strong.active, 1);
}

// Radius 30 at 1990 reaches a (10 away) but not b (110 away).
TEST_F(EnemyHits, ChargeShotPassesThroughWeakEnemiesOverSeveralFrames) {
  Enemy& a = Place(0, 2000, 1000, 20, 3);
  Enemy& b = Place(1, 2100, 1000, 20, 4);
  PlayerShot& shot = Shoot(0, 1990, 1000, 25, 30);
  UpdateEnemyWorld();
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(shot.power, 22);
  // Moving the shot onto b stands in for its flight; 22 minus b's 4 leaves 18.
  shot.x = 2095;
  UpdateEnemyWorld();
  EXPECT_EQ(b.active, 0);
  EXPECT_EQ(shot.power, 18);
  EXPECT_EQ(shot.active, 1) << "flies on with what is left";
}

TEST_F(EnemyHits, ShotOfExactlyTheEnemysHitPointsLeavesBothAtZero) {
  Enemy& e = Place(0, 2000, 1000, 20, 2);
  PlayerShot& shot = Shoot(1, 2000, 1000, 2);
  PlayerShotHits();
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(shot.power, 0);
  // A shot at exactly zero power stays active; only a negative one ended in the charge shot test.
  EXPECT_EQ(shot.active, 1);
  RemoveDeadEnemies();
  EXPECT_EQ(e.active, 1) << "0 hit points is still alive";
  se_request[SE_ENEMY_DAMAGE] = 0;
  // With the enemy at 0 hit points nothing is taken, but the damage sound is still requested.
  PlayerShotHits();  // still overlapping: nothing taken, the sound again
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 1);
}

// 30 apart equals 20 plus 10, so the touch at the rim misses.
TEST_F(EnemyHits, ShotMissesAtTheRim) {
  Enemy& e = Place(0, 2000, 1000, 20, 5);
  PlayerShot& shot = Shoot(0, 2030, 1000, 1, 10);
  PlayerShotHits();
  EXPECT_EQ(e.hp, 5);
  EXPECT_EQ(shot.power, 1);
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 0);
}

// ---- enemy shots ---------------------------------------------------------------------

TEST_F(EnemyHits, EveryEnemyShotTouchingThePlayerLands) {
  // The owners stand far away so only their shots can touch the player.
  Place(0, 3000, 3000, 20, 5);
  Place(1, 3000, 3000, 20, 5);
  EnemyShot& a = FlyingShot(0, 1040, 1000);
  EnemyShot& b = FlyingShot(1, 980, 1010);
  EnemyShot& far = FlyingShot(1, 1051, 1000);  // 51 is not < 1 + 50
  int pose = player.pose;
  EnemyShotHits();
  EXPECT_EQ(player.hp, 16);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(b.active, 0);
  EXPECT_EQ(far.active, 1);
  // Unlike a body hit, a landing enemy shot leaves the pose as it was.
  EXPECT_FLOAT_EQ(player.vx, 3.0f) << "the last shot, to the left, pushes right";
  EXPECT_EQ(player.pose, pose);
  EXPECT_EQ(se_request[SE_PLAYER_DAMAGE], 1);
}

// Shots are not spent on a hurt player; they fly on.
TEST_F(EnemyHits, EnemyShotsPassAHurtPlayer) {
  Place(0, 3000, 3000, 20, 5);
  EnemyShot& shot = FlyingShot(0, 1000, 1000);
  player.state = PLAYER_HURT_3;
  EnemyShotHits();
  EXPECT_EQ(player.hp, 20);
  EXPECT_EQ(shot.active, 1);
}

// ---- the special attack's particles ------------------------------------------------------

TEST_F(EnemyHits, BurstParticleHurtsEveryEnemyItTouchesThenIsSpent) {
  // a and b are 15 from the particle, c is 85; each touched enemy loses 2.
  Enemy& a = Place(0, 5000, 1000, 20, 5);
  Enemy& b = Place(1, 5030, 1000, 20, 5);
  Enemy& c = Place(2, 5100, 1000, 20, 5);
  Effect& particle = effects[7];
  particle.active = 1;
  particle.kind = EFFECT_BURST;
  particle.x = 5015;
  particle.y = 1000;
  Effect& glow = effects[8];
  glow = particle;
  glow.kind = EFFECT_CHARGED_GLOW;
  BurstParticleHits();
  EXPECT_EQ(a.hp, 3);
  EXPECT_EQ(b.hp, 3);
  EXPECT_EQ(c.hp, 5);
  EXPECT_EQ(particle.active, 0);
  EXPECT_EQ(glow.active, 1) << "only burst particles hit";
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 1);
}

// ---- deaths ---------------------------------------------------------------------------

TEST_F(EnemyHits, DeathLeavesAMarkerAndTheSound) {
  // Only negative hit points remove an enemy; the marker takes the first free slot at the enemy's
  // position.
  Place(3, 4000, 900, 20, -1);
  Place(4, 4100, 900, 20, 0);
  RemoveDeadEnemies();
  EXPECT_EQ(enemies[3].active, 0);
  EXPECT_EQ(enemies[4].active, 1);
  EXPECT_EQ(death_markers[0].active, 1);
  EXPECT_FLOAT_EQ(death_markers[0].x, 4000);
  EXPECT_FLOAT_EQ(death_markers[0].y, 900);
  EXPECT_EQ(death_markers[1].active, 0);
  EXPECT_EQ(se_request[SE_ENEMY_DEATH], 1);
}

TEST_F(EnemyHits, KillInTheWorldStepRequestsDamageAndDeath) {
  Place(0, 2000, 1000, 20, 1);
  Shoot(0, 2000, 1000, 2);
  UpdateEnemyWorld();
  EXPECT_EQ(enemies[0].active, 0);
  EXPECT_EQ(se_request[SE_ENEMY_DAMAGE], 1);
  EXPECT_EQ(se_request[SE_ENEMY_DEATH], 1);
  EXPECT_EQ(death_markers[0].active, 1);
}

// ---- shot groups -----------------------------------------------------------------------

TEST_F(EnemyHits, GroupFiresOneAimedShotThatFliesAndIsDrawn) {
  // The player is 300 right and 400 below, so the aimed direction is (0.6, 0.8) and a 10-pixel
  // step is (6, 8).
  Enemy& e = Place(5, 1000, 500, 20, 5);
  e.shot_pattern = 0;
  player.x = 1300;
  player.y = 900;  // 3-4-5 from the enemy
  player.scroll_x = 800;
  player.scroll_y = 300;
  OpenEnemyShotGroup(5);
  EnemyShotGroup& g = enemy_shot_groups[0];
  ASSERT_EQ(g.active, 1);
  EXPECT_EQ(g.owner, 5);
  UpdateEnemyShots();
  DrawEnemyShots();
  EnemyShot& s = g.shots[0];
  ASSERT_EQ(s.active, 1);
  EXPECT_NEAR(s.x, 1006, 1e-3);
  EXPECT_NEAR(s.y, 508, 1e-3);
  EXPECT_NEAR(s.angle, atan2(400.0, 300.0), 1e-6);
  EXPECT_EQ(s.damage, 2);
  EXPECT_EQ(g.age, 1);
  // The angle was fixed when the group fired; moving the player must not add or turn a shot.
  player.x = 0;  // aimed once only
  UpdateEnemyShots();
  DrawEnemyShots();
  EXPECT_EQ(g.shots[1].active, 0);
  EXPECT_NEAR(s.x, 1012, 1e-3);
  auto draws = RecCallsOf("DrawImageRotated");
  ASSERT_EQ(draws.size(), 2u);
  // Shots are drawn at the world position minus the scroll: 1012 - 800 and 516 - 300.
  EXPECT_NEAR(draws[1].args[0], 1012 - 800, 1e-3);
  EXPECT_NEAR(draws[1].args[1], 516 - 300, 1e-3);
  EXPECT_EQ(draws[1].args[2], 1.0);
  EXPECT_NEAR(draws[1].args[3], s.angle, 1e-6);
  EXPECT_EQ(draws[1].args[4], 55);
  EXPECT_EQ(draws[1].smooth, 1);
  // Smoothing is on for the shot draw and switched off again afterwards.
  EXPECT_EQ(RecCallsOf("SetSmoothScaling").back().args[0], 0);
}

// With scroll at 0, a shot reaching x 740 is kept and one reaching 740.5 is removed.
TEST_F(EnemyHits, ShotOnTheScreenAreasEdgeStaysAndBeyondIsGone) {
  Place(0, 3000, 3000, 20, 5);
  Place(1, 3000, 3000, 20, 5);
  player.scroll_x = 0;
  player.scroll_y = 0;
  EnemyShot& edge = FlyingShot(0, 730, 200);
  EnemyShot& beyond = FlyingShot(1, 730.5f, 200);
  UpdateEnemyShots();
  EXPECT_EQ(edge.active, 1);
  EXPECT_FLOAT_EQ(edge.x, 740);
  EXPECT_EQ(beyond.active, 0);
  EXPECT_EQ(enemy_shot_groups[0].active, 1);
  EXPECT_EQ(enemy_shot_groups[1].active, 0) << "no shot left: the group ends";
  // On the next step the kept shot passes 750 and leaves too, so both groups end.
  UpdateEnemyShots();
  EXPECT_EQ(OpenGroups(), 0);
}

TEST_F(EnemyHits, KillingTheShooterEndsItsShotAtOnce) {
  Place(0, 1300, 1000, 20, 1);
  EnemyShot& shot = FlyingShot(0, 900, 1000, 3.14159263f);
  player.x = 5000;
  Shoot(0, 1300, 1000, 5);
  UpdateEnemyWorld();
  ASSERT_EQ(enemies[0].active, 0);
  // Calls are cleared so the check below sees only what the shot step draws.
  RecClearCalls();
  UpdateEnemyShots();
  EXPECT_EQ(enemy_shot_groups[0].active, 0);
  EXPECT_TRUE(RecCallsOf("DrawImageRotated").empty());
  // The player is moved onto the shot to show a closed group's shot no longer hits.
  player.x = shot.x;
  player.y = shot.y;
  EnemyShotHits();
  EXPECT_EQ(player.hp, 20) << "the shot of a closed group hurts no one";
}

// Ten groups are the limit; the eleventh open request gets none.
TEST_F(EnemyHits, EleventhShooterFiresNothingWhileTenGroupsRun) {
  for (int i = 0; i < 11; i++) Place(i, 1000 + 10 * i, 1000, 20, 5);
  for (int i = 0; i < 11; i++) OpenEnemyShotGroup(i);
  EXPECT_EQ(OpenGroups(), 10);
  for (const EnemyShotGroup& g : enemy_shot_groups) EXPECT_NE(g.owner, 10);
}

TEST_F(EnemyHits, ReopenedGroupStartsClean) {
  Place(0, 1000, 1000, 20, 5);
  Place(1, 1100, 1000, 20, 5);
  EnemyShotGroup& g = enemy_shot_groups[0];
  // Group 0 is free but holds a stale active shot; opening reuses the first free group and clears
  // every shot in it.
  g.shots[500].active = 1;  // left over from an earlier group
  OpenEnemyShotGroup(1);
  EXPECT_EQ(g.owner, 1);
  EXPECT_EQ(g.shots[500].active, 0);
}

// Patterns 3 and 4000 both open a group, and one shot step closes each with no shot fired.
TEST_F(EnemyHits, PatternWithoutARoutineFiresNothingAndEnds) {
  Enemy& e = Place(0, 1000, 1000, 20, 5);
  e.shot_pattern = 3;
  OpenEnemyShotGroup(0);
  e.shot_pattern = 4000;
  OpenEnemyShotGroup(0);
  UpdateEnemyShots();
  EXPECT_EQ(OpenGroups(), 0);
}

}  // namespace
