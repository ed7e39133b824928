// The real program, headless, on a flat test ground (tests/fixtures/effects):
// shots, the charge shot, the ready label and the special attack, frame by
// frame from the per-frame trace.
//
// The ground (stage 1): one floor at y 1263 across the whole stage; the player
// starts standing at 200, 1215 with the camera at 0, 915.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

struct Trace {
  std::vector<std::string> lines;
  double At(int frame, const std::string& key) const {
    return JsonNumber(lines.at((size_t)frame), key);
  }
  std::string Raw(int frame, const std::string& key) const {
    return JsonAt(lines.at((size_t)frame), key);
  }
  // The number of shots in flight.
  int Shots(int frame) const {
    int n = 0;
    while (Raw(frame, "shots." + std::to_string(n)) != "") n++;
    return n;
  }
};

Trace Play(const HeldKeys& keys) { return Trace{PlayOnFixture("effects", keys)}; }

}  // namespace

// A 50-frame hold, a 120-frame hold and a release at exactly 100, with the
// ready label running from the 21st frame of play.
TEST(EffectsReplay, ShotsChargeShotAndReadyLabel) {
  Trace t = Play({{30, "-"},               // frames 8..37
                  {50, "shot"}, {12, "-"},  // 38..87, 88..99
                  {120, "shot"}, {30, "-"}, // 100..219, 220..249
                  {101, "shot"}, {30, "-"}}); // 250..350, 351..380
  ASSERT_GE(t.lines.size(), 381u);

  // The ready label: created when state_timer reads 20, gone after 240 frames.
  const int ready = kPlayStart + 20;
  EXPECT_EQ(t.At(ready - 1, "effects.4"), 0);
  EXPECT_EQ(t.At(ready, "effects.4"), 1);
  EXPECT_EQ(t.At(ready + 239, "effects.4"), 1);
  EXPECT_EQ(t.At(ready + 240, "effects.4"), 0);

  // The tap shot on the press, out of the 640-wide screen on its 38th move
  // (from x 200: 200 + 13 * 38 > 690).
  EXPECT_EQ(t.Shots(37), 0);
  ASSERT_EQ(t.Shots(38), 1);
  EXPECT_EQ(t.At(38, "shots.0.slot"), 0);
  EXPECT_EQ(t.At(38, "shots.0.power"), 2);
  EXPECT_EQ(t.At(38, "shots.0.kind"), 0);
  EXPECT_EQ(t.At(38, "shots.0.x"), 213);
  EXPECT_EQ(t.At(38, "shots.0.y"), 1205);
  EXPECT_EQ(t.At(38, "shots.0.facing_right"), 1);
  EXPECT_EQ(t.At(38, "shots.0.age"), 1);
  EXPECT_EQ(t.At(38, "player.pose"), 9);
  EXPECT_EQ(t.At(74, "shots.0.x"), 681);
  EXPECT_EQ(t.Shots(75), 0);
  // Charging: particles from charge 11, the charge sound every 30 frames.
  EXPECT_EQ(t.At(48, "player.charge"), 10);
  EXPECT_EQ(t.At(87, "player.charge"), 49);
  EXPECT_GT(t.At(87, "effects.3"), 0);
  // The release after 50 frames: a weak shot, the particles gone.
  ASSERT_EQ(t.Shots(88), 1);
  EXPECT_EQ(t.At(88, "shots.0.power"), 1);
  EXPECT_EQ(t.At(88, "player.charge"), 0);
  EXPECT_EQ(t.At(88, "effects.3"), 0);

  // 120 frames: the glow at charge 100, the charge shot on release.
  EXPECT_EQ(t.At(200, "player.charge"), 100);
  EXPECT_EQ(t.At(199, "effects.2"), 0);
  EXPECT_GE(t.At(200, "effects.2"), 1);
  ASSERT_EQ(t.Shots(220), 1);
  EXPECT_EQ(t.At(220, "shots.0.kind"), 1);
  EXPECT_EQ(t.At(220, "shots.0.power"), 25);
  EXPECT_EQ(t.At(220, "shots.0.y"), 1217);
  EXPECT_EQ(t.At(220, "shots.0.x"), 210);
  EXPECT_EQ(t.At(220, "effects.2"), 0);

  // 101 frames held: the release finds charge 100 and fires the charge shot;
  // the glow does not stay behind.
  EXPECT_EQ(t.At(350, "player.charge"), 100);
  ASSERT_EQ(t.Shots(351), 1);
  EXPECT_EQ(t.At(351, "shots.0.kind"), 1);
  EXPECT_EQ(t.At(351, "player.charge"), 0);
  for (int f = 351; f <= 380; f++) EXPECT_EQ(t.At(f, "effects.2"), 0) << f;
}

