// The player's movement, pictures, death and status display, through the
// recording kit with scripted keys and hand-made terrain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/input.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/damage.h"
#include "player/player.h"
#include "terrain/terrain.h"

namespace {

const float kFloorY = 1263;  // a standing player's centre is 48 above: 1215

void SetTerrain(std::initializer_list<TerrainSegment> segments) {
  terrain_segment_count = 0;
  for (TerrainSegment s : segments) {
    s.angle = std::atan2(s.y2 - s.y1, s.x2 - s.x1);
    terrain_segments[terrain_segment_count++] = s;
  }
}

// A player standing on a long flat floor, long after any key press.
void StandOnFloor(float x = 500) {
  RecReset();
  InitButtons();
  memset(key_count, 0, sizeof key_count);  // no key held before
  memset(pad_count, 0, sizeof pad_count);
  memset(&player, 0, sizeof player);
  player.state = PLAYER_ACTIVE_2;
  player.facing_right = 1;
  player.hp = 128;
  player.lives = 2;
  player.x = x;
  player.y = kFloorY - 48;
  player.tap_timer = 100;
  SetTerrain({{0, kFloorY, 4000, kFloorY, 0}});
}

enum Key { RIGHT = 1, LEFT = 2, JUMP = 4 };

// One update with the given keys held.
void Step(int keys) {
  RecSetKey(KEY_RIGHT, (keys & RIGHT) != 0);
  RecSetKey(KEY_LEFT, (keys & LEFT) != 0);
  RecSetKey(KEY_X, (keys & JUMP) != 0);
  SampleKeyboard();
  SamplePad();
  memset(se_request, 0, sizeof se_request);
  UpdatePlayer();
}

void Steps(int count, int keys) {
  for (int i = 0; i < count; i++) Step(keys);
}

}  // namespace

// ---- walking and dashing ------------------------------------------------------------

TEST(PlayerWalk, PressWalksAtThreeAndReleaseSlowsByAQuarter) {
  StandOnFloor(500);
  Step(RIGHT);
  EXPECT_EQ(player.vx, 3);
  EXPECT_EQ(player.x, 503);
  EXPECT_EQ(player.facing_right, 1);
  EXPECT_EQ(player.dash_right, 0);
  Steps(4, RIGHT);
  EXPECT_EQ(player.x, 515);
  EXPECT_EQ(player.vx, 3);
  float x = player.x;
  for (int i = 1; i <= 12; i++) {
    Step(0);
    EXPECT_EQ(player.vx, 3 - 0.25f * i) << "release frame " << i;
    x += player.vx;
    EXPECT_EQ(player.x, x);
  }
  EXPECT_EQ(player.vx, 0);
  EXPECT_EQ(player.y, kFloorY - 48);  // level ground: nothing moves vertically
  EXPECT_EQ(player.vy, 0);
}

TEST(PlayerWalk, LeftMirrorsRightAndRightWinsWhenBothHeld) {
  StandOnFloor(500);
  Step(LEFT);
  EXPECT_EQ(player.vx, -3);
  EXPECT_EQ(player.facing_right, 0);
  Step(0);
  EXPECT_EQ(player.vx, -2.75f);
  Steps(30, 0);
  Step(RIGHT | LEFT);
  EXPECT_EQ(player.vx, 3);
  EXPECT_EQ(player.facing_right, 1);
}

// A second press within 20 frames of the first dashes; later, it walks again.
TEST(PlayerDash, SecondPressDashesOnlyWithinTwentyFrames) {
  struct Row {
    int gap;  // frames from the first press to the second
    float vx;
    int dash;
  };
  // gap  vx  dash
  const Row rows[] = {
      {10, 9, 1},
      {19, 9, 1},
      {20, 3, 0},
      {25, 3, 0},
  };
  for (const Row& row : rows) {
    StandOnFloor(500);
    Step(RIGHT);
    EXPECT_EQ(se_request[SE_DASH], 0);
    Steps(row.gap - 1, 0);
    Step(RIGHT);
    EXPECT_EQ(player.vx, row.vx) << "gap " << row.gap;
    EXPECT_EQ(player.dash_right, row.dash) << "gap " << row.gap;
    EXPECT_EQ(se_request[SE_DASH], row.dash) << "gap " << row.gap;
  }
}

