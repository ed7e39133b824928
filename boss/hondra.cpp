#include "boss/boss.h"
#include "boss/patterns.h"

// Hondra's fight arrives with the boss behaviours.
void ChooseHondraAction(int) {}
void ScatterShots(int) {}
