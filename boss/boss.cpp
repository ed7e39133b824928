#include "boss/boss.h"

#include <cmath>

#include "audio/audio.h"
#include "boss/patterns.h"
#include "core/game_options.h"
#include "core/geometry.h"
#include "core/maths.h"
#include "core/phase.h"
#include "core/trace_writer.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "player/damage.h"
#include "player/player.h"
#include "player/shots.h"
#include "terrain/terrain.h"

BossRecord bosses[BOSS_RECORDS];
BossImageSet boss_images[BOSS_RECORDS];
int boss_hp_unit_image;
int boss_hp_box_image;

static const float kBossRadius = 40;
static const float kStandHeight = 48;   // body centre above the floor line
static const float kWallDistance = 40;  // body centre from a wall line
static const float kGravity = 0.5f;
static const float kFallLimit = 20;
static const float kPlayerBodyReach = 35;  // added to the boss radius for body contact
static const float kBurstReach = 30;       // added to the boss radius for burst particles
static const int kBurstDamage = 2;

// ---- entry --------------------------------------------------------------------

// The fight always begins the same way, so a restart at the boss plays like
// the first attempt: what the last attempt left moving, fading, blinking or
// half-way through an action is cleared too.
static void EnterBoss(int i, BossKind kind) {
  const BossRow& row = boss_rows[kind];
  BossRecord* b = &bosses[i];
  b->x = b->spawn_x;
  b->y = b->spawn_y;
  b->vx = 0;
  b->vy = 0;
  b->state = BOSS_FIGHTING_1;
  b->action_timer = 0;
  b->action = 0;
  b->hurt_timer = 0;
  b->pose = 0;
  b->casting = 0;
  b->fade_enabled = 0;
  b->alpha = 0;
  b->radius = kBossRadius;
  b->max_hp = row.hp;
  b->hp = row.hp;
  b->facing_right = 0;
  b->behaviour = kind;
  b->can_be_hit = 1;
  b->flying = row.flying;
}

void StartBossFight(const BossKind (&kinds)[BOSS_RECORDS]) {
  for (int i = 0; i < BOSS_RECORDS; i++) {
    if (kinds[i] >= 0 && kinds[i] < BOSS_KINDS) EnterBoss(i, kinds[i]);
    else bosses[i].state = BOSS_ABSENT_0;
  }
}

// ---- shared action helpers ----------------------------------------------------

// RandomInt(5) draws 0..5: a table of five loses a frame on a 5 (kept: draw-of-five).
void RunBossActions(int boss, const BossAction* actions, int count) {
  BossRecord* b = &bosses[boss];
  if (b->action >= 0 && b->action < count && !actions[b->action](boss)) return;
  b->action = RandomInt(5);
}

int ActionStep(int boss, int period) { return bosses[boss].action_timer % period; }

bool ActionDone(int boss, int period) {
  if (ActionStep(boss, period) != period - 1) return false;
  bosses[boss].action_timer = 0;
  return true;
}

void TurnTowardPlayer(int boss) {
  bosses[boss].facing_right = player.x - bosses[boss].x > 0 ? 1 : 0;
}

void MoveForward(int boss, float speed) {
  bosses[boss].vx = bosses[boss].facing_right ? speed : -speed;
}

// Stands facing the player.
bool ActIdle(int boss) {
  TurnTowardPlayer(boss);
  if (ActionStep(boss, 120) > 0) bosses[boss].vx = 0;
  return ActionDone(boss, 120);
}

// Turns only on a fight's very first step, so it keeps the facing it was left.
static bool MoveAhead(int boss, int period, float speed) {
  int step = ActionStep(boss, period);
  if (step == 0) TurnTowardPlayer(boss);
  if (step > 0) MoveForward(boss, speed);
  return ActionDone(boss, period);
}

bool ActWalk(int boss) { return MoveAhead(boss, 120, 3); }
bool ActDash(int boss) { return MoveAhead(boss, 60, 9); }

// ---- the boss step ------------------------------------------------------------

// Ground bosses: two probes under the body. Everything is computed from the
// position the boss had when the terrain was asked.
static void BossTerrainStep(BossRecord* b) {
  const float px = b->x, py = b->y;
  const TerrainProbe probes[2] = {
      {px - 20, py + 30, 20},
      {px + 20, py + 30, 20},
  };
  const TerrainSegment* floor = nullptr;
  const TerrainSegment* wall = nullptr;
  FindFloorAndWall(probes, 2, &floor, &wall);
  float cross_x, cross_y;
  if (floor) {
    if (b->vy > 0) {
      SegmentLineCrossing(floor, px, py, &cross_x, &cross_y);
      b->vy = 0;
      b->y = cross_y - kStandHeight;
    }
    // On a slope part of vx becomes vy, so the probes meet the line again.
    b->vy = b->vy - Sin(floor->angle) * b->vx;
  }
  if (wall) {
    SegmentLineCrossing(wall, px, py, &cross_x, &cross_y);
    b->x = PointOnPositiveSide(wall, px, py) ? cross_x - kWallDistance : cross_x + kWallDistance;
  }
  if (!floor) {
    b->vy += kGravity;
    if (b->vy >= kFallLimit) b->vy = kFallLimit;
  }
}

