#include "stage/stage_start.h"

#include <cstring>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/phase.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "player/player.h"

// Where play (re)starts. The camera starts at the player minus (200, 300).
struct StartPoint {
  float player_x, player_y;
  float camera_x, camera_y;
  float boss0_x, boss0_y;
  bool second_boss;  // boss 1's spawn point is written on stages 1 and 4 only
  float boss1_x, boss1_y;
};

static const StartPoint stage_starts[4] = {
    // player         camera        boss 0         second  boss 1
    {200, 1215, 0, 915, 20300, 1110, true, 20200, 1110},
    {200, 1185, 0, 885, 20300, 1245, false, 0, 0},
    {200, 1180, 0, 880, 20300, 1230, false, 0, 0},
    {200, 370, 0, 70, 20300, 1241, true, 20200, 1241},
};
// The stage-1 checkpoint puts the first boss at y 1041, not 1110.
static const StartPoint checkpoint_starts[4] = {
    {19300, 1110, 19100, 810, 20300, 1041, true, 20200, 1110},
    {19200, 1245, 19000, 945, 20300, 1245, false, 0, 0},
    {19100, 1230, 18900, 930, 20300, 1230, false, 0, 0},
    {18700, 1241, 18500, 941, 20300, 1241, true, 20200, 1241},
};

// The stage music loops back to this point, in milliseconds.
static const int kStageMusicLoopMs = 28583;

// Lives, state, velocity and charge carry over; everything of the stage that
// moves comes back to its start, every enemy of the file included.
static void StartPlay(const StartPoint& start) {
  memset(enemies, 0, sizeof enemies);
  memset(enemy_placements, 0, sizeof enemy_placements);
  memset(boss_patterns, 0, sizeof boss_patterns);
  player.x = start.player_x;
  player.y = start.player_y;
  player.hp = 128;
  player.special_stock = 3;
  state_timer = 0;
  player.scroll_x = start.camera_x;
  player.scroll_y = start.camera_y;
  bosses[0].spawn_x = start.boss0_x;
  bosses[0].spawn_y = start.boss0_y;
  if (start.second_boss) {
    bosses[1].spawn_x = start.boss1_x;
    bosses[1].spawn_y = start.boss1_y;
  }
  music.loop_ms_stage = kStageMusicLoopMs;
  ReadEnemyPlacements();
  SpawnEnemiesFromPlacements();
  fade_level = 255;
  SetDrawBrightness(255, 255, 255);
}

void SetUpStageStart1() { StartPlay(stage_starts[0]); }
void SetUpStageStart2() { StartPlay(stage_starts[1]); }
void SetUpStageStart3() { StartPlay(stage_starts[2]); }
void SetUpStageStart4() { StartPlay(stage_starts[3]); }
void SetUpCheckpointStart1() { StartPlay(checkpoint_starts[0]); }
void SetUpCheckpointStart2() { StartPlay(checkpoint_starts[1]); }
void SetUpCheckpointStart3() { StartPlay(checkpoint_starts[2]); }
void SetUpCheckpointStart4() { StartPlay(checkpoint_starts[3]); }
