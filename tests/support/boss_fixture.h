// The boss tests' shared ground: a boss facing the player on an empty screen,
// the last stage's arena with both bosses, frames of an action as the fight
// runs it, the RandomInt values a seed gives, and the pattern and bullet
// records every boss test sets up, counts and checks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"

// No boss, no pattern, no sound request and no recorded call.
inline void ClearFight() {
  RecReset();
  memset(bosses, 0, sizeof bosses);
  memset(boss_patterns, 0, sizeof boss_patterns);
  memset(se_request, 0, sizeof se_request);
}

// Boss 0 at the middle of the screen, fighting, the player 200 px to its right
// on the same height.
inline void PlaceBossAndPlayer(int behaviour) {
  ClearFight();
  memset(&player, 0, sizeof player);
  player.scroll_x = 19800;
  player.scroll_y = 800;
  player.state = PLAYER_ACTIVE_2;
  player.x = 20320;
  player.y = 1040;
  BossRecord& b = bosses[0];
  b.x = 20120;
  b.y = 1040;
  b.radius = 40;
  b.state = BOSS_FIGHTING_1;
  b.hp = b.max_hp = 256;
  b.behaviour = behaviour;
}

// One frame of an action as the boss step runs it: sound requests cleared,
// the action, the move, the action timer. Returns what the action returned.
template <typename Action>
bool ActionFrame(Action action, int boss = 0) {
  memset(se_request, 0, sizeof se_request);
  BossRecord& b = bosses[boss];
  bool done = action(boss);
  b.x += b.vx;
  b.y += b.vy;
  b.action_timer += 1;
  return done;
}

// The chooser and the action clock of one boss step, without terrain,
// movement or collisions.
inline void ChooseAndTick(int boss) {
  boss_rows[bosses[boss].behaviour].chooser(boss);
  bosses[boss].action_timer += 1;
}

// The first `count` values RandomInt(n) gives after SeedRandom(seed); leaves
// the generator seeded again so the game draws the same values.
inline std::vector<int> DrawsAfterSeed(unsigned seed, int n, int count) {
  SeedRandom(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; i++) draws.push_back(RandomInt(n));
  SeedRandom(seed);
  return draws;
}

// ---- patterns and bullets ------------------------------------------------------

// A pattern record as StartPattern leaves it, to be run directly at `age`.
inline BossPattern& OpenPattern(int record, int owner, int kind, int age) {
  BossPattern& p = boss_patterns[record];
  memset(&p, 0, sizeof p);
  p.active = 1;
  p.owner = owner;
  p.kind = kind;
  p.age = age;
  return p;
}

// The pattern record the last frames started, released again so the next
// start takes the same record once more (nothing runs the engine in these
// tests). Returns its kind, or -1 when none was started.
inline int TakeStartedPattern(int* owner = nullptr) {
  for (BossPattern& p : boss_patterns)
    if (p.active) {
      int kind = p.kind;
      if (owner) *owner = p.owner;
      memset(&p, 0, sizeof p);
      return kind;
    }
  return -1;
}

// The record of the boss's running pattern of that kind, or -1.
inline int PatternOf(int owner, int kind) {
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++)
    if (boss_patterns[r].active && boss_patterns[r].owner == owner && boss_patterns[r].kind == kind)
      return r;
  return -1;
}

inline int ActivePatterns() {
  int n = 0;
  for (const BossPattern& p : boss_patterns) n += p.active;
  return n;
}

inline int ActiveBullets(int record) {
  int n = 0;
  for (const BossBullet& bullet : boss_patterns[record].bullets) n += bullet.active;
  return n;
}

// Runs `routine` on record 0 at every age from 0 to last_age (nothing moves
// the bullets) and returns the ages at which it fired. Every shot asks for the
// boss-shot sound, and nothing else does.
inline std::vector<int> FiringAges(PatternRoutine routine, int last_age) {
  BossPattern& p = boss_patterns[0];
  std::vector<int> ages;
  for (int age = 0; age <= last_age; age++) {
    p.age = age;
    memset(se_request, 0, sizeof se_request);
    int before = ActiveBullets(0);
    routine(0);
    int fired = ActiveBullets(0) - before;
    EXPECT_LE(fired, 1) << "age " << age;
    EXPECT_EQ(se_request[SE_BOSS_SHOT], fired) << "age " << age;
    if (fired) ages.push_back(age);
  }
  return ages;
}

// A bullet just fired from boss 0's centre.
inline void ExpectFiredFromBoss(const BossBullet& bullet, double angle, float speed, int damage) {
  EXPECT_NEAR(bullet.angle, angle, 1e-6);
  EXPECT_EQ(bullet.speed, speed);
  EXPECT_EQ(bullet.damage, damage);
  EXPECT_EQ(bullet.size, 1.0f);
  EXPECT_EQ(bullet.age, 0);
  EXPECT_EQ(bullet.x, bosses[0].x);
  EXPECT_EQ(bullet.y, bosses[0].y);
}

// A bullet just placed by a stage-4 pattern: standing still, marked to be set
// off later, of normal size and age 0.
inline void ExpectPlacedStill(const BossBullet& b, int damage) {
  EXPECT_TRUE(b.active);
  EXPECT_EQ(b.speed, 0.0f);
  EXPECT_EQ(b.size, 1.0f);
  EXPECT_EQ(b.damage, damage);
  EXPECT_EQ(b.phase, 1);
  EXPECT_EQ(b.age, 0);
}

// ---- the last stage's arena ----------------------------------------------------

// Both bosses fighting at their spawn points, the player to their left on the
// same level, the camera on the arena so nothing placed near the bosses leaves
// the screen band.
class Stage4Bosses : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFight();
    SeedRandom(kSeed);
    PlaceBoss(0, 20300, 3);
    PlaceBoss(1, 20200, 4);
    player.state = PLAYER_ACTIVE_2;
    player.hp = 100;
    player.x = 19950;
    player.y = 1241;
    player.scroll_x = 19840;
    player.scroll_y = 940;
  }

  static void PlaceBoss(int i, float x, int behaviour) {
    BossRecord& b = bosses[i];
    b.x = b.spawn_x = x;
    b.y = b.spawn_y = 1241;
    b.state = BOSS_FIGHTING_1;
    b.radius = 40;
    b.hp = b.max_hp = 448;
    b.behaviour = behaviour;
    b.can_be_hit = 1;
  }

  // The draws RandomInt(5) gives from the fixture's seed on.
  static std::vector<int> Draws(int n) { return DrawsAfterSeed(kSeed, 5, n); }

  static const unsigned kSeed = 2026;
};
