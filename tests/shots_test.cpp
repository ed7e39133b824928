// The player's shots: tap, release and charge shots, the three slots, flight
// and culling, the shooting pose and drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "core/input.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "player/shots.h"
#include "support/trace_text.h"

namespace {

class Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    InitButtons();
    memset(key_count, 0, sizeof key_count);  // every button up
    memset(pad_count, 0, sizeof pad_count);
    player.state = PLAYER_ACTIVE_2;
    player.facing_right = 1;
    player.x = 1000;
    player.y = 500;
    player.scroll_x = 680;  // the player at screen x 320
    player.scroll_y = 200;
    // Long past any earlier shot, so the pose shows only for new ones.
    player.charge = 0;
    player.dash_right = player.dash_left = 0;
    for (PlayerShot& s : player_shots) s = PlayerShot{0, 0, 1000, 0, 0, 0, 0, 0, 0};
  }

  // One frame of the player's own steps as the game runs them: the pose is
  // reset by the movement step, then shooting runs.
  void Frame(bool shot_held) {
    RecSetKey(KEY_Z, shot_held ? 1 : 0);
    SampleKeyboard();
    SamplePad();
    for (unsigned char& f : se_request) f = 0;
    player.pose = POSE_NORMAL;
    UpdatePlayerShooting();
  }

  // The slot fired in the last frame (its age is 1 right after its first move),
  // or -1.
  static int FiredSlot() {
    for (int i = 0; i < PLAYER_SHOT_SLOTS; i++)
      if (player_shots[i].active && player_shots[i].age == 1) return i;
    return -1;
  }

  // Holds the button for `frames` frames, then releases it for one frame.
  // Returns the slot fired on the release frame or -1.
  int HoldAndRelease(int frames) {
    for (int f = 0; f < frames; f++) Frame(true);
    Frame(false);
    return FiredSlot();
  }
};

TEST_F(Shots, PressFiresATapShotAtOnce) {
  Frame(true);
  int slot = FiredSlot();
  ASSERT_EQ(slot, 0);
  const PlayerShot& s = player_shots[0];
  EXPECT_EQ(s.kind, 0);
  EXPECT_EQ(s.power, 2);
  EXPECT_EQ(s.facing_right, 1);
  EXPECT_FLOAT_EQ(s.x, 1000 + 13);  // the first move happens in the firing frame
  EXPECT_FLOAT_EQ(s.y, 490);
  EXPECT_FLOAT_EQ(s.speed, 13);
  EXPECT_FLOAT_EQ(s.radius, 10);
  EXPECT_EQ(player.charge, 0);
  EXPECT_EQ(se_request[SE_SHOT], 1);
  EXPECT_EQ(se_request[SE_CHARGE_SHOT], 0);
}

TEST_F(Shots, FiftyFrameHoldGivesTapThenWeakReleaseShot) {
  Frame(true);
  ASSERT_EQ(FiredSlot(), 0);
  for (int f = 2; f <= 50; f++) {
    Frame(true);
    ASSERT_EQ(FiredSlot(), -1) << "frame " << f;
  }
  EXPECT_EQ(player.charge, 49);
  Frame(false);
  int slot = FiredSlot();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(player_shots[slot].kind, 0);
  EXPECT_EQ(player_shots[slot].power, 1);
  EXPECT_EQ(player.charge, 0);
  EXPECT_EQ(se_request[SE_SHOT], 1);
}

TEST_F(Shots, HundredTwentyFrameHoldGivesTapThenChargeShot) {
  Frame(true);
  ASSERT_EQ(FiredSlot(), 0);
  int slot = HoldAndRelease(119);
  ASSERT_GE(slot, 0);
  const PlayerShot& s = player_shots[slot];
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.power, 25);
  EXPECT_FLOAT_EQ(s.radius, 50);
  EXPECT_FLOAT_EQ(s.speed, 10);
  EXPECT_FLOAT_EQ(s.y, 502);
  EXPECT_FLOAT_EQ(s.x, 1010);
  EXPECT_EQ(player.charge, 0);
  EXPECT_EQ(se_request[SE_CHARGE_SHOT], 1);
  EXPECT_EQ(se_request[SE_SHOT], 0);
}

// What a hold of n frames (the press frame included) fires on release.
TEST_F(Shots, ReleaseShotDependsOnTheHold) {
  struct Case { int hold; int kind; int power; };  // kind -1: nothing
  const Case cases[] = {
      // hold kind power   (charge at release = hold - 1)
      {2, -1, 0},
      {11, -1, 0},   // charge 10
      {12, 0, 1},    // charge 11
      {100, 0, 1},   // charge 99
      {101, 1, 25},  // charge 100: the long hold
      {102, 1, 25},
      {150, 1, 25},
  };
  for (const Case& c : cases) {
    SetUp();
    Frame(true);  // the tap shot
    player_shots[0].active = 0;
    int slot = HoldAndRelease(c.hold - 1);
    if (c.kind < 0) {
      EXPECT_EQ(slot, -1) << "hold " << c.hold;
      continue;
    }
    ASSERT_GE(slot, 0) << "hold " << c.hold;
    EXPECT_EQ(player_shots[slot].kind, c.kind) << "hold " << c.hold;
    EXPECT_EQ(player_shots[slot].power, c.power) << "hold " << c.hold;
    EXPECT_EQ(player.charge, 0) << "hold " << c.hold;
  }
}