// Dolcet's arena: a warp past either end puts it back inside (kept: stage3-arena-warp).
static void KeepInStage3Arena(BossRecord* b) {
  if (b->x > 20480) {
    b->x = 20380;
  } else if (b->x < 19000) {
    b->x = 19100;
  }
}

static void StepHurt(BossRecord* b) {
  b->hurt_timer += 1;
  if (b->hurt_timer < 10) {
    b->pose = POSE_HURT;  // the hurt picture wins over casting
  } else if (b->hurt_timer == 60) {
    b->hurt_timer = 0;
    b->state = BOSS_FIGHTING_1;
  }
}

static void StepBoss(int i) {
  BossRecord* b = &bosses[i];
  b->pose = POSE_NORMAL;
  b->can_be_hit = 1;
  if (b->casting) b->pose = POSE_SHOOTING;
  if (b->state == BOSS_HURT_2) StepHurt(b);
  boss_rows[b->behaviour].chooser(i);
  if (!b->flying) BossTerrainStep(b);
  b->y += b->vy;
  b->x += b->vx;
  if (stage_index == 2) KeepInStage3Arena(b);
  b->action_timer += 1;
}

// A boss at exactly 0 hit points keeps fighting; it falls below 0 to go
// (kept: boss-fights-at-zero).
static void StepBosses() {
  for (int i = 0; i < BOSS_RECORDS; i++) {
    BossRecord* b = &bosses[i];
    if (b->state != BOSS_ABSENT_0) StepBoss(i);
    if (b->action_timer > 0 && b->hp < 0) b->state = BOSS_ABSENT_0;
  }
}

// ---- hits ---------------------------------------------------------------------

// The player's state is asked again for each boss: one touch per frame at most
// (kept: one-touch-a-frame).
static void CheckBossContact() {
  for (int i = 0; i < BOSS_RECORDS; i++) {
    const BossRecord* b = &bosses[i];
    if (b->state != BOSS_FIGHTING_1 && b->state != BOSS_HURT_2) continue;
    if (!PlayerCanBeHit()) continue;
    if (!CirclesOverlap(player.x, player.y, b->x, b->y, b->radius + kPlayerBodyReach)) continue;
    HurtPlayer(b->x, 1, HURT_SHOWS_POSE);  // a touch makes no sound
  }
}

// Every shot overlapping in the frame lands; then the hurt boss lets shots pass.
static void CheckShotsOnBosses() {
  for (int i = 0; i < BOSS_RECORDS; i++) {
    BossRecord* b = &bosses[i];
    if (b->state != BOSS_FIGHTING_1 || b->can_be_hit != 1) continue;
    for (int k = 0; k < PLAYER_SHOT_SLOTS; k++) {
      PlayerShot* s = &player_shots[k];
      if (!s->active) continue;
      if (!CirclesOverlap(s->x, s->y, b->x, b->y, b->radius + s->radius)) continue;
      b->hp -= s->power;
      b->state = BOSS_HURT_2;
      s->active = 0;
      se_request[SE_ENEMY_DAMAGE] = 1;
    }
  }
}

// Burst particles ignore can_be_hit and the hurt state; a particle spent on the
// first boss is still tested against the second (kept: burst-through-both-bosses).
static void CheckBurstsOnBosses() {
  for (int k = 0; k < EFFECT_SLOTS; k++) {
    Effect* e = &effects[k];
    if (!e->active || e->kind != EFFECT_BURST) continue;
    for (int i = 0; i < BOSS_RECORDS; i++) {
      BossRecord* b = &bosses[i];
      if (b->state == BOSS_ABSENT_0) continue;
      if (!CirclesOverlap(e->x, e->y, b->x, b->y, b->radius + kBurstReach)) continue;
      b->hp -= kBurstDamage;
      se_request[SE_ENEMY_DAMAGE] = 1;
      e->active = 0;
    }
  }
}

// ---- drawing ------------------------------------------------------------------

// The bar is 8 px wide, fills upward from y 144 and is 128 px tall when full;
// the second boss's bar stands 24 px left of the first.
static void DrawBossHpBar(int i) {
  const BossRecord* b = &bosses[i];
  DrawImage(614 - 24 * i, 14, boss_hp_box_image, 1);
  if (b->hp <= 0) return;
  float h = 128.0f / b->max_hp;
  float left = 616 - 24 * i, right = 624 - 24 * i;
  for (int j = 0; j < b->hp; j++) {
    float top = 144 - h * (j + 1), bottom = 144 - h * j;
    DrawImageQuadF(left, top, right, top, right, bottom, left, bottom, boss_hp_unit_image, 1);
  }
}

struct BossPictures {
  const int* run;
  const int* dash;
  const int* stop;  // null: one still picture, `still`
  int still;
  int air;
};