TEST(PlayerDash, HeldDashLastsToTapTimerFortyThenStopsAfterEighteenFrames) {
  StandOnFloor(500);
  Step(RIGHT);
  Steps(9, 0);
  Step(RIGHT);
  ASSERT_EQ(player.vx, 9);
  EXPECT_EQ(player.tap_timer, 1);
  // Full speed while the update sees tap_timer up to 40.
  while (player.tap_timer <= 40) {
    Step(RIGHT);
    ASSERT_EQ(player.vx, 9) << "tap_timer " << player.tap_timer;
  }
  for (int i = 1; i <= 18; i++) {
    Step(RIGHT);
    EXPECT_EQ(player.vx, 9 - 0.5f * i) << "slow-down frame " << i;
  }
  EXPECT_EQ(player.dash_right, 0);
  Steps(5, RIGHT);  // the held button does not start it again
  EXPECT_EQ(player.vx, 0);
}

TEST(PlayerDash, ReleaseSlowsByHalfAndOppositeButtonStopsDead) {
  StandOnFloor(500);
  Step(LEFT);
  Steps(3, 0);
  Step(LEFT);
  ASSERT_EQ(player.vx, -9);
  ASSERT_EQ(player.dash_left, 1);
  Step(0);
  EXPECT_EQ(player.vx, -8.5f);
  Step(0);
  EXPECT_EQ(player.vx, -8);
  // The opposite button stops the dash, and its own press then walks (or
  // dashes, being a quick second press) in the same frame.
  Step(RIGHT);
  EXPECT_EQ(player.dash_left, 0);
  EXPECT_EQ(player.vx, 9);
  EXPECT_EQ(player.dash_right, 1);
}

TEST(PlayerDash, DashKeepsItsSpeedThroughAJumpAndAirTapOnlyRestartsTheTimer) {
  StandOnFloor(500);
  Step(RIGHT);
  Step(0);
  Step(RIGHT);
  ASSERT_EQ(player.vx, 9);
  Step(RIGHT | JUMP);
  ASSERT_EQ(player.jump_count, 1);
  Steps(10, JUMP);  // button released: no slow-down while in the air
  EXPECT_EQ(player.vx, 9);
  EXPECT_EQ(player.dash_right, 1);

  StandOnFloor(500);
  Step(JUMP);
  Step(JUMP | LEFT);
  EXPECT_EQ(player.vx, -3);
  Step(JUMP);
  Step(JUMP | LEFT);  // quick second press in the air
  EXPECT_EQ(player.vx, -2.75f);
  EXPECT_EQ(player.dash_left, 0);
  EXPECT_EQ(player.tap_timer, 1);
}

// ---- jumping ----------------------------------------------------------------------

TEST(PlayerJump, HeldJumpRisesOneHundredFiftyPixelsInTwentyFourFrames) {
  StandOnFloor(500);
  float y0 = player.y;
  Step(JUMP);
  EXPECT_EQ(player.jump_count, 1);
  EXPECT_EQ(player.vy, -12);
  EXPECT_EQ(se_request[SE_JUMP], 1);
  EXPECT_EQ(player.y, y0 - 12);
  for (int i = 1; i < 24; i++) {
    float before = player.y;
    Step(JUMP);
    EXPECT_EQ(player.y - before, -12 + 0.5f * i) << "frame " << i;
  }
  EXPECT_EQ(player.y, y0 - 150);
  Step(JUMP);  // the top: vy is exactly 0
  EXPECT_EQ(player.vy, 0);
  EXPECT_EQ(player.y, y0 - 150);
  // Falling back: lands on the floor line with vy 0 and the jump count reset.
  for (int i = 0; i < 40 && player.jump_count != 0; i++) Step(0);
  EXPECT_EQ(player.jump_count, 0);
  EXPECT_EQ(player.y, y0);
  EXPECT_EQ(player.vy, 0);
}

