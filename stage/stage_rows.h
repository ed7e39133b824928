// One row per stage: everything that differs from one stage to the next.
#pragma once

#include "assets/catalogue.h"
#include "boss/boss.h"
#include "core/phase.h"

// Where play (re)starts: the player, the camera (at the player minus
// (200, 300)) and the bosses' spawn points.
struct StartPoint {
  float player_x, player_y;
  float camera_x, camera_y;
  float boss0_x, boss0_y;
  bool second_boss;  // boss 1's spawn point is written on stages 1 and 4 only (kept: second-boss-spawn)
  float boss1_x, boss1_y;
};

struct StageRow {
  int number;                      // 1..STAGE_COUNT: the folder, map and background files
  PictureList enemy_sets;          // the enemies' pictures, in loading order
  bool report_missing_first_half;  // a missing first background half shows the load error
  StartPoint start;                // play from the stage start
  StartPoint checkpoint;           // play from the checkpoint
  float checkpoint_x;              // play passes the checkpoint at this player x
  float boss_gate_x;               // and the boss entrance begins at this one
  float restart_x;                 // a death from this x on restarts at the checkpoint
  BossKind bosses[BOSS_RECORDS];   // by record; BOSS_NONE leaves a record empty
  int music_loop_ms;               // stored for the stage music, which loops whole (kept: music-loops-from-start)
};

extern const StageRow stage_rows[STAGE_COUNT];
