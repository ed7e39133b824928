// The real program, headless, on a small test ground (tests/fixtures/play):
// from the title through the stage start into play, walking, dashing, jumping,
// a ceiling, a slope, a wall, a pit, the restart and the game over, frame by
// frame from the per-frame trace.
//
// The ground (stage 1; the player starts at 200, 1215 standing on y 1263):
//   floor   60..1000 at y 1263 (the pit is left of x 60)
//   ceiling 500..800 at y 1125
//   slope   1000, 1263 up to 1400, 1063
//   floor   1400..1800 at y 1063
//   wall    x 1800 from y 1063 up to 700
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

struct Replay {
  std::vector<std::string> trace;
  double At(int frame, const std::string& key) const {
    return JsonNumber(trace.at((size_t)frame), key);
  }
  double X(int f) const { return At(f, "player.x"); }
  double Y(int f) const { return At(f, "player.y"); }
  double Vx(int f) const { return At(f, "player.vx"); }
  double Vy(int f) const { return At(f, "player.vy"); }
  bool Sound(int f, int slot) const {
    std::string se = JsonAt(trace.at((size_t)f), "se");
    for (size_t i = 0; JsonAt(se, std::to_string(i)) != ""; i++)
      if (JsonNumber(se, std::to_string(i)) == slot) return true;
    return false;
  }
};

// Runs the game into play and then holds `keys` (count, keys) frame by frame.
Replay Play(const HeldKeys& keys) {
  Replay r{PlayOnFixture("play", keys)};
  if (r.trace.size() > (size_t)kPlayStart) {
    EXPECT_EQ(r.At(kPlayStart - 1, "func_state"), 30) << "the conversation has not ended";
  }
  return r;
}

// The replays need the real program, which is built only with the SDL kit.
#define REQUIRE_PROGRAM()                                  \
  if (std::string(GRELVANE_BIN) == "grelvane-not-built") \
  GTEST_SKIP() << "grelvane is not built"

// Height of the slope line at x, less the standing height.
double StandingOnSlope(double x) { return 1263 - 0.5 * (x - 1000) - 48; }

}  // namespace

TEST(PlayerReplay, StageStartsStandingAndWalksAtThreeThenSlowsByAQuarter) {
  REQUIRE_PROGRAM();
  // 30 idle frames first: a press within 20 frames of play would dash.
  Replay r = Play({{30, "-"}, {10, "right"}, {20, "-"}});
  ASSERT_GE(r.trace.size(), 68u);
  const int f = kPlayStart;
  EXPECT_EQ(r.X(f), 200);
  EXPECT_EQ(r.Y(f), 1215);
  EXPECT_EQ(r.At(f, "player.hp"), 128);
  EXPECT_EQ(r.At(f, "player.lives"), 2);
  EXPECT_EQ(r.At(f, "player.special_stock"), 3);
  EXPECT_EQ(r.At(f, "player.state"), 2);
  EXPECT_EQ(r.At(f, "player.scroll_x"), 0);
  EXPECT_EQ(r.At(f, "player.scroll_y"), 915);
  EXPECT_EQ(r.At(37, "player.tap_timer"), 30);
  for (int frame = 38; frame <= 47; frame++) {
    EXPECT_EQ(r.Vx(frame), 3) << frame;
    EXPECT_EQ(r.X(frame), 200 + 3 * (frame - 37)) << frame;
    EXPECT_EQ(r.At(frame, "player.facing_right"), 1);
  }
  for (int frame = 48; frame <= 59; frame++) {
    EXPECT_EQ(r.Vx(frame), 3 - 0.25 * (frame - 47)) << frame;
    EXPECT_EQ(r.X(frame), r.X(frame - 1) + r.Vx(frame)) << frame;
  }
  EXPECT_EQ(r.X(67), r.X(59));
  for (int frame = kPlayStart; frame <= 67; frame++) {
    EXPECT_EQ(r.Y(frame), 1215) << frame;
    EXPECT_EQ(r.At(frame, "player.scroll_x"), 0) << "x stays below 320";
  }
}

