#include "boss/boss.h"
#include "boss/patterns.h"

// Dolcet's fight arrives with the boss behaviours.
void ChooseDolcetAction(int) {}
void AimedShot(int) {}
void KnifeWall(int) {}
