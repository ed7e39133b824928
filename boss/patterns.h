// Boss shot patterns and their bullets.
#pragma once

struct BossBullet {
  unsigned char active;
  int age;
  int phase;
  float x, y;
  float angle;
  float speed;
  float size;
  int damage;
};

enum { BOSS_PATTERN_SLOTS = 4, BOSS_BULLET_SLOTS = 100 };

struct BossPattern {
  unsigned char active;
  int kind;
  int age;
  int owner;
  BossBullet bullets[BOSS_BULLET_SLOTS];
};
extern BossPattern boss_patterns[BOSS_PATTERN_SLOTS];

void UpdatePatterns();
