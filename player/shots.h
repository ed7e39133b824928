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

void UpdatePlayerShooting();
void FireShots();
void MoveShots();
void DrawPlayerShots();

void WriteShotTrace(TraceWriter* w);  // shots
