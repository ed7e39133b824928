// The player character: record, movement, animation and pictures.
#pragma once

struct TraceWriter;

// Ordered: below PLAYER_ACTIVE_2 the player is out of play.
enum PlayerState : int {
  PLAYER_KILLED_0 = 0,
  PLAYER_DYING_1 = 1,
  PLAYER_ACTIVE_2 = 2,
  PLAYER_HURT_3 = 3,
};

struct Player {
  PlayerState state;
  unsigned char facing_right;
  int anim_frame;
  int jump_count;
  int hp;
  int tap_timer;
  int prev_right_count, prev_left_count, prev_jump_count;
  int timer;
  float scroll_x, scroll_y;
  float x, y;
  float vx, vy;
  unsigned char dash_right, dash_left;
  int pose;  // 0 normal, 3 hurt, 9 shooting
  int charge;
  int lives;
  int special_stock;
  // Where the body stood on a floor last, for the invincible assist's pit
  // falls. Kept whether or not the assist is on, so it may be turned on at
  // any time; it does not change play.
  float ground_x, ground_y;
};
extern Player player;

enum PlayerPose { POSE_NORMAL = 0, POSE_HURT = 3, POSE_SHOOTING = 9 };

extern int img_run[6], img_dash[4], img_stop[2], img_run_shot[6], img_dash_shot[4];
extern int img_jump, img_jump_shot, img_shot, img_bullet, img_charge_bullet, img_damage;
extern int img_hp_unit, img_hp_box, img_face, img_special_icon;

void LoadPlayerImages();
void UpdatePlayer();
// On the ground, no jump running, the feet on a floor line within 12 px of
// standing height: what the searches of tests and tools wait for.
bool PlayerStandsOnFloor();
void DrawPlayer();

void WritePlayerTrace(TraceWriter* w);  // player