TEST(PlayerJump, LettingGoEndsTheRiseOnTheNextUpdate) {
  StandOnFloor(500);
  Steps(5, JUMP);
  ASSERT_LT(player.vy, 0);
  float y = player.y;
  Step(0);
  EXPECT_EQ(player.vy, 0);
  EXPECT_EQ(player.y, y);
  Step(0);
  EXPECT_EQ(player.vy, 0.5f);
}

// The air jump needs abs(vy) below 8, a fresh press, and fewer than two jumps.
TEST(PlayerJump, AirJumpWindow) {
  struct Row {
    float vy;  // before the update; gravity adds 0.5 before the test
    int jumps;
  };
  // vy      jumps   (rising fast, rising slowly, falling slowly, falling fast)
  const Row rows[] = {
      {-8.5f, 1},
      {-8, 2},
      {7, 2},
      {7.5f, 1},
      {9.5f, 1},
  };
  for (const Row& row : rows) {
    StandOnFloor(500);
    SetTerrain({});
    player.jump_count = 1;
    player.vy = row.vy;
    Step(JUMP);
    EXPECT_EQ(player.jump_count, row.jumps) << "vy " << row.vy;
  }

  StandOnFloor(500);
  Step(JUMP);
  Steps(8, JUMP);
  EXPECT_EQ(player.vy, -8);
  Step(JUMP);  // still held: not a new press
  EXPECT_EQ(player.jump_count, 1);
  // vy is now -7.5; released, the rise ends at once; the next press air-jumps.
  Step(0);
  EXPECT_EQ(player.vy, 0);
  Step(JUMP);
  EXPECT_EQ(player.jump_count, 2);
  EXPECT_EQ(player.vy, -12);
  EXPECT_EQ(se_request[SE_JUMP], 1);
  Step(0);
  Step(0);
  Step(JUMP);  // a third jump is refused
  EXPECT_EQ(player.jump_count, 2);
  EXPECT_EQ(player.vy, 1);
}

TEST(PlayerJump, WalkingOffALedgeKeepsBothAirJumps) {
  StandOnFloor(500);
  SetTerrain({{0, kFloorY, 520, kFloorY, 0}});
  Steps(20, RIGHT);
  ASSERT_GT(player.y, kFloorY - 48);  // falling
  ASSERT_EQ(player.jump_count, 0);
  Step(JUMP);
  EXPECT_EQ(player.jump_count, 1);
  Step(0);
  Step(JUMP);
  EXPECT_EQ(player.jump_count, 2);
}

TEST(PlayerJump, FallSpeedIsCappedAtTen) {
  StandOnFloor(500);
  SetTerrain({});
  for (int i = 1; i <= 25; i++) {
    Step(0);
    EXPECT_EQ(player.vy, std::min(0.5f * i, 10.0f));
  }
}

// ---- terrain ---------------------------------------------------------------------

TEST(PlayerTerrain, RisingIntoACeilingTurnsTheRiseIntoAFall) {
  StandOnFloor(500);
  // Head probe (y - 30, radius 10) touches the line at 1125 once y < 1165.
  SetTerrain({{0, kFloorY, 4000, kFloorY, 0}, {0, 1125, 4000, 1125, 0}});
  Step(JUMP);  // 1203, vy -12
  Steps(4, JUMP);  // 1191.5, 1180.5, 1170, 1160 with vy -10
  ASSERT_EQ(player.y, 1160);
  ASSERT_EQ(player.vy, -10);
  Step(JUMP);
  EXPECT_EQ(player.vy, 10);  // +10 back, gravity capped at 10
  EXPECT_EQ(player.y, 1170);
}

TEST(PlayerTerrain, WallPushesTheCentreOutToThirtyFivePixels) {
  struct Row {
    float x;         // body centre at the start of the update
    float expect_x;  // after the update (standing still)
  };
  // A vertical wall at x 1000, written upwards, spanning the player's height.
  // x      expect_x
  const Row rows[] = {
      {960, 960},    // 40 px left: nothing touches
      {966, 965},    // 34 px left: the right foot probe touches
      {1034, 1035},  // 34 px right
      {1040, 1040},  // 40 px right
  };
  for (const Row& row : rows) {
    StandOnFloor(row.x);
    SetTerrain({{0, kFloorY, 4000, kFloorY, 0}, {1000, kFloorY, 1000, 900, 0}});
    Step(0);
    EXPECT_EQ(player.x, row.expect_x) << "from " << row.x;
  }
}

