// The player's three shot slots: tap, release and charge shots.
#pragma once

struct TraceWriter;

struct PlayerShot {
  unsigned char active;
  unsigned char facing_right;
  int age;
  int power;
  int kind;  // 0 normal, 1 charge
  float x, y;
  float speed;
  float radius;
};
enum { PLAYER_SHOT_SLOTS = 3 };
extern PlayerShot player_shots[PLAYER_SHOT_SLOTS];

// A frame of shooting comes in two steps, with the charge's effects between
// them (UpdatePlayerShooting, app/main_loop.h): the charge counts while the
// shot button is held, then the shots are let go and moved.
// ChargePlayerShot returns false, doing nothing, while the player is down;
// FirePlayerShots is then not called either.
bool ChargePlayerShot();
void FirePlayerShots();
void FireShots();
void MoveShots();
void DrawPlayerShots();

void WriteShotTrace(TraceWriter* w);  // shots
