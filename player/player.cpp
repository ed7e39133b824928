#include "player/player.h"

Player player;
int img_run[6], img_dash[4], img_stop[2], img_run_shot[6], img_dash_shot[4];
int img_jump, img_jump_shot, img_shot, img_bullet, img_charge_bullet, img_damage;
int img_hp_unit, img_hp_box, img_face, img_special_icon;

void LoadPlayerImages() {}
void UpdatePlayer() {}
void DrawPlayer() {}
void WritePlayerTrace(TraceWriter*) {}
