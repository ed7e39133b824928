#include "boss/patterns.h"

BossPattern boss_patterns[BOSS_PATTERN_SLOTS];

void UpdatePatterns() {}