TEST(PlayerReplay, JumpRisesOneHundredFiftyInTwentyFourFramesAndAirJumpNeedsAFreshPress) {
  REQUIRE_PROGRAM();
  Replay r = Play({{30, "-"}, {30, "jump"}, {32, "-"},  // frames 38..67, 68..99
                   {1, "jump"}, {1, "-"}, {1, "jump"}, {1, "-"}, {1, "jump"}, {80, "-"}});
  ASSERT_GE(r.trace.size(), 180u);
  EXPECT_EQ(r.Y(38), 1203);
  EXPECT_EQ(r.Vy(38), -12);
  EXPECT_EQ(r.At(38, "player.jump_count"), 1);
  EXPECT_TRUE(r.Sound(38, 1));
  for (int frame = 39; frame <= 61; frame++)
    EXPECT_EQ(r.Y(frame) - r.Y(frame - 1), -12 + 0.5 * (frame - 38)) << frame;
  EXPECT_EQ(r.Y(61), 1065);
  EXPECT_EQ(r.Vy(62), 0);  // the top, button still held
  EXPECT_EQ(r.Y(62), 1065);
  EXPECT_EQ(r.Vy(63), 0.5);
  // The fall: gravity 0.5 per frame up to 10, then a snap onto the floor.
  double vy = 0.5;
  for (int frame = 63; frame <= 86; frame++, vy = std::min(vy + 0.5, 10.0))
    EXPECT_EQ(r.Vy(frame), vy) << frame;
  EXPECT_EQ(r.Y(86), 1210);
  EXPECT_EQ(r.Y(87), 1215);
  EXPECT_EQ(r.Vy(87), 0);
  EXPECT_EQ(r.At(87, "player.jump_count"), 0);

  // Frames 100..104: jump, let go, air jump, let go, refused third jump.
  EXPECT_EQ(r.At(100, "player.jump_count"), 1);
  EXPECT_EQ(r.Vy(101), 0);
  EXPECT_EQ(r.Y(101), 1203);
  EXPECT_EQ(r.At(102, "player.jump_count"), 2);
  EXPECT_EQ(r.Vy(102), -12);
  EXPECT_TRUE(r.Sound(102, 1));
  EXPECT_EQ(r.Y(102), 1191);
  EXPECT_EQ(r.At(104, "player.jump_count"), 2);
  EXPECT_EQ(r.Vy(104), 0.5);
  EXPECT_FALSE(r.Sound(104, 1));
  EXPECT_EQ(r.Y(r.trace.size() - 1), 1215);
  EXPECT_EQ(r.At(r.trace.size() - 1, "player.jump_count"), 0);
}

TEST(PlayerReplay, DashToTapTimerFortyCameraFollowsAndCeilingBounce) {
  REQUIRE_PROGRAM();
  // Press, 9 frames later press again and hold: a dash (frame 48).
  Replay r = Play({{30, "-"}, {1, "right"}, {9, "-"}, {70, "right"},  // 38, 39..47, 48..117
                   {2, "-"}, {10, "jump"}, {60, "-"}});              // 118..119, 120..129
  ASSERT_GE(r.trace.size(), 180u);
  EXPECT_EQ(r.Vx(38), 3);
  EXPECT_EQ(r.Vx(48), 9);
  EXPECT_EQ(r.At(48, "player.dash_right"), 1);
  EXPECT_TRUE(r.Sound(48, 2));
  for (int frame = 48; frame <= 88; frame++) EXPECT_EQ(r.Vx(frame), 9) << frame;
  EXPECT_EQ(r.At(88, "player.tap_timer"), 41);
  for (int frame = 89; frame <= 106; frame++) EXPECT_EQ(r.Vx(frame), 9 - 0.5 * (frame - 88)) << frame;
  EXPECT_EQ(r.At(106, "player.dash_right"), 0);
  EXPECT_EQ(r.Vx(117), 0);
  // The camera keeps its start value until x passes 320, then follows exactly.
  for (int frame = kPlayStart; frame <= 119; frame++) {
    double x = r.X(frame);
    EXPECT_EQ(r.At(frame, "player.scroll_x"), x > 320 ? x - 320 : 0) << frame;
  }
  // Under the ceiling at y 1125: the rise at -10 turns into a fall at +10.
  ASSERT_GT(r.X(119), 520);
  ASSERT_LT(r.X(119), 780);
  const double ys[] = {1203, 1191.5, 1180.5, 1170, 1160, 1170};
  const double vys[] = {-12, -11.5, -11, -10.5, -10, 10};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(r.Y(120 + i), ys[i]) << 120 + i;
    EXPECT_EQ(r.Vy(120 + i), vys[i]) << 120 + i;
  }
  EXPECT_EQ(r.Y(r.trace.size() - 1), 1215);
}

