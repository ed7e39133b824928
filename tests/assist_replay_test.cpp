// The assists in the real program, headless, on the small test grounds: the
// same keys with and without an assist, frame by frame from the trace.
//
//   enemies: a flat floor at y 1263 and a bobbing patrol at x 520; the player
//            starts at 200, 1215 facing it.
//   play:    a floor from x 60 to 1000 at y 1263, a pit left of x 60.
//   effects: a flat floor across the whole stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

// The keys of kToPlay and then `keys`, on `area`, with `options` added.
GameRun PlayWith(const std::string& area, const HeldKeys& keys, const std::vector<std::string>& options) {
  std::string replay = kToPlay;
  for (const auto& [count, held] : keys) replay += std::to_string(count) + " " + held + "\n";
  std::vector<std::string> args = {"--headless", "--nodraw", "--data", FixtureRoot(area)};
  args.insert(args.end(), options.begin(), options.end());
  GameRun run = RunGame(args, replay);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_GT(run.trace.size(), (size_t)kPlayStart);
  return run;
}

bool Sound(const std::string& line, int slot) {
  std::string se = JsonAt(line, "se");
  for (size_t i = 0; JsonAt(se, std::to_string(i)) != ""; i++)
    if (JsonNumber(se, std::to_string(i)) == slot) return true;
  return false;
}

const int kDamageSound = 3;  // SE_PLAYER_DAMAGE

// Walking into the patrol: without the assist the body hits (3 life points,
// the hurt state, knocked back to the left, the damage sound); with it the
// player walks through and on, untouched.
TEST(AssistReplay, InvincibleLetsTheEnemyPassThrough) {
  const HeldKeys keys = {{200, "right"}};
  GameRun plain = PlayWith("enemies", keys, {});
  GameRun assisted = PlayWith("enemies", keys, {"--assist", "invincible"});
  ASSERT_EQ(plain.trace.size(), assisted.trace.size());
  const double hp = JsonNumber(plain.trace[kPlayStart], "player.hp");

  int hit = -1;
  for (size_t f = kPlayStart; f < plain.trace.size() && hit < 0; f++)
    if (JsonNumber(plain.trace[f], "player.hp") < hp) hit = (int)f;
  ASSERT_GT(hit, 0) << "the patrol never reached the player";
  EXPECT_EQ(JsonNumber(plain.trace[hit], "player.hp"), hp - 3);
  EXPECT_EQ(JsonNumber(plain.trace[hit], "player.state"), 3);
  EXPECT_LT(JsonNumber(plain.trace[hit], "player.vx"), 0) << "knocked back";
  EXPECT_TRUE(Sound(plain.trace[hit], kDamageSound));

  // Frame for frame the same up to the hit, then no hit at all.
  EXPECT_EQ(JsonAt(assisted.trace[hit - 1], "player"), JsonAt(plain.trace[hit - 1], "player"));
  for (size_t f = kPlayStart; f < assisted.trace.size(); f++) {
    const std::string& line = assisted.trace[f];
    ASSERT_EQ(JsonNumber(line, "player.hp"), hp) << "frame " << f;
    ASSERT_EQ(JsonNumber(line, "player.state"), 2) << "frame " << f;
    ASSERT_FALSE(Sound(line, kDamageSound)) << "frame " << f;
  }
  const std::string& last = assisted.trace.back();
  EXPECT_EQ(JsonNumber(last, "enemies.0.slot"), 0) << "the patrol is still there";
  EXPECT_GT(JsonNumber(last, "player.x"), JsonNumber(last, "enemies.0.x") + 100) << "walked through it";
}

