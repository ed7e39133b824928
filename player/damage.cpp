#include "player/damage.h"

void CheckPlayerDeath() {}
void RunDeathSequence() {}
void DrawStatus() {}