TEST(PlayerTerrain, WalkingIntoAWallHoldsTheCentreAtThirtyFive) {
  StandOnFloor(900);
  SetTerrain({{0, kFloorY, 4000, kFloorY, 0}, {1000, kFloorY, 1000, 900, 0}});
  Step(RIGHT);
  Steps(60, RIGHT);
  // Pushed back to 965 every frame, then moved by vx.
  EXPECT_EQ(player.x, 968);
  Steps(20, 0);
  EXPECT_EQ(player.x, 965);
}

TEST(PlayerTerrain, WalkingUpASlopeSnapsOntoTheLineEveryFrame) {
  StandOnFloor(600);
  // Rising to the right: half a pixel up per pixel across.
  SetTerrain({{0, kFloorY, 500, kFloorY, 0}, {500, kFloorY, 1300, 863, 0}});
  player.y = kFloorY - 0.5f * 100 - 48;
  Step(RIGHT);
  for (int i = 0; i < 30; i++) {
    float x_before = player.x;
    Step(RIGHT);
    // Snapped onto the line at the x where the update began.
    EXPECT_FLOAT_EQ(player.y, kFloorY - 0.5f * (x_before - 500) - 48) << "frame " << i;
    EXPECT_EQ(player.jump_count, 0);
  }
  // -sin(angle) * vx: the slope turns part of the walk into vy each frame.
  EXPECT_FLOAT_EQ(player.vy, -std::sin(std::atan2(-400.0f, 800.0f)) * 3);
}

// ---- hurt, death states and camera ------------------------------------------------------

TEST(PlayerStates, HurtShowsItsPictureNineFramesAndEndsAfterSixty) {
  StandOnFloor(500);
  player.state = PLAYER_HURT_3;
  for (int i = 1; i <= 60; i++) {
    Step(0);
    EXPECT_EQ(player.pose, i < 10 ? POSE_HURT : POSE_NORMAL) << "update " << i;
    EXPECT_EQ(player.state, i < 60 ? PLAYER_HURT_3 : PLAYER_ACTIVE_2) << "update " << i;
  }
  EXPECT_EQ(player.timer, 0);
  Step(RIGHT);  // control is kept while hurt and after
  EXPECT_EQ(player.vx, 3);
}

TEST(PlayerStates, KilledOrDyingOnlySinksAndKeepsTheCountersGoing) {
  for (PlayerState state : {PLAYER_KILLED_0, PLAYER_DYING_1}) {
    StandOnFloor(500);
    player.state = state;
    player.vy = 2;
    player.vx = 4;
    player.y = 900;
    player.anim_frame = 7;
    Step(RIGHT | JUMP);
    EXPECT_EQ(player.y, 902);
    EXPECT_EQ(player.x, 504);
    EXPECT_EQ(player.vx, 4);
    EXPECT_EQ(player.jump_count, 0);
    EXPECT_EQ(player.scroll_y, 602);
    EXPECT_EQ(player.scroll_x, 184);
    EXPECT_EQ(player.anim_frame, 8);
    EXPECT_EQ(player.tap_timer, 101);
    EXPECT_EQ(player.prev_right_count, 1);
  }
}

TEST(PlayerCamera, FollowsInsideItsWindowsAndStopsOutside) {
  struct Row {
    float x, y;
    float scroll_x, scroll_y;  // after one standing update from 7, 7
  };
  // x       y       scroll_x  scroll_y
  const Row rows[] = {
      {320, 300, 7, 7},
      {321, 301, 1, 1},
      {19000, 1239, 18680, 939},
      {20160, 1240, 7, 7},
  };
  for (const Row& row : rows) {
    StandOnFloor(row.x);
    SetTerrain({});
    player.y = row.y;
    player.vy = 0;
    player.jump_count = 1;
    player.state = PLAYER_KILLED_0;  // no gravity
    player.scroll_x = player.scroll_y = 7;
    Step(0);
    EXPECT_EQ(player.scroll_x, row.scroll_x) << row.x;
    EXPECT_EQ(player.scroll_y, row.scroll_y) << row.y;
  }
}

