// Ordinary enemies: placements read from the stage's file, live records, and
// their per-frame world step and drawing.
#pragma once

struct TraceWriter;

struct EnemyPlacement {
  float x, y, radius;
  unsigned char ignores_terrain;
  int hp;
  int image_kind;
  int behaviour;
  int spare;
  int shot_pattern;
};

struct Enemy {
  unsigned char active;
  float home_x, home_y;
  float x, y;
  float vx, vy;
  float radius;
  unsigned char mirrored;
  unsigned char ignores_terrain;
  int hp;
  int image_kind;
  int behaviour;
  int age;
  float heading, speed;
  int frame;
  int alpha;
  int fade_enabled;
  int spare;
  int shot_pattern;
};

// The map tool checks the placements against these (tools/game_facts.py).
enum { ENEMY_SLOTS = 256, ENEMY_PLACEMENT_ROWS = 256, ENEMY_IMAGE_SETS = 3,
       ENEMY_IMAGE_FRAMES = 5 };
extern Enemy enemies[ENEMY_SLOTS];
extern EnemyPlacement enemy_placements[ENEMY_PLACEMENT_ROWS];
extern int enemy_images[ENEMY_IMAGE_SETS][ENEMY_IMAGE_FRAMES];
extern int enemy_bullet_image;

void ReadEnemyPlacements();
void SpawnEnemiesFromPlacements();
int FindFreeEnemySlot();

void UpdateEnemyWorld();  // behaviours, terrain, moves, hits, removal
void UpdateEnemies();     // behaviour, terrain and move of every live enemy
void DrawEnemies();

// Behaviour routines, one per `behaviour` number, each given the enemy's slot.
enum { ENEMY_BEHAVIOURS = 12 };
typedef void (*EnemyBehaviour)(int slot);
extern const EnemyBehaviour behaviour_table[ENEMY_BEHAVIOURS];

// The hits of a frame, in the order the world step runs them.
void EnemyBodyHits();     // an enemy touching the player
void PlayerShotHits();    // the player's shots spending their power on enemies
void EnemyShotHits();     // enemy shots reaching the player
void BurstParticleHits(); // the special attack's particles
void RemoveDeadEnemies(); // below 0 hit points: death marker and sound

void WriteEnemyTrace(TraceWriter* w);  // enemies
