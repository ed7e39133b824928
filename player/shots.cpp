#include "player/shots.h"

#include "audio/audio.h"
#include "core/input.h"
#include "core/trace_writer.h"
#include "kit/kit.h"
#include "player/player.h"

PlayerShot player_shots[PLAYER_SHOT_SLOTS];

enum { SHOT_NORMAL = 0, SHOT_CHARGE = 1 };

// Charge frames: a release after a short hold fires a weak shot, after a long
// one the charge shot. A release at exactly 100 counts as long: the glow is
// already up then, so firing nothing would leave it flashing on the player
// (kept: charge-release-at-100).
static const int kReleaseShotMin = 11;
static const int kReleaseShotMax = 99;
static const int kChargeShotMin = 100;

// The shooting pose lasts while the newest shot is younger than this.
static const int kShootingPoseFrames = 10;

struct ShotKindRow {
  float speed;
  float radius;
  float rise_standing;  // y offset from the player's centre
  float rise_dashing;
  float cull_left;      // screen x beyond which the shot is gone
  float cull_right;
  int sound;
};

static const ShotKindRow kShotKinds[] = {
    // speed radius standing dashing cull_left cull_right  sound
    {13, 10, -10, 5, -50, 690, SE_SHOT},           // normal
    {10, 50, 2, 10, -100, 740, SE_CHARGE_SHOT},    // charge
};

static int FreeShotSlot() {
  for (int i = 0; i < PLAYER_SHOT_SLOTS; i++)
    if (!player_shots[i].active) return i;
  return -1;
}

static void Fire(int slot, int kind, int power) {
  const ShotKindRow& row = kShotKinds[kind];
  int dashing = player.dash_right || player.dash_left;
  PlayerShot* s = &player_shots[slot];
  s->active = 1;
  s->facing_right = player.facing_right;
  s->age = 0;
  s->power = power;
  s->kind = kind;
  s->x = player.x;
  s->y = player.y + (dashing ? row.rise_dashing : row.rise_standing);
  s->speed = row.speed;
  s->radius = row.radius;
  player.charge = 0;
  se_request[row.sound] = 1;
}

// At most one shot a frame, into the first free slot.
void FireShots() {
  int slot = FreeShotSlot();
  if (slot < 0) return;
  int held = CheckStatePad(btn_shot);
  if (held == 1) {
    Fire(slot, SHOT_NORMAL, 2);
  } else if (held == 0 && player.charge >= kReleaseShotMin && player.charge <= kReleaseShotMax) {
    Fire(slot, SHOT_NORMAL, 1);
  } else if (held == 0 && player.charge >= kChargeShotMin) {
    Fire(slot, SHOT_CHARGE, 25);
  }
}

void MoveShots() {
  for (int i = 0; i < PLAYER_SHOT_SLOTS; i++) {
    PlayerShot* s = &player_shots[i];
    if (s->active) {
      const ShotKindRow& row = kShotKinds[s->kind];
      s->x += s->facing_right ? s->speed : -s->speed;
      float sx = s->x - player.scroll_x;
      if (sx > row.cull_right || sx < row.cull_left) s->active = 0;
    }
    s->age += 1;
    if (s->age < kShootingPoseFrames) player.pose = POSE_SHOOTING;
  }
}

bool ChargePlayerShot() {
  if (player.state < PLAYER_ACTIVE_2) return false;
  if (CheckStatePad(btn_shot) > 0) player.charge += 1;
  return true;
}

void FirePlayerShots() {
  FireShots();
  MoveShots();
}

void DrawPlayerShots() {
  for (const PlayerShot& s : player_shots) {
    if (s.active != 1) continue;
    int image = s.kind == SHOT_CHARGE ? img_charge_bullet : img_bullet;
    DrawImageRotated(s.x - player.scroll_x, s.y - player.scroll_y, 1.0, 0, image, 1,
                     s.facing_right);
  }
}

void WriteShotTrace(TraceWriter* w) {
  TraceBeginArray(w, "shots");
  for (int i = 0; i < PLAYER_SHOT_SLOTS; i++) {
    const PlayerShot& s = player_shots[i];
    if (!s.active) continue;
    TraceBeginObject(w, nullptr);
    TraceInt(w, "slot", i);
    TraceFloat(w, "x", s.x);
    TraceFloat(w, "y", s.y);
    TraceInt(w, "kind", s.kind);
    TraceInt(w, "power", s.power);
    TraceInt(w, "facing_right", s.facing_right);
    TraceInt(w, "age", s.age);
    TraceEndObject(w);
  }
  TraceEndArray(w);
}
