#include "player/shots.h"

PlayerShot player_shots[PLAYER_SHOT_SLOTS];

void UpdatePlayerShooting() {}
void FireShots() {}
void MoveShots() {}
void DrawPlayerShots() {}
void WriteShotTrace(TraceWriter*) {}
