// The last stage's arena for the boss tests: both bosses fighting at their
// spawn points, the player to their left on the same level, the camera on the
// arena so nothing placed near the bosses leaves the screen band.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"

class Stage4Bosses : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    SeedRandom(kSeed);
    memset(bosses, 0, sizeof bosses);
    memset(boss_patterns, 0, sizeof boss_patterns);
    memset(se_request, 0, sizeof se_request);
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
    b.state = 1;
    b.radius = 40;
    b.hp = b.max_hp = 448;
    b.behaviour = behaviour;
    b.can_be_hit = 1;
  }

  // The chooser and the action clock of one boss step, without terrain,
  // movement or collisions.
  static void ChooseAndTick(int i) {
    boss_choosers[bosses[i].behaviour](i);
    bosses[i].action_timer += 1;
  }

  // The draws RandomInt(5) gives from the fixture's seed on.
  static std::vector<int> Draws(int n) {
    SeedRandom(kSeed);
    std::vector<int> out;
    for (int i = 0; i < n; i++) out.push_back(RandomInt(5));
    SeedRandom(kSeed);
    return out;
  }

  // A pattern record as StartPattern leaves it, run directly at `age`.
  static void OpenPattern(int record, int owner, int kind, int age) {
    BossPattern& p = boss_patterns[record];
    memset(&p, 0, sizeof p);
    p.active = 1;
    p.owner = owner;
    p.kind = kind;
    p.age = age;
  }

  // The record of the boss's running pattern of that kind, or -1.
  static int PatternOf(int owner, int kind) {
    for (int r = 0; r < BOSS_PATTERN_SLOTS; r++)
      if (boss_patterns[r].active && boss_patterns[r].owner == owner && boss_patterns[r].kind == kind)
        return r;
    return -1;
  }

  static int ActiveBullets(int record) {
    int n = 0;
    for (const BossBullet& b : boss_patterns[record].bullets) n += b.active;
    return n;
  }

  static int ActivePatterns() {
    int n = 0;
    for (const BossPattern& p : boss_patterns) n += p.active;
    return n;
  }

  // A bullet just placed by a stage-4 pattern: standing still, marked to be
  // set off later, of normal size and age 0.
  static void ExpectPlacedStill(const BossBullet& b, int damage) {
    EXPECT_TRUE(b.active);
    EXPECT_EQ(b.speed, 0.0f);
    EXPECT_EQ(b.size, 1.0f);
    EXPECT_EQ(b.damage, damage);
    EXPECT_EQ(b.phase, 1);
    EXPECT_EQ(b.age, 0);
  }

  static const unsigned kSeed = 2026;
};
