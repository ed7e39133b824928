// The real program run into play on a fixture ground: boot, splash
// (confirmed), title entry, title (start), stage load, stage start and a
// one-line opening conversation (confirmed once typed), so that play begins on
// frame kPlayStart; then the keys of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

inline const int kPlayStart = 8;
inline const char* const kToPlay =
    "seed 1\n"
    "1 -\n"
    "1 shot\n"
    "1 -\n"
    "1 shot\n"
    "3 -\n"
    "1 shot\n";

// Keys held after the start of play: (frame count, keys) in replay notation.
typedef std::vector<std::pair<int, std::string>> HeldKeys;

// Runs the game headless (no drawing) on FixtureRoot(area) and returns its
// trace; checks that it ended well and that play had begun by kPlayStart.
inline std::vector<std::string> PlayOnFixture(const std::string& area, const HeldKeys& keys) {
  std::string replay = kToPlay;
  for (const auto& [count, held] : keys) replay += std::to_string(count) + " " + held + "\n";
  GameRun run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot(area)}, replay);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_GT(run.trace.size(), (size_t)kPlayStart);
  if (run.trace.size() > (size_t)kPlayStart) {
    EXPECT_EQ(JsonNumber(run.trace[kPlayStart], "func_state"), 30) << "play has not begun";
  }
  return run.trace;
}
