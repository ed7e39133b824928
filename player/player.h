// The player character: record, movement, animation and pictures.
#pragma once

struct TraceWriter;

struct Player {
  int state;  // 0 killed, 1 dying, 2 active, 3 hurt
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
};
extern Player player;

enum PlayerPose { POSE_NORMAL = 0, POSE_HURT = 3, POSE_SHOOTING = 9 };

extern int img_run[6], img_dash[4], img_stop[2], img_run_shot[6], img_dash_shot[4];
extern int img_jump, img_jump_shot, img_shot, img_bullet, img_charge_bullet, img_damage;
extern int img_hp_unit, img_hp_box, img_face, img_special_icon;

void LoadPlayerImages();
void UpdatePlayer();
void DrawPlayer();

void WritePlayerTrace(TraceWriter* w);  // player