// -1 when nothing is drawn: a ground boss moving faster than 10 px per frame,
// which only a warp does (kept: fast-ground-boss-unseen). Comparisons with 0
// are exact.
static int PickMovingPicture(const BossRecord* b, const BossPictures& p) {
  float speed = std::fabs(b->vx);
  int t = b->action_timer;
  if (b->vy != 0) return p.air;
  if (speed > 0 && speed <= 3) return p.run[(t % 30) / 5];
  if (speed > 3 && speed <= 10) return p.dash[(t % 20) / 5];
  if (b->vx == 0) return p.stop ? p.stop[(t % 60) / 30] : p.still;
  return -1;
}

static int PickBossPicture(int i) {
  const BossRecord* b = &bosses[i];
  const BossImageSet* set = &boss_images[i];
  if (b->pose == POSE_HURT) return set->damage;
  if (b->pose == POSE_SHOOTING) {
    return PickMovingPicture(b, {set->runshot, set->dashshot, nullptr, set->shot, set->jumpshot});
  }
  return PickMovingPicture(b, {set->run, set->dash, set->stop, 0, set->jump});
}

static void DrawBoss(int i) {
  const BossRecord* b = &bosses[i];
  DrawBossHpBar(i);
  if (b->fade_enabled == 1) SetBlendMode(BLEND_ALPHA, b->alpha);
  // The hurt blink: drawn on even counts only; steady with the calm assist.
  if (b->hurt_timer % 2 == 0 || game_options.calm) {
    int picture = PickBossPicture(i);
    if (picture != -1) {
      DrawImageRotated(b->x - player.scroll_x, b->y - player.scroll_y, 1.0, 0, picture, 1,
                       b->facing_right);
    }
  }
  if (b->fade_enabled == 1) SetBlendMode(BLEND_NONE, 0);
}

void DrawBosses() {
  for (int i = 0; i < BOSS_RECORDS; i++)
    if (bosses[i].state != BOSS_ABSENT_0) DrawBoss(i);
}

// ---- the fight ----------------------------------------------------------------

bool UpdateBosses() {
  StepBosses();
  CheckBossContact();
  CheckShotsOnBosses();
  CheckBulletsOnPlayer();
  CheckBurstsOnBosses();
  for (int i = 0; i < BOSS_RECORDS; i++)
    if (bosses[i].state != BOSS_ABSENT_0) return false;
  return true;
}

// ---- trace --------------------------------------------------------------------

static void WriteBossRecords(TraceWriter* w) {
  TraceBeginArray(w, "bosses");
  for (int i = 0; i < BOSS_RECORDS; i++) {
    const BossRecord* b = &bosses[i];
    TraceBeginObject(w, nullptr);
    TraceInt(w, "index", i);
    TraceFloat(w, "x", b->x);
    TraceFloat(w, "y", b->y);
    TraceFloat(w, "vx", b->vx);
    TraceFloat(w, "vy", b->vy);
    TraceInt(w, "facing_right", b->facing_right);
    TraceInt(w, "max_hp", b->max_hp);
    TraceInt(w, "hurt_timer", b->hurt_timer);
    TraceInt(w, "alpha", b->alpha);
    TraceInt(w, "state", b->state);
    TraceInt(w, "hp", b->hp);
    TraceInt(w, "action", b->action);
    TraceInt(w, "action_timer", b->action_timer);
    TraceInt(w, "pose", b->pose);
    TraceEndObject(w);
  }
  TraceEndArray(w);
}

// Every live bullet of a pattern, where it is, where it heads and what it costs.
static void WriteBulletRecords(TraceWriter* w, const BossPattern* p) {
  TraceBeginArray(w, "bullet_records");
  for (int k = 0; k < BOSS_BULLET_SLOTS; k++) {
    const BossBullet* b = &p->bullets[k];
    if (!b->active) continue;
    TraceBeginObject(w, nullptr);
    TraceFloat(w, "x", b->x);
    TraceFloat(w, "y", b->y);
    TraceFloat(w, "angle", b->angle);
    TraceFloat(w, "speed", b->speed);
    TraceInt(w, "damage", b->damage);
    TraceEndObject(w);
  }
  TraceEndArray(w);
}

static void WritePatternRecords(TraceWriter* w) {
  TraceBeginArray(w, "patterns");
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    const BossPattern* p = &boss_patterns[r];
    if (!p->active) continue;
    int count = 0;
    for (int k = 0; k < BOSS_BULLET_SLOTS; k++) count += p->bullets[k].active ? 1 : 0;
    TraceBeginObject(w, nullptr);
    TraceInt(w, "index", r);
    TraceInt(w, "kind", p->kind);
    TraceInt(w, "age", p->age);
    TraceInt(w, "owner", p->owner);
    TraceInt(w, "bullets", count);
    WriteBulletRecords(w, p);
    TraceEndObject(w);
  }
  TraceEndArray(w);
}

void WriteBossTrace(TraceWriter* w) {
  WriteBossRecords(w);
  WritePatternRecords(w);
}
