// Shared set-up for the boss behaviour tests: one boss facing the player on
// an empty screen, a frame of an action as the fight runs it, and the RandomInt
// values a seed is going to give.
#pragma once

#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"

// Boss 0 at the middle of the screen, fighting, the player 200 px to its right
// on the same height.
inline void PlaceBossAndPlayer(int behaviour) {
  RecReset();
  memset(bosses, 0, sizeof bosses);
  memset(boss_patterns, 0, sizeof boss_patterns);
  memset(&player, 0, sizeof player);
  memset(se_request, 0, sizeof se_request);
  player.scroll_x = 19800;
  player.scroll_y = 800;
  player.state = PLAYER_ACTIVE_2;
  player.x = 20320;
  player.y = 1040;
  BossRecord& b = bosses[0];
  b.x = 20120;
  b.y = 1040;
  b.radius = 40;
  b.state = 1;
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

// The first `count` values RandomInt(n) gives after SeedRandom(seed); leaves
// the generator seeded again so the game draws the same values.
inline std::vector<int> DrawsAfterSeed(unsigned seed, int n, int count) {
  SeedRandom(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; i++) draws.push_back(RandomInt(n));
  SeedRandom(seed);
  return draws;
}

// The pattern records the last frames started, released again so the next
// start takes record 0 once more (nothing runs the engine in these tests).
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

// Makes record r a running pattern of `kind` owned by boss 0, at `age`.
inline BossPattern& RunningPattern(int r, int kind, int age) {
  BossPattern& p = boss_patterns[r];
  p.active = 1;
  p.kind = kind;
  p.owner = 0;
  p.age = age;
  return p;
}

inline int ActiveBullets(const BossPattern& p) {
  int n = 0;
  for (const BossBullet& bullet : p.bullets) n += bullet.active;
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
    int before = ActiveBullets(p);
    routine(0);
    int fired = ActiveBullets(p) - before;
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
