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

void StartPattern(int boss, int kind);
void UpdatePatterns();  // fire and move
void DrawBossBullets();
void CheckBulletsOnPlayer();

// Shared by the pattern routines (each takes a pattern record index).
int FindFreeBullet(int record);
bool PlayerIsRightOf(int boss);
float AngleToPlayer(int boss);
// atan2 from the point (x, y) toward the player's centre.
float AngleFromPointToPlayer(float x, float y);
// Fires into the record's first free slot: active, age 0, the given place,
// heading, speed and damage, size 1.0; `phase` is left as it stands. Returns
// the bullet, or null when all slots are in use (nothing is fired then).
BossBullet* FireBullet(int record, float x, float y, float angle, float speed, int damage);

enum PatternKind {
  PATTERN_AIMED_SHOT, PATTERN_SCATTER_SHOTS, PATTERN_HOMING_SHOT, PATTERN_FAST_SHOT,
  PATTERN_KNIFE_WALL, PATTERN_ACCELERATING_VOLLEY, PATTERN_ENCIRCLE, PATTERN_KINDS
};
// The routines fire their pattern's bullets and steer them; each boss's row
// (boss_rows, boss/boss.h) names those of its patterns.
typedef void (*PatternRoutine)(int record);
void AimedShot(int record);           // stage 3
void ScatterShots(int record);        // stage 1
void HomingShot(int record);          // stage 2
void FastShot(int record);            // stage 2
void KnifeWall(int record);           // stage 3
void AcceleratingVolley(int record);  // stage 4, first boss
void Encircle(int record);            // stage 4, second boss