// ---- the sprite --------------------------------------------------------------------

namespace {

// Distinct fake handles, so each call names its picture.
void FakePictures() {
  for (int i = 0; i < 6; i++) img_run[i] = 100 + i, img_run_shot[i] = 200 + i;
  for (int i = 0; i < 4; i++) img_dash[i] = 110 + i, img_dash_shot[i] = 210 + i;
  img_stop[0] = 120, img_stop[1] = 121;
  img_jump = 130, img_jump_shot = 230, img_shot = 220, img_damage = 300;
  img_hp_box = 400, img_hp_unit = 401, img_face = 402, img_special_icon = 403;
}

struct Sprite {
  int count;
  double x, y, angle;
  int handle, mirrored;
};

Sprite DrawnSprite() {
  RecClearCalls();
  DrawPlayer();
  std::vector<RecordedCall> calls = RecCallsOf("DrawImageRotated");
  Sprite s = {(int)calls.size(), 0, 0, 0, 0, 0};
  if (calls.empty()) return s;
  const RecordedCall& c = calls[0];
  EXPECT_EQ(c.args[2], 1.0);  // scale
  EXPECT_EQ(c.args[5], 1);    // transparency
  s.x = c.args[0], s.y = c.args[1], s.angle = c.args[3];
  s.handle = (int)c.args[4], s.mirrored = (int)c.args[6];
  return s;
}

}  // namespace

TEST(PlayerSprite, PictureChosenByPoseJumpCountAndSpeed) {
  struct Row {
    int pose, jump_count;
    float vx, vy;
    int anim_frame;
    int handle;  // 0: nothing drawn
  };
  // pose jump  vx     vy    anim  handle
  const Row rows[] = {
      {0, 0, 0, 0, 29, 120},     // standing: stop frame 0 ...
      {0, 0, 0, 0, 59, 121},     // ... frame 1 from anim 30
      {0, 0, 0.25f, 0, 14, 102}, // walking band 0 < a <= 3, (14 mod 30) / 5
      {0, 0, -3, 0, 29, 105},
      {0, 0, 3.25f, 0, 19, 113}, // dash band 3 < a <= 9, (19 mod 20) / 5
      {0, 0, -9, 0, 20, 110},
      {0, 0, 9.5f, 0, 0, 0},     // faster than a dash: nothing
      {0, 1, 3, -4, 0, 130},     // rising
      {0, 1, 3, 4, 0, 130},      // falling
      {0, 1, 3, 0, 0, 130},      // top of the jump: still drawn
      {0, 2, 3, 0, 0, 130},
      {3, 0, 0, 0, 0, 300},      // hurt, on the ground or in the air
      {3, 2, 0, -5, 0, 300},
      {9, 0, 0, 0, 31, 220},     // shooting: standing picture
      {9, 0, 2, 0, 7, 201},
      {9, 0, 9, 0, 7, 211},
      {9, 1, 0, -3, 0, 230},
      {9, 2, 0, 3, 0, 230},
      {5, 0, 0, 0, 0, 0},        // unknown pose
  };
  for (const Row& row : rows) {
    StandOnFloor(500);
    FakePictures();
    player.pose = row.pose;
    player.jump_count = row.jump_count;
    player.vx = row.vx;
    player.vy = row.vy;
    player.anim_frame = row.anim_frame;
    Sprite s = DrawnSprite();
    if (row.handle == 0) {
      EXPECT_EQ(s.count, 0) << "pose " << row.pose << " vx " << row.vx;
    } else {
      EXPECT_EQ(s.count, 1) << "pose " << row.pose << " vx " << row.vx;
      EXPECT_EQ(s.handle, row.handle) << "pose " << row.pose << " jump " << row.jump_count
                                      << " vx " << row.vx << " vy " << row.vy;
      EXPECT_EQ(s.angle, 0);
    }
  }
}

