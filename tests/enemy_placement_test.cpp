// The enemy placement file, and every row of it becoming an enemy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"

namespace {

class Placements : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override { RecReset(); }
  // Reads the placement file of `stage` from the fixture root `name`.
  void Read(const std::string& name, int stage = 0) {
    root = std::string(FIXTURE_DIR) + "/stage/placements/" + name;
    KitHostConfig config;
    config.headless = 1;
    config.data_root = root.c_str();
    KitConfigure(config);
    stage_index = stage;
    ReadEnemyPlacements();
  }
};

struct Row {
  float x, y, radius;
  int ignores_terrain, hp, image_kind, behaviour, spare, shot_pattern;
};

void ExpectRow(int i, const Row& r) {
  const EnemyPlacement& p = enemy_placements[i];
  EXPECT_EQ(p.behaviour, r.behaviour) << "row " << i;
  EXPECT_EQ(p.image_kind, r.image_kind) << "row " << i;
  EXPECT_EQ(p.x, r.x) << "row " << i;
  EXPECT_EQ(p.y, r.y) << "row " << i;
  EXPECT_EQ(p.radius, r.radius) << "row " << i;
  EXPECT_EQ(p.hp, r.hp) << "row " << i;
  EXPECT_EQ(p.ignores_terrain, r.ignores_terrain) << "row " << i;
  EXPECT_EQ(p.spare, r.spare) << "row " << i;
  EXPECT_EQ(p.shot_pattern, r.shot_pattern) << "row " << i;
}

void ExpectEmptyFrom(int first) {
  static const EnemyPlacement zero = {};
  for (int i = first; i < ENEMY_PLACEMENT_ROWS; i++)
    ASSERT_EQ(memcmp(&enemy_placements[i], &zero, sizeof zero), 0) << "row " << i;
}

//            x      y     radius through hp image behaviour spare shot
const Row kBasic0 = {300.5f, 1200, 30, 1, 5, 1, 0, 7, 0};  // column 6 holds 2
const Row kBasic1 = {400, 1000, 20, 0, 0, 2, 11, -3, 0};

TEST_F(Placements, HeadersSkippedAndColumnsConverted) {
  Read("basic");
  ExpectRow(0, kBasic0);
  ExpectRow(1, kBasic1);
  ExpectEmptyFrom(2);
  EXPECT_TRUE(RecDebugLog().empty());
}

TEST_F(Placements, CarriageReturnsReadTheSame) {
  Read("crlf");
  ExpectRow(0, kBasic0);
  ExpectRow(1, kBasic1);
  ExpectEmptyFrom(2);
}

// comments (stage 2's file):
//   // whole-line comment
//   1,0,100,12/ the 12 is dropped, y comes from the next line
//   200,10,3,1,0,0
//   2,0,500,600,20,4,0,0,0,// a note behind a closed row
//   3,1,700,800,25,6,0,0,0
//   (blank line: one empty field)
//   4,2,900,1000,30,8,0,0,0
TEST_F(Placements, CommentsAndTheBlankLineShift) {
  Read("comments", 2);
  ExpectRow(0, {100, 200, 10, 1, 3, 0, 1, 0, 0});
  ExpectRow(1, {500, 600, 20, 0, 4, 0, 2, 0, 0});
  ExpectRow(2, {700, 800, 25, 0, 6, 1, 3, 0, 0});
  // The blank line is row 3's behaviour; everything after moves one column on.
  ExpectRow(3, {2, 900, 1000, 1, 30, 4, 0, 0, 0});
  ExpectRow(4, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  ExpectEmptyFrom(5);
}

TEST_F(Placements, FileEndingInsideARowKeepsWhatWasClosed) {
  Read("truncated");  // last row "5,1,100,200,10,3" without a line feed
  ExpectRow(0, {3, 4, 5, 1, 6, 2, 1, 8, 9});
  ExpectRow(1, {100, 200, 10, 0, 0, 1, 5, 0, 0});  // the unclosed 3 is dropped
  ExpectEmptyFrom(2);
}

TEST_F(Placements, NothingReadWithoutRows) {
  for (const char* name : {"header_only", "short_header"}) {
    memset(enemy_placements, 0, sizeof enemy_placements);
    Read(name);
    ExpectEmptyFrom(0);
  }
  EXPECT_TRUE(RecDebugLog().empty());
  Read("basic", 3);  // no stage3.csv there
  ExpectEmptyFrom(0);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_EQ(RecDebugLog()[0], "read error\n");
}

TEST_F(Placements, OverlongFieldStopsTheReading) {
  Read("long_field");  // row 1 opens with 63 characters, row 2 with 64
  ExpectRow(0, {3, 4, 5, 1, 6, 2, 1, 8, 9});
  ExpectRow(1, {0, 0, 0, 0, 0, 0, 7, 0, 0});
  ExpectEmptyFrom(2);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_NE(RecDebugLog()[0].find("63"), std::string::npos);
}

TEST_F(Placements, RowsPastTheTableAreReportedNotStored) {
  Read("full_table");  // exactly 256 rows and a closing comment line
  ExpectRow(255, {2550, 1000, 20, 0, 255, 0, 255 % 12, 0, 0});
  EXPECT_TRUE(RecDebugLog().empty());

  Read("many_rows");  // 258 rows
  ExpectRow(0, {0, 1000, 20, 0, 0, 0, 0, 0, 0});
  ExpectRow(255, {2550, 1000, 20, 0, 255, 0, 255 % 12, 0, 0});
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_NE(RecDebugLog()[0].find("256"), std::string::npos);
}

// ---- spawning -------------------------------------------------------------------

TEST_F(Placements, EveryRowBecomesTheEnemyOfItsSlot) {
  Read("basic");
  SpawnEnemiesFromPlacements();
  const Enemy& e = enemies[0];
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.x, 300.5f);
  EXPECT_EQ(e.home_x, 300.5f);
  EXPECT_EQ(e.y, 1160.0f) << "base line 1200, radius 30: centre 40 above";
  EXPECT_EQ(e.home_y, 1160.0f);
  EXPECT_EQ(e.radius, 30.0f);
  EXPECT_EQ(e.ignores_terrain, 1);
  EXPECT_EQ(e.hp, 5);
  EXPECT_EQ(e.image_kind, 1);
  EXPECT_EQ(e.behaviour, 0);
  EXPECT_EQ(e.spare, 7);
  EXPECT_EQ(e.shot_pattern, 0);
  EXPECT_EQ(e.mirrored, 1);
  EXPECT_EQ(enemies[1].behaviour, 11);
  EXPECT_EQ(enemies[1].y, 970.0f);
  // Rows the file never reached spawn nothing: their slots stay free.
  for (int i = 2; i < ENEMY_SLOTS; i++) ASSERT_EQ(enemies[i].active, 0) << i;
  EXPECT_EQ(FindFreeEnemySlot(), 2);
}