TEST_F(Shots, DashingShotsLeaveLower) {
  struct Case { unsigned char dash_right, dash_left; int hold; float dy; };
  const Case cases[] = {
      // right left hold   dy
      {1, 0, 1, 5},
      {0, 1, 1, 5},
      {1, 0, 120, 10},
      {0, 0, 120, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    player.dash_right = c.dash_right;
    player.dash_left = c.dash_left;
    int slot = c.hold == 1 ? (Frame(true), FiredSlot()) : (Frame(true), HoldAndRelease(c.hold - 1));
    ASSERT_GE(slot, 0);
    EXPECT_FLOAT_EQ(player_shots[slot].y, 500 + c.dy) << "hold " << c.hold;
  }
}

TEST_F(Shots, ThreeInFlightBlockTheFourthUntilASlotFrees) {
  for (int shot = 0; shot < 3; shot++) {
    Frame(true);
    EXPECT_EQ(FiredSlot(), shot);
    Frame(false);
  }
  // Fourth press with every slot busy: nothing, and its release fires nothing.
  Frame(true);
  EXPECT_EQ(FiredSlot(), -1);
  EXPECT_EQ(se_request[SE_SHOT], 0);
  Frame(false);
  EXPECT_EQ(FiredSlot(), -1);
  // Slot 0 went out at frame 1; its 29th move (frame 29) culls it.
  int frame = 8;
  while (player_shots[0].active) {
    Frame(false);
    frame++;
  }
  EXPECT_EQ(frame, 29);
  EXPECT_TRUE(player_shots[1].active && player_shots[2].active);
  Frame(true);
  EXPECT_EQ(FiredSlot(), 0);
  EXPECT_EQ(player_shots[0].power, 2);
}

TEST_F(Shots, ChargeKeptThroughBusySlotsFiresWhenOneFrees) {
  for (int shot = 0; shot < 3; shot++) {
    Frame(true);
    Frame(false);
  }
  // 150 frames held with every slot busy (held back on screen so none frees).
  auto keep_on_screen = [] { for (PlayerShot& s : player_shots) s.x = player.x; };
  for (int f = 0; f < 150; f++) {
    keep_on_screen();
    Frame(true);
  }
  keep_on_screen();
  Frame(false);
  EXPECT_EQ(FiredSlot(), -1);
  EXPECT_GT(player.charge, 100);
  keep_on_screen();
  player_shots[1].active = 0;
  Frame(false);
  EXPECT_EQ(FiredSlot(), 1);
  EXPECT_EQ(player_shots[1].kind, 1);
  EXPECT_EQ(player.charge, 0);
}

// Fired from screen x 320 with the camera still: the move that takes a shot
// past its bound ends it.
TEST_F(Shots, ShotsAreCulledOffScreen) {
  struct Case { unsigned char right; int kind; int last_move; };
  const Case cases[] = {
      // right kind last move (320 +- speed * n past 690/-50 or 740/-100)
      {1, 0, 29},
      {0, 0, 29},
      {1, 1, 43},
      {0, 1, 43},
  };
  for (const Case& c : cases) {
    SetUp();
    player.facing_right = c.right;
    if (c.kind == 0) Frame(true);
    else { Frame(true); player_shots[0].active = 0; HoldAndRelease(119); }
    int slot = -1;
    for (int i = 0; i < 3; i++)
      if (player_shots[i].active && player_shots[i].kind == c.kind) slot = i;
    ASSERT_GE(slot, 0);
    int moves = 1;
    while (player_shots[slot].active && moves < 100) {
      Frame(false);
      moves++;
    }
    EXPECT_EQ(moves, c.last_move) << "right " << (int)c.right << " kind " << c.kind;
  }
}

TEST_F(Shots, ShootingPoseShowsForNineFrames) {
  int posed = 0;
  Frame(true);
  EXPECT_EQ(player.pose, POSE_SHOOTING);
  for (int f = 0; f < 20; f++) {
    if (player.pose == POSE_SHOOTING) posed++;
    Frame(false);
  }
  EXPECT_EQ(posed, 9);
  EXPECT_EQ(player.pose, POSE_NORMAL);
}

TEST_F(Shots, DyingPlayerNeitherChargesNorFiresAndShotsStandStill) {
  Frame(true);
  float x = player_shots[0].x;
  int age = player_shots[0].age;
  for (PlayerState state : {PLAYER_KILLED_0, PLAYER_DYING_1}) {
    player.state = state;
    Frame(true);
    Frame(false);
    Frame(true);
    EXPECT_EQ(player.charge, 0);
    EXPECT_EQ(player_shots[1].active, 0);
    EXPECT_FLOAT_EQ(player_shots[0].x, x);
    EXPECT_EQ(player_shots[0].age, age);
  }
}

TEST_F(Shots, DrawnMirroredWhenFlyingRight) {
  img_bullet = 41;
  img_charge_bullet = 42;
  player_shots[0] = {1, 1, 3, 2, 0, 1100.5f, 480, 13, 10};
  player_shots[1] = {0, 0, 3, 2, 0, 900, 480, 13, 10};  // free: not drawn
  player_shots[2] = {1, 0, 3, 25, 1, 800, 502, 10, 50};
  RecClearCalls();
  DrawPlayerShots();
  auto calls = RecCallsOf("DrawImageRotated");
  ASSERT_EQ(calls.size(), 2u);
  // x, y, scale, angle, handle, transparent, mirrored
  EXPECT_EQ(calls[0].args, (std::vector<double>{420.5, 280, 1, 0, 41, 1, 1}));
  EXPECT_EQ(calls[1].args, (std::vector<double>{120, 302, 1, 0, 42, 1, 0}));
}

TEST_F(Shots, TraceListsActiveShots) {
  player_shots[1] = {1, 1, 4, 25, 1, 1040.5f, 502, 10, 50};
  EXPECT_EQ(TraceText(WriteShotTrace),
            "{\"shots\":[{\"slot\":1,\"x\":1040.5,\"y\":502,\"kind\":1,\"power\":25,"
            "\"facing_right\":1,\"age\":4}]}");
}

}  // namespace
