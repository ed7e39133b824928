#include "stage/stage_start.h"

#include <cstring>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/phase.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "player/player.h"
#include "stage/stage_rows.h"

// Lives, state, velocity and charge carry over; everything of the stage that
// moves comes back to its start, every enemy of the file included.
void StartPlay(const StageRow& stage, const StartPoint& start) {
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
  music.loop_ms_stage = stage.music_loop_ms;
  ReadEnemyPlacements();
  SpawnEnemiesFromPlacements();
  fade_level = 255;
  SetDrawBrightness(255, 255, 255);
}
