#include "boss/boss.h"
#include "boss/patterns.h"

// Vaunra's fight arrives with the boss behaviours.
void ChooseVaunraAction(int) {}
void AcceleratingVolley(int) {}
