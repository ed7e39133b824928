#include "player/player.h"

#include <cmath>

#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/geometry.h"
#include "core/input.h"
#include "core/maths.h"
#include "core/trace_writer.h"
#include "kit/kit.h"
#include "player/damage.h"
#include "terrain/terrain.h"

Player player;
int img_run[6], img_dash[4], img_stop[2], img_run_shot[6], img_dash_shot[4];
int img_jump, img_jump_shot, img_shot, img_bullet, img_charge_bullet, img_damage;
int img_hp_unit, img_hp_box, img_face, img_special_icon;

static const float kWalkSpeed = 3;
static const float kDashSpeed = 9;
static const int kDoubleTapFrames = 20;  // a new press sooner than this dashes
static const int kDashHoldFrames = 40;   // full dash speed up to this tap_timer
static const float kDashSlowDown = 0.5f;
static const float kWalkSlowDown = 0.25f;
static const float kJumpSpeed = -12;
static const float kGravity = 0.5f;
static const float kMaxFallSpeed = 10;
static const float kAirJumpMaxSpeed = 8;  // an air jump needs abs(vy) below this
static const int kMaxJumps = 2;
static const float kStandHeight = 48;    // body centre above the floor line
static const float kWallDistance = 35;   // body centre beside a wall line
static const int kHurtFrames = 60;
static const int kHurtPictureFrames = 10;  // the hurt picture shows while timer < this

// ---- pictures -----------------------------------------------------------------

void LoadPlayerImages() {
  LoadSheet(SheetInto(img_run, "dat/img/char/frima_run.png"));
  LoadSheet(SheetInto(img_dash, "dat/img/char/frima_dash.png"));
  LoadSheet(SheetInto(img_stop, "dat/img/char/frima_stop.png"));
  LoadSheet(SheetInto(img_run_shot, "dat/img/char/frima_run.png"));
  LoadSheet(SheetInto(img_dash_shot, "dat/img/char/frima_dashshot.png"));
  img_jump = LoadImage("dat/img/char/frima_jump.png");
  img_jump_shot = LoadImage("dat/img/char/frima_jumpshot.png");
  img_shot = LoadImage("dat/img/char/frima_shot.png");
  img_bullet = LoadImage("dat/img/char/frima_bullet.png");
  img_charge_bullet = LoadImage("dat/img/char/frima_tame_bullet.png");
  img_damage = LoadImage("dat/img/char/frima_damage.png");
  img_hp_unit = LoadImage("dat/img/char/chhp.png");
  img_hp_box = LoadImage("dat/img/char/ch_hpbox.png");
  img_face = LoadImage("dat/img/char/frima_kao.png");
  img_special_icon = LoadImage("dat/img/char/maru9.png");
}

// ---- movement -----------------------------------------------------------------

static bool Held(int count) { return count > 0; }

// One direction of a running dash: it slows once the button is let go or held
// too long (never in the air), and the opposite button stops it dead.
static void RunDash(unsigned char* dash, float dir, int own_count, int other_count) {
  if ((!Held(own_count) || player.tap_timer > kDashHoldFrames) && player.jump_count == 0) {
    player.vx -= dir * kDashSlowDown;
    if (player.vx * dir <= 0) {
      player.vx = 0;
      *dash = 0;
    }
  }
  if (Held(other_count)) {
    player.vx = 0;
    *dash = 0;
  }
}

// A new press walks, or dashes when it follows the previous press closely on
// the ground; in the air a quick second press only restarts the tap timer.
static void PressDirection(float dir, int prev_count, unsigned char* dash) {
  player.facing_right = dir > 0 ? 1 : 0;
  if (prev_count != 0) return;
  if (player.tap_timer >= kDoubleTapFrames) {
    player.vx = dir * kWalkSpeed;
  } else if (player.jump_count == 0) {
    player.vx = dir * kDashSpeed;
    *dash = 1;
    se_request[SE_DASH] = 1;
  }
  player.tap_timer = 0;
}

static void Walk(int right, int left) {
  if (Held(right)) {
    PressDirection(1, player.prev_right_count, &player.dash_right);
  } else if (Held(left)) {
    PressDirection(-1, player.prev_left_count, &player.dash_left);
  }
  if (player.vx > 0 && !Held(right)) {
    player.vx -= kWalkSlowDown;
    if (player.vx <= 0) player.vx = 0;
  } else if (player.vx < 0 && !Held(left)) {
    player.vx += kWalkSlowDown;
    if (player.vx >= 0) player.vx = 0;
  }
}