TEST(PlayerSprite, AirJumpSpinsWhileRisingOneTurnPerTwentyFrames) {
  StandOnFloor(500);
  FakePictures();
  player.jump_count = 2;
  player.vy = -3;
  player.anim_frame = 5;
  Sprite s = DrawnSprite();
  EXPECT_EQ(s.handle, 130);
  EXPECT_DOUBLE_EQ(s.angle, 5 * 3.14159263 / 10);
  EXPECT_EQ(s.mirrored, 1);
  player.facing_right = 0;
  s = DrawnSprite();
  EXPECT_DOUBLE_EQ(s.angle, -5 * 3.14159263 / 10);
  EXPECT_EQ(s.mirrored, 0);
  player.vy = 2;  // falling: upright again
  s = DrawnSprite();
  EXPECT_EQ(s.angle, 0);
}

TEST(PlayerSprite, CentredOnTheScreenPositionAndBlinksWhileHurt) {
  StandOnFloor(1234.5f);
  FakePictures();
  player.y = 1000.25f;
  player.scroll_x = 1000;
  player.scroll_y = 700;
  Sprite s = DrawnSprite();
  EXPECT_EQ(s.x, 234.5);
  EXPECT_EQ(s.y, 300.25);
  player.state = PLAYER_HURT_3;
  for (int timer = 1; timer <= 4; timer++) {
    player.timer = timer;
    EXPECT_EQ(DrawnSprite().count, timer % 2 == 0 ? 1 : 0) << "timer " << timer;
  }
  for (PlayerState state : {PLAYER_KILLED_0, PLAYER_DYING_1}) {
    player.state = state;
    player.timer = 2;
    EXPECT_EQ(DrawnSprite().count, 0);
    EXPECT_EQ(RecCallsOf("DrawImage").size(), 2u);  // the status display still shows
  }
}

// ---- the status display --------------------------------------------------------------

TEST(StatusDisplay, BoxFaceLivesBarAndSpecialIcons) {
  StandOnFloor(500);
  FakePictures();
  player.lives = 2;
  player.hp = 128;
  player.special_stock = 3;
  RecClearCalls();
  DrawPlayer();
  const std::vector<RecordedCall>& calls = RecordedCalls();
  // Status first, then the sprite.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, "DrawImageRotated");
  std::vector<RecordedCall> images = RecCallsOf("DrawImage");
  ASSERT_EQ(images.size(), 5u);
  const double expect_images[5][4] = {
      {15, 15, 400, 1}, {0, 150, 402, 1}, {5, 180, 403, 1}, {35, 180, 403, 1}, {65, 180, 403, 1}};
  for (int i = 0; i < 5; i++)
    for (int a = 0; a < 4; a++) EXPECT_EQ(images[i].args[a], expect_images[i][a]) << i << "," << a;
  std::vector<RecordedCall> texts = RecCallsOf("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "×2");
  EXPECT_EQ(texts[0].args[0], 41);
  EXPECT_EQ(texts[0].args[1], 157);
  EXPECT_EQ(texts[0].args[2], MakeColor(0, 240, 255));
  std::vector<RecordedCall> strips = RecCallsOf("DrawImageQuadF");
  ASSERT_EQ(strips.size(), 128u);
  const double first[10] = {16, 143, 24, 143, 24, 144, 16, 144, 401, 1};
  const double last[10] = {16, 16, 24, 16, 24, 17, 16, 17, 401, 1};
  for (int a = 0; a < 10; a++) {
    EXPECT_EQ(strips[0].args[a], first[a]) << a;
    EXPECT_EQ(strips[127].args[a], last[a]) << a;
  }
}

TEST(StatusDisplay, LifeBarStripsFollowHp) {
  for (int hp : {-5, 0, 1, 37}) {
    StandOnFloor(500);
    FakePictures();
    player.hp = hp;
    player.special_stock = 0;
    RecClearCalls();
    DrawStatus();
    std::vector<RecordedCall> strips = RecCallsOf("DrawImageQuadF");
    ASSERT_EQ((int)strips.size(), hp > 0 ? hp : 0) << "hp " << hp;
    if (hp > 0) {
      EXPECT_EQ(strips.back().args[1], 144 - hp);
      EXPECT_EQ(strips.back().args[5], 145 - hp);
    }
    EXPECT_EQ(RecCallsOf("DrawImage").size(), 2u);  // no special icons
  }
}

// ---- pictures ----------------------------------------------------------------------

TEST(PlayerPictures, SheetsAreOneRowOf128PixelFrames) {
  RecReset();
  LoadPlayerImages();
  std::vector<RecordedCall> sheets = RecCallsOf("LoadImageFrames");
  const char* const expect[] = {"dat/img/char/frima_run.png", "dat/img/char/frima_dash.png",
                                "dat/img/char/frima_stop.png", "dat/img/char/frima_run.png",
                                "dat/img/char/frima_dashshot.png"};
  ASSERT_EQ(sheets.size(), 5u);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(sheets[i].text, expect[i]);
    const SheetForm* form = FindSheetForm(expect[i]);
    ASSERT_NE(form, nullptr) << expect[i];
    EXPECT_EQ(sheets[i].args, (std::vector<double>{(double)form->frames, (double)form->frames,
                                                    1, 128, 128}));
  }
  std::vector<std::string> singles;
  for (const RecordedCall& c : RecCallsOf("LoadImage")) singles.push_back(c.text);
  EXPECT_EQ(singles, (std::vector<std::string>{
                         "dat/img/char/frima_jump.png", "dat/img/char/frima_jumpshot.png",
                         "dat/img/char/frima_shot.png", "dat/img/char/frima_bullet.png",
                         "dat/img/char/frima_tame_bullet.png", "dat/img/char/frima_damage.png",
                         "dat/img/char/chhp.png", "dat/img/char/ch_hpbox.png",
                         "dat/img/char/frima_kao.png", "dat/img/char/maru9.png"}));
}

