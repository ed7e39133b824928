// The rows of the stages and of the bosses hold together: every pattern has
// one routine, every boss's pictures go into the record it fights in, and
// every boss fights on some stage.
#include <gtest/gtest.h>

#include <string>

#include "boss/boss.h"
#include "boss/patterns.h"
#include "stage/stage_rows.h"

namespace {

TEST(BossRows, EveryPatternKindHasOneRoutineInTheRowOfOneBoss) {
  for (int kind = 0; kind < PATTERN_KINDS; kind++) {
    SCOPED_TRACE("pattern kind " + std::to_string(kind));
    int owners = 0;
    for (const BossRow& row : boss_rows)
      for (const BossPatternRow& pattern : row.patterns)
        if (pattern.routine && pattern.kind == kind) owners++;
    EXPECT_EQ(owners, 1);
    EXPECT_NE(PatternRoutineOf(kind), nullptr);
  }
  EXPECT_EQ(PatternRoutineOf(PATTERN_KINDS), nullptr);
  EXPECT_EQ(PatternRoutineOf(-1), nullptr);
}

bool InRecord(const int* slot, int record) {
  const char* set = reinterpret_cast<const char*>(&boss_images[record]);
  const char* at = reinterpret_cast<const char*>(slot);
  return at >= set && at < set + sizeof(BossImageSet);
}

// A boss's pictures are written against one record's set; the stages must put
// the boss in that record, or it would be drawn with the other's pictures.
TEST(StageRows, EveryBossFightsInTheRecordItsPicturesGoTo) {
  bool fights[BOSS_KINDS] = {};
  for (int s = 0; s < STAGE_COUNT; s++) {
    const StageRow& stage = stage_rows[s];
    EXPECT_EQ(stage.number, s + 1);
    EXPECT_NE(stage.bosses[0], BOSS_NONE) << "stage " << stage.number << " has a boss";
    for (int record = 0; record < BOSS_RECORDS; record++) {
      BossKind kind = stage.bosses[record];
      if (kind == BOSS_NONE) continue;
      ASSERT_GE(kind, 0);
      ASSERT_LT(kind, BOSS_KINDS);
      fights[kind] = true;
      const PictureList& pictures = boss_rows[kind].pictures;
      ASSERT_GT(pictures.count, 0) << boss_rows[kind].name;
      for (int i = 0; i < pictures.count; i++)
        EXPECT_TRUE(InRecord(pictures.rows[i].slots, record))
            << boss_rows[kind].name << " picture " << pictures.rows[i].form.path << " on stage "
            << stage.number << ", record " << record;
    }
  }
  for (int kind = 0; kind < BOSS_KINDS; kind++) EXPECT_TRUE(fights[kind]) << boss_rows[kind].name;
}

}  // namespace