// Keeps the body centre kWallDistance from the wall line, on the side where
// it stood at the start of the terrain passes.
static void PushOutOfWall(const TerrainSegment* wall, float px, float py) {
  float cross_x, cross_y;
  SegmentLineCrossing(wall, px, py, &cross_x, &cross_y);
  player.x = PointOnPositiveSide(wall, px, py) ? cross_x - kWallDistance
                                               : cross_x + kWallDistance;
}

static void HeadPass(float px, float py) {
  const TerrainProbe probes[3] = {
      {player.x - 20, player.y - 30, 10},
      {player.x + 20, player.y - 30, 10},
      {player.x, player.y, 30},
  };
  const TerrainSegment* ceiling;
  const TerrainSegment* wall;
  if (!FindCeilingAndWall(probes, &ceiling, &wall)) return;
  if (ceiling && player.vy < 0) player.vy = -player.vy;
  if (wall) PushOutOfWall(wall, px, py);
}

// Two feet and the body.
static void FeetProbes(TerrainProbe probes[3]) {
  probes[0] = {player.x - 20, player.y + 40, 15};
  probes[1] = {player.x + 20, player.y + 40, 15};
  probes[2] = {player.x, player.y, 30};
}

// Returns whether the feet stand on a floor line.
static bool FeetPass(float px, float py) {
  TerrainProbe probes[3];
  FeetProbes(probes);
  const TerrainSegment* floor;
  const TerrainSegment* wall;
  bool landed = false;
  if (!FindFloorAndWall(probes, 3, &floor, &wall)) return false;
  if (floor) {
    if (player.vy > 0) {
      float cross_x, cross_y;
      SegmentLineCrossing(floor, px, py, &cross_x, &cross_y);
      player.vy = 0;
      player.jump_count = 0;
      player.y = cross_y - kStandHeight;
    }
    landed = true;
    // Walking up or down a slope turns part of vx into vy, so the next pass
    // finds the line again at its new height.
    player.vy = player.vy - Sin(floor->angle) * player.vx;
  }
  if (wall) PushOutOfWall(wall, px, py);
  return landed;
}

static void StartJump() {
  player.vy = kJumpSpeed;
  se_request[SE_JUMP] = 1;
}

static void JumpAndFall(bool landed, int jump) {
  if (landed && player.jump_count == 0) {
    // Standing: vy is kept but not applied until the player leaves the floor.
    if (jump == 1) {
      player.jump_count = 1;
      StartJump();
      player.y += player.vy;
    }
    return;
  }
  player.vy += kGravity;
  if (player.vy >= kMaxFallSpeed) {
    player.vy = kMaxFallSpeed;
  } else if (player.vy < 0 && !Held(jump)) {
    player.vy = 0;  // letting go of the button ends the rise at once
  }
  if (std::fabs(player.vy) < kAirJumpMaxSpeed && player.prev_jump_count == 0 && jump == 1 &&
      player.jump_count < kMaxJumps) {
    player.jump_count += 1;
    StartJump();
  }
  if (!landed || player.jump_count > 0) player.y += player.vy;
}

// The camera keeps the player 300 px below the top and at the horizontal
// centre, and stops where the player leaves those windows (half a screen from
// either end of the 20480 px stage).
static void MoveAndFollow() {
  if (player.y > 300 && player.y < 1240) player.scroll_y = player.y - 300;
  player.x += player.vx;
  if (player.x > SCREEN_W / 2 && player.x < 20480 - SCREEN_W / 2) player.scroll_x = player.x - SCREEN_W / 2;
}

static void CountFrame(int right, int left, int jump) {
  player.tap_timer += 1;
  player.anim_frame += 1;
  player.prev_right_count = right;
  player.prev_left_count = left;
  player.prev_jump_count = jump;
}

// Hurt and active players take the buttons; killed and dying ones only sink.
static bool UpdateLifeState() {
  if (player.state == PLAYER_HURT_3) {
    player.timer += 1;
    if (player.timer < kHurtPictureFrames) player.pose = POSE_HURT;
    if (player.timer == kHurtFrames) {
      player.timer = 0;
      player.state = PLAYER_ACTIVE_2;
    }
    return true;
  }
  if (player.state == PLAYER_ACTIVE_2) return true;
  player.y += player.vy;
  return false;
}