// ---- death ---------------------------------------------------------------------------

TEST(PlayerDeath, TheThreeWaysToDie) {
  struct Row {
    int stage;
    int hp;
    float x, y;
    int dies;
  };
  // stage hp   x       y        dies
  const Row rows[] = {
      {0, 0, 500, 1215, 0},      // hp exactly 0 lives on
      {0, -1, 500, 1215, 1},
      {0, 5, 500, 1500, 0},      // y exactly 1500 is still in the stage
      {0, 5, 500, 1500.5f, 1},
  };
  // Stage 4's pits: open on both sides, deadly only below their depth, and
  // nowhere else.
  const float deep = kStage4PitDepth + 1;
  const Pit first = kStage4Pits[0], second = kStage4Pits[1];
  const float middle = (first.left + first.right) / 2;
  const Row pit_rows[] = {
      {3, 5, middle, deep, 1},
      {3, 5, middle, kStage4PitDepth, 0},
      {3, 5, first.left, deep, 0},
      {3, 5, first.left + 0.5f, deep, 1},
      {3, 5, first.right, deep, 0},
      {3, 5, (first.right + second.left) / 2, deep, 0},  // between the pits
      {3, 5, second.left, deep, 0},
      {3, 5, (second.left + second.right) / 2, deep, 1},
      {3, 5, second.right, deep, 0},
      {2, 5, middle, deep, 0},  // other stages have no pits
  };
  std::vector<Row> all(std::begin(rows), std::end(rows));
  all.insert(all.end(), std::begin(pit_rows), std::end(pit_rows));
  for (const Row& row : all) {
    StandOnFloor(row.x);
    stage_index = row.stage;
    player.hp = row.hp;
    player.y = row.y;
    CheckPlayerDeath();
    EXPECT_EQ(player.state, row.dies ? PLAYER_KILLED_0 : PLAYER_ACTIVE_2)
        << "stage " << row.stage << " hp " << row.hp << " at " << row.x << "," << row.y;
  }
  StandOnFloor(500);
  player.state = PLAYER_DYING_1;  // already dying: left alone
  player.hp = -3;
  CheckPlayerDeath();
  EXPECT_EQ(player.state, PLAYER_DYING_1);
}