// A stage has the enemies its file lists, however few: none for a file with
// no rows or no file at all, a row cut short by the end of the file included,
// the whole table for a full file.
TEST_F(Placements, OnlyTheRowsOfTheFileBecomeEnemies) {
  struct Case {
    const char* fixture;
    int stage, enemies;
  } cases[] = {
      // fixture      stage  enemies
      {"header_only", 0, 0},
      {"short_header", 0, 0},
      {"basic", 3, 0},  // no stage3.csv there
      {"basic", 0, 2},
      {"truncated", 0, 2},
      {"comments", 2, 5},  // the blank line's shift leaves a fifth row of one field
      {"full_table", 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    memset(enemies, 0, sizeof enemies);
    memset(enemy_placements, 0, sizeof enemy_placements);
    Read(c.fixture, c.stage);
    SpawnEnemiesFromPlacements();
    int live = 0;
    for (int i = 0; i < ENEMY_SLOTS; i++) {
      if (!enemies[i].active) continue;
      live++;
      EXPECT_LT(i, c.enemies) << "row n takes slot n";
    }
    EXPECT_EQ(live, c.enemies);
  }
  // A reading that finds no file leaves nothing of the last one to spawn.
  memset(enemies, 0, sizeof enemies);
  Read("basic", 0);
  Read("basic", 3);
  SpawnEnemiesFromPlacements();
  EXPECT_EQ(FindFreeEnemySlot(), 0);
}

TEST_F(Placements, SpawningTakesFreeSlotsOnlyAndSkipsWhenFull) {
  Read("basic");
  enemies[0].active = 1;
  enemies[0].hp = 77;
  enemies[2].active = 1;
  EXPECT_EQ(FindFreeEnemySlot(), 1);
  SpawnEnemiesFromPlacements();
  EXPECT_EQ(enemies[0].hp, 77) << "a live enemy is never overwritten";
  EXPECT_EQ(enemies[1].x, 300.5f) << "row 0 takes the first free slot";
  EXPECT_EQ(enemies[3].behaviour, 11) << "row 1 the next one";
  EXPECT_EQ(FindFreeEnemySlot(), 4);
  // A full file with two slots taken: the last two rows find no slot.
  memset(enemies, 0, sizeof enemies);
  enemies[0].active = 1;
  enemies[0].hp = 77;
  enemies[2].active = 1;
  Read("full_table");
  SpawnEnemiesFromPlacements();
  EXPECT_EQ(enemies[0].hp, 77);
  EXPECT_EQ(enemies[255].hp, 253) << "the last slot holds row 253";
  EXPECT_EQ(FindFreeEnemySlot(), -1);
}

}  // namespace
