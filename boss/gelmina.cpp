#include "boss/boss.h"
#include "boss/patterns.h"

// Gelmina's fight arrives with the boss behaviours.
void ChooseGelminaAction(int) {}
void HomingShot(int) {}
void FastShot(int) {}