namespace {

// Where the stages restart a death at the checkpoint rather than the start.
const float kRestartX = 18220;

// Runs the death sequence to its end; returns the number of frames it took,
// the frame (1-based) whose sound request was raised and how it ended.
int RunDeathToEnd(int* sound_frame, DeathOutcome* outcome) {
  *sound_frame = 0;
  for (int frame = 1; frame < 400; frame++) {
    memset(se_request, 0, sizeof se_request);
    *outcome = RunDeathSequence(kRestartX);
    if (se_request[SE_PLAYER_DEATH]) *sound_frame = frame;
    if (*outcome != DEATH_NONE) return frame;
  }
  return -1;
}

}  // namespace

TEST(PlayerDeath, SequenceFadesAndRestartsAtTheStartOrTheCheckpoint) {
  struct Row {
    float x;
    int timer;  // 0 after a fall, 1 after a hit (the hurt step ran first)
    int frames, sound_frame;
    DeathOutcome outcome;
  };
  // x        timer frames sound outcome
  const Row rows[] = {
      {18219.5f, 0, 126, 2, DEATH_RESTART_AT_START},
      {18220, 0, 126, 2, DEATH_RESTART_AT_CHECKPOINT},
      {500, 1, 125, 1, DEATH_RESTART_AT_START},
  };
  for (const Row& row : rows) {
    StandOnFloor(row.x);
    player.state = PLAYER_KILLED_0;
    player.timer = row.timer;
    player.vx = 3;
    player.vy = 4;
    player.anim_frame = 50;
    fade_level = 255;
    int sound_frame;
    DeathOutcome outcome;
    EXPECT_EQ(RunDeathToEnd(&sound_frame, &outcome), row.frames) << row.x;
    EXPECT_EQ(sound_frame, row.sound_frame) << row.x;
    EXPECT_EQ(outcome, row.outcome) << row.x;
    EXPECT_EQ(player.lives, 1);
    EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
    EXPECT_EQ(player.timer, 0);
    EXPECT_EQ(player.vx, 0);
    EXPECT_EQ(player.vy, 0);
    EXPECT_EQ(fade_level, 255 - row.frames);
    // The brightness follows fade_level down one step per frame.
    std::vector<RecordedCall> brightness = RecCallsOf("SetDrawBrightness");
    ASSERT_EQ((int)brightness.size(), row.frames);
    EXPECT_EQ(brightness[0].args, (std::vector<double>{254, 254, 254}));
    EXPECT_EQ(brightness.back().args[0], 255 - row.frames);
  }
}

TEST(PlayerDeath, FirstFrameResetsTheAnimationAndOnlyKilledOrDyingRun) {
  StandOnFloor(500);
  fade_level = 255;
  EXPECT_EQ(RunDeathSequence(kRestartX), DEATH_NONE);  // state 2: nothing
  EXPECT_EQ(fade_level, 255);
  player.state = PLAYER_HURT_3;
  EXPECT_EQ(RunDeathSequence(kRestartX), DEATH_NONE);
  EXPECT_EQ(fade_level, 255);
  player.state = PLAYER_KILLED_0;
  player.anim_frame = 77;
  EXPECT_EQ(RunDeathSequence(kRestartX), DEATH_NONE);
  EXPECT_EQ(player.state, PLAYER_DYING_1);
  EXPECT_EQ(player.anim_frame, 1);
  EXPECT_EQ(player.timer, 2);
  EXPECT_EQ(fade_level, 254);
}

TEST(PlayerDeath, LosingTheLastLifeEndsTheGame) {
  StandOnFloor(19000);
  player.lives = 0;
  player.state = PLAYER_KILLED_0;
  fade_level = 255;
  screen_timer = 9;
  int sound_frame;
  DeathOutcome outcome;
  EXPECT_EQ(RunDeathToEnd(&sound_frame, &outcome), 126);
  EXPECT_EQ(player.lives, -1);
  EXPECT_EQ(outcome, DEATH_GAME_OVER);
  EXPECT_EQ(fade_level, 0);
  EXPECT_EQ(screen_timer, 0);
  EXPECT_EQ(RecCallsOf("SetDrawBrightness").back().args, (std::vector<double>{0, 0, 0}));
}