void UpdatePlayer() {
  int right = CheckStatePad(btn_right);
  int left = CheckStatePad(btn_left);
  int jump = CheckStatePad(btn_jump);
  player.pose = POSE_NORMAL;
  if (UpdateLifeState()) {
    if (player.dash_right) {
      RunDash(&player.dash_right, 1, right, left);
    } else if (player.dash_left) {
      RunDash(&player.dash_left, -1, left, right);
    }
    if (!player.dash_right && !player.dash_left) Walk(right, left);
    float px = player.x, py = player.y;
    HeadPass(px, py);
    bool landed = FeetPass(px, py);
    JumpAndFall(landed, jump);
    if (landed && player.jump_count == 0) {
      player.ground_x = player.x;
      player.ground_y = player.y;
    }
  }
  MoveAndFollow();
  CountFrame(right, left, jump);
}

bool PlayerStandsOnFloor() {
  if (player.jump_count != 0) return false;
  TerrainProbe probes[3];
  FeetProbes(probes);
  const TerrainSegment* floor = nullptr;
  FindFloorAndWall(probes, 3, &floor, nullptr);
  if (!floor) return false;
  float cross_x, cross_y;
  SegmentLineCrossing(floor, player.x, player.y, &cross_x, &cross_y);
  return std::fabs(cross_y - kStandHeight - player.y) < 12;
}

// ---- drawing ------------------------------------------------------------------

// Frame of a picture set chosen by the speed on the ground; 0 when there is
// nothing to draw.
static int GroundPicture(const int* run, const int* dash, int standing) {
  float a = std::fabs(player.vx);
  int frame = player.anim_frame;
  if (a == 0) return standing;
  if (a <= kWalkSpeed) return run[frame % 30 / 5];
  if (a <= kDashSpeed) return dash[frame % 20 / 5];
  return 0;
}

// The air jump spins the picture one turn per 20 frames while rising. At the
// very top of a jump (vy exactly 0) the plain jump picture shows, so the
// sprite never vanishes for a frame.
static int AirPicture(double* angle) {
  if (player.jump_count == 2 && player.vy < 0) {
    double turn = player.anim_frame * kPi / 10;
    *angle = player.facing_right ? turn : -turn;
  }
  return img_jump;
}

static int ChoosePicture(double* angle) {
  switch (player.pose) {
    case POSE_NORMAL:
      if (player.jump_count == 0)
        return GroundPicture(img_run, img_dash, img_stop[player.anim_frame % 60 / 30]);
      return AirPicture(angle);
    case POSE_HURT:
      return img_damage;
    case POSE_SHOOTING:
      if (player.jump_count == 0) return GroundPicture(img_run_shot, img_dash_shot, img_shot);
      return img_jump_shot;
    default:
      return 0;
  }
}

void DrawPlayer() {
  DrawStatus();
  if (player.state < PLAYER_ACTIVE_2) return;
  if (player.timer % 2 != 0 && !game_options.calm) return;  // the hurt blink, steady when calm
  double angle = 0;
  int picture = ChoosePicture(&angle);
  if (picture == 0) return;
  DrawImageRotated(player.x - player.scroll_x, player.y - player.scroll_y, 1.0, angle, picture,
                   1, player.facing_right);
}

// ---- trace --------------------------------------------------------------------

void WritePlayerTrace(TraceWriter* w) {
  TraceBeginObject(w, "player");
  TraceFloat(w, "x", player.x);
  TraceFloat(w, "y", player.y);
  TraceFloat(w, "vx", player.vx);
  TraceFloat(w, "vy", player.vy);
  TraceInt(w, "state", player.state);
  TraceInt(w, "hp", player.hp);
  TraceInt(w, "lives", player.lives);
  TraceInt(w, "special_stock", player.special_stock);
  TraceInt(w, "jump_count", player.jump_count);
  TraceInt(w, "charge", player.charge);
  TraceInt(w, "pose", player.pose);
  TraceInt(w, "facing_right", player.facing_right);
  TraceInt(w, "timer", player.timer);
  TraceInt(w, "anim_frame", player.anim_frame);
  TraceInt(w, "tap_timer", player.tap_timer);
  TraceInt(w, "dash_right", player.dash_right);
  TraceInt(w, "dash_left", player.dash_left);
  TraceFloat(w, "scroll_x", player.scroll_x);
  TraceFloat(w, "scroll_y", player.scroll_y);
  TraceEndObject(w);
}