// Walking off the floor into the pit: without the assist the fall kills (a
// life lost, the death sequence); with it the player is put back on the floor
// it stood on last, standing still, nothing lost, play going on.
TEST(AssistReplay, InvinciblePutsAPitFallBackOnTheLastGround) {
  const HeldKeys keys = {{30, "-"}, {150, "left"}, {100, "-"}};
  GameRun plain = PlayWith("play", keys, {});
  GameRun assisted = PlayWith("play", keys, {"--assist", "invincible"});
  const int death = kPlayStart + 30 + 122;  // the frame the fall kills (see PlayerReplay)
  ASSERT_GT(plain.trace.size(), (size_t)death + 10);
  ASSERT_EQ(JsonNumber(plain.trace[death], "player.state"), 1);
  ASSERT_EQ(JsonNumber(plain.trace[death], "player.lives"), 1);

  double stood_x = -1;  // where the feet were last on the floor
  for (int f = kPlayStart; f < death; f++) {
    const std::string& line = assisted.trace[f];
    if (JsonNumber(line, "player.y") == 1215 && JsonNumber(line, "player.jump_count") == 0)
      stood_x = JsonNumber(line, "player.x");
  }
  ASSERT_GT(stood_x, 0);
  const std::string& back = assisted.trace[death];
  EXPECT_EQ(JsonNumber(back, "player.state"), 2);
  EXPECT_EQ(JsonNumber(back, "player.lives"), 2);
  EXPECT_EQ(JsonNumber(back, "player.y"), 1215);
  EXPECT_NEAR(JsonNumber(back, "player.x"), stood_x, 3.0) << "one frame's walk from where it stood last";
  EXPECT_GE(JsonNumber(back, "player.x"), 38);
  EXPECT_EQ(JsonNumber(back, "player.vx"), 0);
  EXPECT_EQ(JsonNumber(back, "player.vy"), 0);
  for (size_t f = kPlayStart; f < assisted.trace.size(); f++) {
    ASSERT_EQ(JsonNumber(assisted.trace[f], "func_state"), 30) << "no death, no restart: frame " << f;
    ASSERT_LE(JsonNumber(assisted.trace[f], "player.y"), 1510) << "frame " << f;
  }
  // Left still held: no new press, so it stands where it was put.
  EXPECT_EQ(JsonNumber(assisted.trace.back(), "player.y"), 1215);
  EXPECT_EQ(JsonNumber(assisted.trace.back(), "player.lives"), 2);
}

// Three special attacks in a row: the stock falls 3, 2, 1 without the assist
// and stays at 3 with it; the attack itself runs the same course either way.
TEST(AssistReplay, SpecialsLeaveTheStockFull) {
  const HeldKeys keys = {{40, "-"}, {1, "special"}, {110, "-"}, {1, "special"}, {110, "-"},
                         {1, "special"}, {110, "-"}, {1, "special"}, {110, "-"}};
  GameRun plain = PlayWith("effects", keys, {});
  GameRun assisted = PlayWith("effects", keys, {"--assist", "specials"});
  const int presses[] = {48, 48 + 111, 48 + 222, 48 + 333};
  const int plain_stock[] = {2, 1, 0, 0};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE("attack " + std::to_string(i + 1));
    const std::string& p = plain.trace.at((size_t)presses[i]);
    const std::string& a = assisted.trace.at((size_t)presses[i]);
    EXPECT_EQ(JsonNumber(p, "player.special_stock"), plain_stock[i]);
    EXPECT_EQ(JsonNumber(p, "special.active"), i < 3 ? 1 : 0) << "the stock is spent";
    EXPECT_EQ(JsonNumber(a, "player.special_stock"), 3);
    EXPECT_EQ(JsonNumber(a, "special.active"), 1);
    EXPECT_EQ(JsonNumber(a, "fade_level"), 128);
  }
}

// Calm changes the picture only: the same keys through a special attack and
// its shake give the same trace byte for byte, the shake's draws included.
TEST(AssistReplay, CalmLeavesTheTraceUnchanged) {
  const HeldKeys keys = {{40, "-"}, {1, "special"}, {200, "-"}};
  GameRun plain = PlayWith("effects", keys, {});
  GameRun calm = PlayWith("effects", keys, {"--assist", "calm"});
  ASSERT_GT(plain.trace.size(), 200u);
  bool shook = false;
  for (const std::string& line : plain.trace) shook |= JsonNumber(line, "shake.offset_x") != 0;
  EXPECT_TRUE(shook);
  EXPECT_EQ(ReadWholeFile(plain.dir + "/trace.jsonl"), ReadWholeFile(calm.dir + "/trace.jsonl"));
}

}  // namespace
