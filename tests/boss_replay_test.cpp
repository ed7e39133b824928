// The real program, headless, walked to the stage-1 boss on a flat test
// ground (tests/fixtures/boss: one floor at y 1263 from x 60 to a wall at
// 20400, no enemies) and left standing at the gate while hondra fights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

struct Fight {
  std::vector<std::string> trace;
  int start = -1;  // the first frame the fight's handler ran
  double Boss(int frame, const std::string& key) const {
    return JsonNumber(trace.at((size_t)frame), "bosses.0." + key);
  }
  double PlayerX(int frame) const { return JsonNumber(trace.at((size_t)frame), "player.x"); }
  bool Sound(int frame, int slot) const {
    std::string se = JsonAt(trace.at((size_t)frame), "se");
    for (size_t i = 0; JsonAt(se, std::to_string(i)) != ""; i++)
      if (JsonNumber(se, std::to_string(i)) == slot) return true;
    return false;
  }
};

// Walks right to the gate, confirms the boss's lines, then stands for
// `fight_frames` frames.
Fight WalkToHondra(int fight_frames) {
  HeldKeys keys = {{30, "-"}, {6600, "right"}, {120, "-"}};
  for (int i = 0; i < 6; i++) keys.insert(keys.end(), {{1, "shot"}, {20, "-"}});
  keys.push_back({fight_frames, "-"});
  Fight f{PlayOnFixture("boss", keys)};
  // A frame's line shows the state its handler left, so the fight runs from
  // the frame after the one that ended the conversation.
  for (size_t i = 1; i < f.trace.size() && f.start < 0; i++)
    if (JsonNumber(f.trace[i - 1], "func_state") == 50) f.start = (int)i;
  return f;
}

#define REQUIRE_PROGRAM()                                  \
  if (std::string(GRELVANE_BIN) == "grelvane-not-built") \
  GTEST_SKIP() << "grelvane is not built"

// The trace shows each frame after the boss step, so its action_timer is the
// step the chooser ran plus one.
TEST(HondraReplay, OpensStandingAndScatteringThenRunsAndLaterLeapsWithAJumpSound) {
  REQUIRE_PROGRAM();
  Fight f = WalkToHondra(1200);
  ASSERT_GT(f.start, 0) << "the fight never began";
  ASSERT_GT(f.trace.size(), (size_t)f.start + 1100);
  const int s = f.start;
  EXPECT_EQ(f.Boss(s, "action"), 0);
  EXPECT_EQ(f.Boss(s, "action_timer"), 1) << "the fight's first action begins at step 0";
  EXPECT_TRUE(f.Sound(s + 1, 16)) << "the first scattered shot on step 1";
  EXPECT_EQ(JsonNumber(f.trace[(size_t)s + 1], "patterns.0.kind"), 1);
  EXPECT_EQ(JsonNumber(f.trace[(size_t)s + 1], "patterns.0.owner"), 0);
  for (int step = 0; step < 240; step++)
    ASSERT_EQ(f.Boss(s + step, "vx"), 0) << "standing, step " << step;
  for (int step = 240; step < 479; step++) {
    // the player moves before the boss in a frame
    double toward = f.PlayerX(s + step) > f.Boss(s + step - 1, "x") ? 3 : -3;
    ASSERT_EQ(f.Boss(s + step, "vx"), toward) << "running at the player, step " << step;
  }
  EXPECT_EQ(f.Boss(s + 240, "y"), 1215) << "landed on the floor, 48 above it";

  // Whatever the draws bring after it: every leap takes off on its step 2.
  int leaps = 0;
  for (int frame = s + 480; frame < (int)f.trace.size(); frame++) {
    bool leaping = f.Boss(frame, "action") >= 3 && f.Boss(frame, "action") <= 4;
    if (!leaping || f.Boss(frame, "action_timer") != 3) continue;
    leaps++;
    // -16, less one frame's fall when it leaps from the air
    EXPECT_NEAR(f.Boss(frame, "vy"), -16, 0.5) << "frame " << frame;
    EXPECT_EQ(std::abs(f.Boss(frame, "vx")), 9) << "frame " << frame;
    EXPECT_TRUE(f.Sound(frame, 1)) << "frame " << frame;
  }
  EXPECT_GT(leaps, 0) << "seed 1 brings a leap within the first 1200 frames";
}

}  // namespace