TEST(PlayerReplay, WalkUpTheSlopeOntoTheLedgeAndAgainstTheWall) {
  REQUIRE_PROGRAM();
  Replay r = Play({{30, "-"}, {560, "right"}, {30, "-"}});
  ASSERT_GE(r.trace.size(), 620u);
  int on_slope = 0;
  double max_x = 0;
  for (int frame = 39; frame < (int)r.trace.size(); frame++) {
    double x_before = r.X(frame - 1);
    if (x_before > 1030 && x_before < 1370) {
      // Snapped onto the line at the x where the update began.
      EXPECT_FLOAT_EQ(r.Y(frame), StandingOnSlope(x_before)) << frame;
      EXPECT_EQ(r.At(frame, "player.scroll_y"), r.Y(frame) - 300) << frame;
      on_slope++;
    }
    max_x = std::max(max_x, r.X(frame));
  }
  EXPECT_GT(on_slope, 100);
  // Against the wall: pushed back to 35 px every frame, then moved by vx.
  EXPECT_EQ(max_x, 1768);
  EXPECT_EQ(r.X(597), 1768);
  const int last = (int)r.trace.size() - 1;
  EXPECT_EQ(r.X(last), 1765);
  EXPECT_EQ(r.Vx(last), 0);
  EXPECT_EQ(r.Y(last), 1015);
  EXPECT_EQ(r.At(last, "player.scroll_x"), 1445);
  EXPECT_EQ(r.At(last, "player.scroll_y"), 715);
}

// Walking left off the floor into the pit, three times: two restarts at the
// stage start, then the game over, then back to the splash.
TEST(PlayerReplay, ThreeFallsRestartTwiceThenEndTheGame) {
  REQUIRE_PROGRAM();
  // One life: 30 idle frames, walk left into the pit, lie still through the
  // death fade; the next life begins 249 frames later.
  std::vector<std::pair<int, std::string>> keys;
  for (int life = 0; life < 3; life++) {
    keys.push_back({30, "-"});
    keys.push_back({150, "left"});
    keys.push_back({69, "-"});
  }
  keys.push_back({1, "shot"});  // leave the game-over picture
  keys.push_back({5, "-"});
  Replay r = Play(keys);
  ASSERT_GE(r.trace.size(), 760u);

  for (int life = 0; life < 3; life++) {
    const int start = kPlayStart + 249 * life;
    const int fall = start + 84;    // first frame off the floor (x 38)
    const int death = start + 122;  // the 39th frame of the fall
    const int end = death + 125;    // the death sequence's last frame
    SCOPED_TRACE("life " + std::to_string(life));
    EXPECT_EQ(r.At(start, "func_state"), 30);
    EXPECT_EQ(r.X(start), 200);
    EXPECT_EQ(r.Y(start), 1215);
    EXPECT_EQ(r.At(start, "player.hp"), 128);
    EXPECT_EQ(r.At(start, "player.lives"), 2 - life);
    EXPECT_EQ(r.At(start, "fade_level"), 255);
    EXPECT_EQ(r.X(fall - 1), 38);
    EXPECT_EQ(r.Y(fall - 1), 1215);
    EXPECT_EQ(r.Y(fall), 1215.5);
    EXPECT_EQ(r.Y(death - 1), 1500);  // exactly 1500 is still alive
    EXPECT_EQ(r.At(death - 1, "player.state"), 2);
    EXPECT_EQ(r.Y(death), 1510);
    EXPECT_EQ(r.At(death, "player.state"), 1);
    EXPECT_EQ(r.At(death, "player.lives"), 1 - life);
    EXPECT_EQ(r.Vx(death), 0);
    EXPECT_EQ(r.Vy(death), 0);
    EXPECT_EQ(r.At(death, "fade_level"), 254);
    EXPECT_FALSE(r.Sound(death, 5));
    EXPECT_TRUE(r.Sound(death + 1, 5));  // a fall: the sound one frame late
    EXPECT_EQ(r.At(end - 1, "func_state"), 30);
    EXPECT_EQ(r.At(end, "fade_level"), life < 2 ? 129 : 0);
    EXPECT_EQ(r.At(end, "func_state"), life < 2 ? 29 : 100);
    EXPECT_EQ(r.At(end, "player.state"), 2);
    EXPECT_EQ(r.At(end, "player.timer"), 0);
  }
  // After the third death: the game-over picture until confirmed, then the
  // splash with a fresh player.
  const int over = kPlayStart + 249 * 2 + 122 + 125;
  EXPECT_EQ(r.At(over, "screen_timer"), 0);
  EXPECT_EQ(r.At(over + 1, "func_state"), 101);
  const int confirm = kPlayStart + 249 * 3;
  EXPECT_EQ(r.At(confirm, "func_state"), 102);
  EXPECT_EQ(r.At(confirm + 1, "func_state"), 1);
  EXPECT_EQ(r.At(confirm + 2, "player.lives"), 2);
  EXPECT_EQ(r.X(confirm + 2), 19000);
  EXPECT_EQ(r.Y(confirm + 2), 500);
  EXPECT_EQ(r.At(confirm + 2, "player.hp"), 1);
}
