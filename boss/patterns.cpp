#include "boss/patterns.h"

BossPattern boss_patterns[BOSS_PATTERN_SLOTS];

void UpdatePatterns() {}

const PatternRoutine pattern_routines[PATTERN_KINDS] = {
    AimedShot, ScatterShots, HomingShot, FastShot, KnifeWall, AcceleratingVolley, Encircle};
void StartPattern(int, int) {}
void CheckBulletsOnPlayer() {}
int FindFreeBullet(int) { return -1; }
bool PlayerIsRightOf(int) { return false; }
float AngleToPlayer(int) { return 0; }
