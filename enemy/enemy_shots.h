// Shots fired by ordinary enemies: a small pool of shot groups, each opened by
// one enemy and run by its pattern.
#pragma once

struct TraceWriter;

struct EnemyShot {
  unsigned char active;
  float x, y;
  float angle;  // direction of flight, also the drawing rotation
  float speed;
  float size;   // drawing scale, also widens the hit circle
  int damage;
};

enum { ENEMY_SHOT_GROUPS = 10, ENEMY_SHOTS_PER_GROUP = 1000, ENEMY_SHOT_PATTERNS = 10 };

struct EnemyShotGroup {
  unsigned char active;
  int pattern;
  int age;
  int owner;  // slot in enemies
  EnemyShot shots[ENEMY_SHOTS_PER_GROUP];
};
extern EnemyShotGroup enemy_shot_groups[ENEMY_SHOT_GROUPS];

typedef void (*EnemyShotPattern)(int group);
extern const EnemyShotPattern pattern_table[ENEMY_SHOT_PATTERNS];

void OpenEnemyShotGroup(int enemy_slot);
void UpdateEnemyShots();  // fire and move
void DrawEnemyShots();
void FireAimedShot(int group);
float AimAtPlayer(int group);

void WriteEnemyShotTrace(TraceWriter* w);  // enemy_shots
