#include "boss/boss.h"
#include "boss/patterns.h"

// Sceline's fight arrives with the boss behaviours.
void ChooseScelineAction(int) {}
void Encircle(int) {}
