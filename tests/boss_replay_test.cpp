// The real program, headless, walked to the stage-1 boss on a flat test
// ground (tests/fixtures/boss: one floor at y 1263 from x 60 to a wall at
// 20400, no enemies) and left standing at the gate while hondra fights.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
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

// Walks right to the gate and confirms the boss's lines; `fight` follows.
HeldKeys ToTheFight(const HeldKeys& fight) {
  HeldKeys keys = {{30, "-"}, {6600, "right"}, {120, "-"}};
  for (int i = 0; i < 6; i++) keys.insert(keys.end(), {{1, "shot"}, {20, "-"}});
  keys.insert(keys.end(), fight.begin(), fight.end());
  return keys;
}

// Walks to the gate, then stands for `fight_frames` frames.
Fight WalkToHondra(int fight_frames) {
  Fight f{PlayOnFixture("boss", ToTheFight({{fight_frames, "-"}}))};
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

// ---- the life bar as drawn -------------------------------------------------------

// The fixture's ground and conversations with the game's real pictures.
std::string FixtureWithRealPictures() {
  char dir_template[] = "/tmp/grelvane-bar-XXXXXX";
  std::string root = mkdtemp(dir_template);
  mkdir((root + "/dat").c_str(), 0755);
  const std::pair<std::string, std::string> parts[] = {
      {std::string(DATA_DIR) + "/dat/img", root + "/dat/img"},
      {FixtureRoot("boss") + "/dat/mapdat", root + "/dat/mapdat"},
      {FixtureRoot("boss") + "/dat/csv", root + "/dat/csv"},
  };
  for (const auto& [from, to] : parts) EXPECT_EQ(symlink(from.c_str(), to.c_str()), 0) << to;
  return root;
}

// Rows of the bar (x 620, y 16..143) showing a unit (bright red), counted
// from the bottom; -1 when a row is neither a unit nor the bar's dark inside,
// or the lit rows do not stand in one block on the bottom.
int LitRowsOfTheBar(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return -1;
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  int lit = 0, dark = 0;
  for (int y = 143; y >= 16; y--) {
    uint32_t p = ((uint32_t*)((uint8_t*)shot->pixels + y * shot->pitch))[620];
    int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF;
    bool unit = r > 200 && g > 100 && g < 180, inside = r < 100 && g < 80;
    if (unit && dark == 0) lit++;
    else if (inside) dark++;
    else lit = -1000;
  }
  SDL_FreeSurface(shot);
  return lit < 0 ? -1 : lit;
}

// Charge shots bring hondra's 256 points down to 19, short shots (2 points,
// one of 1) to exactly 0, where she fights on with an empty bar until the
// last shot. The bar is 128 px of 0.5-px units: every picture shows as many
// lit rows as the units overlap, from a full bar to none.
TEST(HondraReplay, TheLifeBarShowsEveryPointFromFullToEmpty) {
  REQUIRE_PROGRAM();
  struct stat st;
  if (stat(DATA_DIR "/dat/.stamp", &st) != 0) GTEST_SKIP() << "the data tree is not built";
  HeldKeys fight;
  for (int i = 0; i < 17; i++) fight.insert(fight.end(), {{101, "shot"}, {1, "-"}});
  fight.insert(fight.end(), {{80, "shot"}, {10, "-"}});
  for (int i = 0; i < 8; i++) fight.insert(fight.end(), {{1, "shot"}, {70, "-"}});
  fight.insert(fight.end(), {{1, "shot"}, {300, "-"}, {1, "shot"}, {70, "-"}});
  std::string replay = kToPlay;
  for (const auto& [count, held] : ToTheFight(fight)) replay += std::to_string(count) + " " + held + "\n";

  std::vector<std::string> args = {"--headless", "--data", FixtureWithRealPictures()};
  std::vector<int> frames;
  for (int frame = 6700; frame <= 9600; frame += 100) {
    frames.push_back(frame);
    args.insert(args.end(), {"--screenshot", std::to_string(frame) + ":" + std::to_string(frame) + ".png"});
  }
  GameRun run = RunGame(args, replay);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  bool full = false, empty = false, fight_over = false;
  for (int frame : frames) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    ASSERT_LT((size_t)frame, run.trace.size());
    const std::string& line = run.trace[(size_t)frame];
    fight_over |= JsonNumber(line, "func_state") >= 59;  // the after-fight phases
    if (JsonNumber(line, "bosses.0.state") <= 0) continue;
    double hp = JsonNumber(line, "bosses.0.hp");
    EXPECT_EQ(LitRowsOfTheBar(run.dir + "/" + std::to_string(frame) + ".png"), (int)std::ceil(hp / 2))
        << "hp " << hp;
    full |= hp == 256;
    empty |= hp == 0;
  }
  EXPECT_TRUE(full) << "no picture of the full bar";
  EXPECT_TRUE(empty) << "no picture of hondra fighting on at 0";
  EXPECT_TRUE(fight_over) << "the last shot never beat her";
}

}  // namespace
