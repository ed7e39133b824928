// The five bosses' choosers: each runs the action its table gives for the
// drawn value, keeps it until the action's last step, then draws the next
// with one RandomInt(5); a value beyond its table costs a frame in which
// nothing runs and draws again at once.
#include <gtest/gtest.h>

#include <cstring>

#include "boss/dolcet.h"
#include "boss/gelmina.h"
#include "boss/hondra.h"
#include "support/boss_fixture.h"

namespace {

enum { HONDRA = 0, GELMINA = 1, DOLCET = 2, VAUNRA = 3, SCELINE = 4 };

struct ChooserRow {
  int behaviour;
  int action;
  BossAction routine;  // null: the value lies beyond the boss's table
  int period;          // the routine's length in frames
};

// behaviour  action  routine  period
const ChooserRow kChooserRows[] = {
    {HONDRA, 0, ActScatterAndRun, 480},
    {HONDRA, 1, ActWalk, 120},
    {HONDRA, 2, ActScatterAndRun, 480},
    {HONDRA, 3, ActLeap, 60},
    {HONDRA, 4, ActLeap, 60},
    {HONDRA, 5, nullptr, 0},
    {GELMINA, 0, ActHomingCast, 120},
    {GELMINA, 1, ActHomingCast, 120},
    {GELMINA, 2, ActFigureEight, 1320},
    {GELMINA, 3, ActFigureEight, 1320},
    {GELMINA, 4, ActFigureEight, 1320},
    {GELMINA, 5, nullptr, 0},
    {DOLCET, 0, ActJumpThrow, 160},
    {DOLCET, 1, ActWalk, 120},
    {DOLCET, 2, ActKnifeWall, 160},
    {DOLCET, 3, ActWarp, 120},
    {DOLCET, 4, ActWarp, 120},
    {DOLCET, 5, ActKnifeWall, 160},
    {DOLCET, 6, nullptr, 0},
    {DOLCET, -1, nullptr, 0},
    {VAUNRA, 0, ActIdle, 120},
    {VAUNRA, 1, ActDash, 60},
    {VAUNRA, 2, ActVolleyCast, 120},
    {VAUNRA, 3, ActVolleyCast, 120},
    {VAUNRA, 4, ActVolleyCast, 120},
    {VAUNRA, 5, nullptr, 0},
    {SCELINE, 0, ActEncircleAndWalk, 240},
    {SCELINE, 1, ActDash, 60},
    {SCELINE, 2, ActDash, 60},
    {SCELINE, 3, ActEncircleAndWalk, 240},
    {SCELINE, 4, ActEncircleAndWalk, 240},
    {SCELINE, 5, ActEncircleAndWalk, 240},
};

// What a frame of the fight can change, and the generator's next value.
struct FightState {
  BossRecord boss;
  BossPattern patterns[BOSS_PATTERN_SLOTS];
  unsigned char sounds[SE_SLOTS];
  int next_draw;
};

FightState Capture() {
  FightState s;
  s.boss = bosses[0];
  memcpy(s.patterns, boss_patterns, sizeof boss_patterns);
  memcpy(s.sounds, se_request, sizeof se_request);
  s.next_draw = RandomInt(1000000);
  return s;
}

// The boss at `step` of `action`, facing away from the player (so a routine
// that turns shows it) and moving, on a fixed seed.
void Prepare(const ChooserRow& row, int step) {
  PlaceBossAndPlayer(row.behaviour);
  bosses[0].action = row.action;
  bosses[0].action_timer = step;
  bosses[0].vx = 7;
  bosses[0].vy = 2;
  SeedRandom(41);
}

void ExpectSameFight(const FightState& a, const FightState& b) {
  EXPECT_EQ(memcmp(&a.boss, &b.boss, sizeof a.boss), 0) << "the boss record";
  EXPECT_EQ(memcmp(a.patterns, b.patterns, sizeof a.patterns), 0) << "the patterns";
  EXPECT_EQ(memcmp(a.sounds, b.sounds, sizeof a.sounds), 0) << "the sound requests";
  EXPECT_EQ(a.next_draw, b.next_draw) << "the random draws";
}

TEST(BossChoosers, EachValueRunsItsTablesActionUntilItsLastStepThenDrawsOnce) {
  for (const ChooserRow& row : kChooserRows) {
    SCOPED_TRACE(testing::Message() << "boss " << row.behaviour << " action " << row.action);
    if (!row.routine) {
      Prepare(row, 7);
      std::vector<int> draws = DrawsAfterSeed(41, 5, 2);
      boss_rows[row.behaviour].chooser(0);
      EXPECT_EQ(bosses[0].action, draws[0]) << "drawn at once";
      EXPECT_EQ(RandomInt(5), draws[1]) << "exactly one draw";
      EXPECT_EQ(bosses[0].action_timer, 7) << "the lost frame keeps the timer";
      EXPECT_EQ(bosses[0].vx, 7) << "no action ran: the velocity carries on";
      EXPECT_EQ(ActivePatterns(), 0);
      continue;
    }
    // Every step but the last: exactly what the routine does, the action kept.
    for (int step : {1, row.period / 2, row.period - 2}) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      Prepare(row, step);
      EXPECT_FALSE(row.routine(0));
      FightState by_routine = Capture();
      Prepare(row, step);
      boss_rows[row.behaviour].chooser(0);
      ExpectSameFight(Capture(), by_routine);
    }
    // The last step ends the action: one draw picks the next, the clock rewinds.
    Prepare(row, row.period - 1);
    std::vector<int> draws = DrawsAfterSeed(41, 5, 2);
    boss_rows[row.behaviour].chooser(0);
    EXPECT_EQ(bosses[0].action, draws[0]);
    EXPECT_EQ(bosses[0].action_timer, 0);
    EXPECT_EQ(RandomInt(5), draws[1]) << "exactly one draw";
  }
}

}  // namespace