TEST(EffectsReplay, SpecialAttackRunsItsCourse) {
  Trace t = Play({{40, "-"}, {1, "special"}, {200, "-"},  // press on frame 48
                  {1, "special"}, {1, "-"}, {1, "special"}, {1, "-"}, {1, "special"},
                  {120, "-"}});
  const int start = 48;
  ASSERT_GE(t.lines.size(), (size_t)start + 300);
  EXPECT_EQ(t.At(start - 1, "special.active"), 0);
  EXPECT_EQ(t.At(start, "special.active"), 1);
  EXPECT_EQ(t.At(start, "special.timer"), 1);
  EXPECT_EQ(t.At(start, "player.special_stock"), 2);
  EXPECT_EQ(t.At(start, "player.state"), 3);
  EXPECT_EQ(t.At(start, "fade_level"), 128);
  EXPECT_EQ(t.At(start, "effects.6"), 1);
  EXPECT_EQ(t.At(start, "effects.5"), 8);
  EXPECT_NE(t.Raw(start, "se").find("13"), std::string::npos);
  EXPECT_EQ(t.At(start, "shake.active"), 0);
  EXPECT_EQ(t.At(start + 1, "shake.active"), 1);
  for (int f = start + 1; f < start + 100; f++) {
    EXPECT_EQ(t.At(f, "special.active"), 1) << f;
    EXPECT_EQ(t.At(f, "fade_level"), 128) << f;
    double ox = t.At(f, "shake.offset_x"), oy = t.At(f, "shake.offset_y");
    EXPECT_TRUE(ox >= -10 && ox <= 10 && oy >= -10 && oy <= 10) << f;
  }
  // The cut-in is gone after its 101st update; the attack after 101 frames.
  EXPECT_EQ(t.At(start + 100, "effects.6"), 1);
  EXPECT_EQ(t.At(start + 101, "effects.6"), 0);
  EXPECT_EQ(t.At(start + 100, "special.timer"), 101);
  EXPECT_EQ(t.At(start + 100, "special.active"), 0);
  EXPECT_EQ(t.At(start + 100, "fade_level"), 255);
  EXPECT_EQ(t.At(start + 100, "player.state"), 2);
  // The shake outlasts the last particle by 80 frames, then rests at 0.
  int last_particle = 0;
  for (int f = start; f < start + 200; f++)
    if (t.At(f, "effects.5") > 0) last_particle = f;
  EXPECT_GT(last_particle, start + 100);
  EXPECT_EQ(t.At(last_particle + 80, "shake.active"), 1);
  EXPECT_EQ(t.At(last_particle + 81, "shake.active"), 0);
  EXPECT_EQ(t.At(last_particle + 81, "shake.offset_x"), 0);
  EXPECT_EQ(t.At(last_particle + 81, "shake.offset_y"), 0);
  // A second attack; the presses while it runs start nothing.
  const int second = start + 201;
  EXPECT_EQ(t.At(second, "special.active"), 1);
  EXPECT_EQ(t.At(second, "player.special_stock"), 1);
  EXPECT_EQ(t.At(second + 4, "player.special_stock"), 1);
  EXPECT_EQ(t.At(second + 4, "special.timer"), 5);
}
