#include "enemy/enemy.h"

Enemy enemies[ENEMY_SLOTS];
EnemyPlacement enemy_placements[ENEMY_PLACEMENT_ROWS];
int enemy_images[ENEMY_IMAGE_SETS][ENEMY_IMAGE_FRAMES];
int enemy_bullet_image;

void ReadEnemyPlacements() {}
void SpawnEnemiesFromPlacements() {}
int FindFreeEnemySlot() { return -1; }
void UpdateEnemyWorld() {}
void DrawEnemies() {}
void WriteEnemyTrace(TraceWriter*) {}
