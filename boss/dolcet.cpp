// Dolcet, the stage-3 boss: a knife thrower on foot. She throws one aimed
// knife from the top of a jump, walks, hangs a wall of knives in front of her
// that then flies at the player, and warps: fades out, jumps 300 px toward the
// player in a single frame and fades back in.
#include "boss/dolcet.h"

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/geometry.h"

// ---- jump and throw -----------------------------------------------------------

static const int kJumpThrowPeriod = 160;
static const int kJumpThrowTakeOff = 2;
static const float kJumpThrowLift = -16;
// Near the top of the jump she hangs (gravity still pulls 0.5 a frame) and
// throws while hanging.
static const int kJumpThrowHangFirst = 30;
static const int kJumpThrowHangLast = 59;
static const int kJumpThrowThrow = 40;

bool ActJumpThrow(int boss) {
  BossRecord& b = bosses[boss];
  int step = ActionStep(boss, kJumpThrowPeriod);
  if (step <= 1) TurnTowardPlayer(boss);
  if (step == kJumpThrowTakeOff) {
    b.vx = 0;
    b.vy = kJumpThrowLift;
    se_request[SE_JUMP] = 1;
  }
  if (step >= kJumpThrowHangFirst && step <= kJumpThrowHangLast) b.vy = 0;
  if (step == kJumpThrowThrow) StartPattern(boss, PATTERN_AIMED_SHOT);
  return ActionDone(boss, kJumpThrowPeriod);
}

// ---- knife wall ---------------------------------------------------------------

static const int kKnifeWallPeriod = 160;
static const int kKnifeWallSetUp = 2;

bool ActKnifeWall(int boss) {
  BossRecord& b = bosses[boss];
  int step = ActionStep(boss, kKnifeWallPeriod);
  TurnTowardPlayer(boss);
  b.fade_enabled = 0;  // she is fully seen again after a warp
  if (step > 0) b.vx = 0;
  if (step == kKnifeWallSetUp) StartPattern(boss, PATTERN_KNIFE_WALL);
  return ActionDone(boss, kKnifeWallPeriod);
}

// ---- warp ---------------------------------------------------------------------

static const int kWarpPeriod = 120;
static const int kWarpOpaque = 255;
static const int kWarpFadeStep = 8;
// Fading out: untouchable by shots. The blend parameter goes below 0 and above
// 255 on purpose; the kit clamps it, which holds the boss invisible (and then
// opaque) for a while at each end (kept: warp-alpha-clamped).
static const int kWarpFadeOutFirst = 2;
static const int kWarpFadeOutLast = 49;
static const int kWarpJump = 60;
static const float kWarpDistance = 300;
static const int kWarpFadeInFirst = 61;
static const int kWarpFadeInLast = 109;
static const int kWarpHittable = 110;

static void FadeOut(int boss) {
  bosses[boss].alpha -= kWarpFadeStep;
  bosses[boss].can_be_hit = 0;
}

// One frame at 300 px: the boss step carries her the whole way at once, and a
// boss on the ground moving that fast is not drawn.
static void Warp(int boss) {
  MoveForward(boss, kWarpDistance);
  se_request[SE_WARP] = 1;
}

static void FadeIn(int boss) {
  bosses[boss].alpha += kWarpFadeStep;
  bosses[boss].vx = 0;
}

bool ActWarp(int boss) {
  BossRecord& b = bosses[boss];
  int step = ActionStep(boss, kWarpPeriod);
  TurnTowardPlayer(boss);
  b.fade_enabled = 1;
  if (step <= 1) b.alpha = kWarpOpaque;
  if (step >= kWarpFadeOutFirst && step <= kWarpFadeOutLast) FadeOut(boss);
  if (step == kWarpJump) Warp(boss);
  if (step >= kWarpFadeInFirst && step <= kWarpFadeInLast) FadeIn(boss);
  if (step == kWarpHittable) b.can_be_hit = 1;
  return ActionDone(boss, kWarpPeriod);
}

// ---- the chooser --------------------------------------------------------------

// Every value RandomInt(5) can give has an action, so she never stands idle
// for a frame between two actions.
static const BossAction dolcet_actions[] = {
    // action 0      1        2             3        4        5
    ActJumpThrow, ActWalk, ActKnifeWall, ActWarp, ActWarp, ActKnifeWall,
};
static const int kDolcetActions = sizeof dolcet_actions / sizeof dolcet_actions[0];

void ChooseDolcetAction(int boss) { RunBossActions(boss, dolcet_actions, kDolcetActions); }

// ---- knives -------------------------------------------------------------------

static const int kKnifeDamage = 8;
static const float kThrownKnifeSpeed = 10;

void AimedShot(int record) {
  const BossPattern& p = boss_patterns[record];
  if (p.age != 0) return;
  const BossRecord& b = bosses[p.owner];
  if (FireBullet(record, b.x, b.y, AngleToPlayer(p.owner), kThrownKnifeSpeed, kKnifeDamage))
    se_request[SE_KNIFE] = 1;
}

static const int kWallCycle = 130;
static const int kWallArm = 10;
static const int kWallLaunchFirst = 121;
static const int kWallLaunchLast = 129;
static const float kWallReach = 64;  // the column stands this far in front of her
static const float kWallHeights[] = {0, 32, 64, 96};  // above her centre, in firing order
static const float kTowardRight = 0;
static const float kTowardLeft = (float)kPi;
enum { KNIFE_HANGING = 0, KNIFE_ARMED = 1 };

// A column of four knives hanging still in front of the boss, on the player's
// side (on her left when the player stands exactly level with her).
static void HangKnifeColumn(int record) {
  const BossPattern& p = boss_patterns[record];
  const BossRecord& b = bosses[p.owner];
  bool right = PlayerIsRightOf(p.owner);
  float x = right ? b.x + kWallReach : b.x - kWallReach;
  float angle = right ? kTowardRight : kTowardLeft;
  for (float height : kWallHeights) {
    BossBullet* knife = FireBullet(record, x, b.y - height, angle, 0, kKnifeDamage);
    if (knife) knife->phase = KNIFE_HANGING;
  }
  se_request[SE_KNIFE] = 1;
}

static void ArmHangingKnives(int record) {
  for (BossBullet& k : boss_patterns[record].bullets)
    if (k.active && k.phase == KNIFE_HANGING) k.phase = KNIFE_ARMED;
}

static void LaunchArmedKnives(int record) {
  for (BossBullet& k : boss_patterns[record].bullets)
    if (k.active && k.phase == KNIFE_ARMED) k.speed = kThrownKnifeSpeed;
}

void KnifeWall(int record) {
  int a = boss_patterns[record].age % kWallCycle;
  if (a == 0) HangKnifeColumn(record);
  if (a == kWallArm) ArmHangingKnives(record);
  if (a >= kWallLaunchFirst && a <= kWallLaunchLast) LaunchArmedKnives(record);
}
