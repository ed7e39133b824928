// Starting and restarting play on a stage: the eight start routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/stage_rows.h"
#include "stage/stage_start.h"
#include "support/test_support.h"
#include "support/trace_text.h"

namespace {

class StageStart : public ::testing::Test {
 protected:
  std::string root = std::string(FIXTURE_DIR) + "/stage/placements/basic";
  void SetUp() override {
    KitHostConfig config;
    config.headless = 1;
    config.data_root = root.c_str();
    KitConfigure(config);
    RecReset();
  }
  // Everything a start routine must reset or must leave alone, set to values
  // no routine writes.
  static void Dirty() {
    for (Enemy& e : enemies) {
      e.active = 1;
      e.hp = -5;
      e.frame = 3;
      e.alpha = 9;
    }
    for (EnemyPlacement& p : enemy_placements) p.hp = 42;
    for (BossPattern& p : boss_patterns) {
      p.active = 1;
      p.bullets[17].active = 1;
    }
    player = Player{};
    player.lives = 1;
    player.state = PLAYER_HURT_3;
    player.vx = 2.5f;
    player.vy = -1;
    player.charge = 30;
    player.facing_right = 1;
    player.hp = 7;
    player.special_stock = 0;
    for (BossRecord& b : bosses) b = BossRecord{}, b.spawn_x = b.spawn_y = -1, b.hp = 50;
    state_timer = 123;
    fade_level = 0;
    music.loop_ms_stage = 0;
  }
};

struct Start {
  bool checkpoint;  // from the checkpoint, or from the stage start
  int stage_index;
  float player_x, player_y, camera_x, camera_y, boss0_x, boss0_y, boss1_x, boss1_y;
};

TEST_F(StageStart, EveryRoutinePutsItsStageBackToItsStartingValues) {
  // -1: boss 1's spawn point is left as it was.
  const Start starts[] = {
      // checkpoint  stage  player       camera        boss 0        boss 1
      {false, 0, 200, 1215, 0, 915, 20300, 1110, 20200, 1110},
      {true, 0, 19300, 1110, 19100, 810, 20300, 1041, 20200, 1110},
      {false, 1, 200, 1185, 0, 885, 20300, 1245, -1, -1},
      {true, 1, 19200, 1245, 19000, 945, 20300, 1245, -1, -1},
      {false, 2, 200, 1180, 0, 880, 20300, 1230, -1, -1},
      {true, 2, 19100, 1230, 18900, 930, 20300, 1230, -1, -1},
      {false, 3, 200, 370, 0, 70, 20300, 1241, 20200, 1241},
      {true, 3, 18700, 1241, 18500, 941, 20300, 1241, 20200, 1241},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE("stage index " + std::to_string(s.stage_index) + ", player x " +
                 std::to_string((int)s.player_x));
    Dirty();
    stage_index = s.stage_index;
    RecClearCalls();
    const StageRow& row = stage_rows[s.stage_index];
    StartPlay(row, s.checkpoint ? row.checkpoint : row.start);
    EXPECT_EQ(player.x, s.player_x);
    EXPECT_EQ(player.y, s.player_y);
    EXPECT_EQ(player.scroll_x, s.camera_x);
    EXPECT_EQ(player.scroll_y, s.camera_y);
    EXPECT_EQ(player.hp, 128);
    EXPECT_EQ(player.special_stock, 3);
    EXPECT_EQ(bosses[0].spawn_x, s.boss0_x);
    EXPECT_EQ(bosses[0].spawn_y, s.boss0_y);
    EXPECT_EQ(bosses[1].spawn_x, s.boss1_x);
    EXPECT_EQ(bosses[1].spawn_y, s.boss1_y);
    EXPECT_EQ(state_timer, 0);
    EXPECT_EQ(fade_level, 255);
    EXPECT_EQ(music.loop_ms_stage, 28583);
    // Carried over from before the call.
    EXPECT_EQ(player.lives, 1);
    EXPECT_EQ(player.state, PLAYER_HURT_3);
    EXPECT_EQ(player.vx, 2.5f);
    EXPECT_EQ(player.vy, -1.0f);
    EXPECT_EQ(player.charge, 30);
    EXPECT_EQ(bosses[0].hp, 50);
    // Patterns emptied; enemies read afresh from the stage's file.
    for (const BossPattern& p : boss_patterns) {
      EXPECT_EQ(p.active, 0);
      EXPECT_EQ(p.bullets[17].active, 0);
    }
    bool has_file = s.stage_index == 0;  // the fixture holds stage0.csv only
    EXPECT_EQ(enemies[0].x, has_file ? 300.5f : 0.0f);
    EXPECT_EQ(enemy_placements[0].hp, has_file ? 5 : 0);
    // The file's two rows become enemies; every other slot is left empty.
    int rows = has_file ? 2 : 0;
    for (int i = 0; i < ENEMY_SLOTS; i++) {
      ASSERT_EQ(enemies[i].active, i < rows ? 1 : 0) << "slot " << i;
      ASSERT_EQ(enemies[i].frame, 0) << "slot " << i << " was not emptied first";
      ASSERT_EQ(enemies[i].alpha, 0);
      if (i >= rows) {
        ASSERT_EQ(enemies[i].hp, 0) << "slot " << i << " was not emptied first";
      }
    }
    for (int i = 2; i < ENEMY_PLACEMENT_ROWS; i++) ASSERT_EQ(enemy_placements[i].hp, 0);
    // The brightness is set back to full, last of all.
    ASSERT_FALSE(RecordedCalls().empty());
    const RecordedCall& last = RecordedCalls().back();
    EXPECT_EQ(last.op, "SetDrawBrightness");
    EXPECT_EQ(last.args, (std::vector<double>{255, 255, 255}));
  }
}

TEST_F(StageStart, EnemiesAreTracedWithTheirState) {
  stage_index = 0;
  StartPlay(stage_rows[0], stage_rows[0].start);
  enemies[1].vx = 1.25f;
  enemies[1].age = 4;
  enemies[1].fade_enabled = 1;
  enemies[1].alpha = 200;
  enemies[1].frame = 2;
  enemies[4].active = 1;  // two more, as a longer file would give: the slots
  enemies[255].active = 1;  // between them are free
  std::string json = TraceText(WriteEnemyTrace);

  EXPECT_EQ(JsonAt(json, "enemies.0.slot"), "0");
  EXPECT_EQ(JsonNumber(json, "enemies.0.x"), 300.5);
  EXPECT_EQ(JsonNumber(json, "enemies.0.y"), 1160);
  EXPECT_EQ(JsonNumber(json, "enemies.0.hp"), 5);
  EXPECT_EQ(JsonNumber(json, "enemies.0.mirrored"), 1);
  EXPECT_EQ(JsonNumber(json, "enemies.1.behaviour"), 11);
  EXPECT_EQ(JsonNumber(json, "enemies.1.vx"), 1.25);
  EXPECT_EQ(JsonNumber(json, "enemies.1.vy"), 0);
  EXPECT_EQ(JsonNumber(json, "enemies.1.age"), 4);
  EXPECT_EQ(JsonNumber(json, "enemies.1.frame"), 2);
  EXPECT_EQ(JsonNumber(json, "enemies.1.alpha"), 200);
  EXPECT_EQ(JsonNumber(json, "enemies.1.fade_enabled"), 1);
  // Slots 2 and 3 are free: the third entry is slot 4, and 4 entries in all.
  EXPECT_EQ(JsonAt(json, "enemies.2.slot"), "4");
  EXPECT_EQ(JsonAt(json, "enemies.3.slot"), "255");
  EXPECT_EQ(JsonAt(json, "enemies.4"), "");
}

}  // namespace
