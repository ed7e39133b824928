#include "enemy/enemy_shots.h"

// Enemy shot groups arrive with the enemy behaviours; until then no enemy
// fires.
void UpdateEnemyShots() {}
