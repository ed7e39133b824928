// Gelmina, the stage-2 boss: flies. It hangs still sending slow homing orbs,
// or rises, swings in a figure eight firing fast aimed shots, and sinks back.
#include "boss/gelmina.h"

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/geometry.h"
#include "core/maths.h"
#include "kit/kit.h"


static const int kHomingCastPeriod = 120;
static const int kHomingCastStep = 1;

static const int kFigureEightPeriod = 1320;
static const int kRiseSteps = 180;    // rises until this step
static const int kSinkStep = 1140;    // sinks from this step to the end
static const float kRiseSpeed = -1;
static const float kSinkSpeed = 1;
static const float kSwingWidth = 5;   // horizontal speed at the height of a swing
static const int kSwingPeriod = 480;
static const float kBobHeight = 3;    // vertical speed at the height of a bob
static const int kBobPeriod = 240;    // twice the swings: the path draws an eight
static const int kFastShotInterval = 120;

static const int kPatternCycle = 120;  // both patterns fire again if still alive then
static const int kHomingSteps = 60;    // an orb follows the player this long
static const float kOrbSpeed = 5;
static const int kOrbDamage = 16;
static const float kFastShotSpeed = 13;
static const int kFastShotDamage = 8;

enum OrbPhase { ORB_HOMING = 1, ORB_STRAIGHT = 2 };

// ---- actions ----

bool ActHomingCast(int boss) {
  BossRecord& b = bosses[boss];
  int step = ActionStep(boss, kHomingCastPeriod);
  TurnTowardPlayer(boss);
  b.vx = 0;
  b.vy = 0;
  if (step == kHomingCastStep) StartPattern(boss, PATTERN_HOMING_SHOT);
  return ActionDone(boss, kHomingCastPeriod);
}

static void SwingInFigureEight(BossRecord& b, int step) {
  b.vx = (float)(kSwingWidth * Sin((step % kSwingPeriod) * (kPi / (kSwingPeriod / 2))));
  b.vy = (float)(kBobHeight * Sin((step % kBobPeriod) * (kPi / (kBobPeriod / 2))));
}

bool ActFigureEight(int boss) {
  BossRecord& b = bosses[boss];
  int step = ActionStep(boss, kFigureEightPeriod);
  TurnTowardPlayer(boss);
  if (step < kRiseSteps) {
    b.vx = 0;
    b.vy = kRiseSpeed;
  } else if (step < kSinkStep) {
    SwingInFigureEight(b, step);
    if (step % kFastShotInterval == 0) StartPattern(boss, PATTERN_FAST_SHOT);
  } else {
    b.vx = 0;
    b.vy = kSinkSpeed;
  }
  return ActionDone(boss, kFigureEightPeriod);
}

// action  routine (a draw of 5 lies beyond the table: one frame without an action)
static const BossAction kGelminaActions[] = {
    ActHomingCast,
    ActHomingCast,
    ActFigureEight,
    ActFigureEight,
    ActFigureEight,
};

void ChooseGelminaAction(int boss) {
  RunBossActions(boss, kGelminaActions, (int)(sizeof kGelminaActions / sizeof kGelminaActions[0]));
}

// ---- shot patterns ----

// One bullet from the boss straight at the player; null when the record has
// no free slot.
static BossBullet* FireAtPlayer(int record, float speed, int damage) {
  const BossPattern& p = boss_patterns[record];
  const BossRecord& b = bosses[p.owner];
  return FireBullet(record, b.x, b.y, AngleToPlayer(p.owner), speed, damage);
}

static void SteerOrbsAtPlayer(BossPattern& p) {
  for (BossBullet& bullet : p.bullets)
    if (bullet.active && bullet.phase == ORB_HOMING)
      bullet.angle = AngleFromPointToPlayer(bullet.x, bullet.y);
}

static void StraightenOrbs(BossPattern& p) {
  for (BossBullet& bullet : p.bullets)
    if (bullet.active && bullet.phase == ORB_HOMING) bullet.phase = ORB_STRAIGHT;
}

// A slow orb that follows the player for a second and then flies straight on.
void HomingShot(int record) {
  BossPattern& p = boss_patterns[record];
  int s = p.age % kPatternCycle;
  if (s == 0) {
    BossBullet* orb = FireAtPlayer(record, kOrbSpeed, kOrbDamage);
    if (orb) orb->phase = ORB_HOMING;
  } else if (s <= kHomingSteps) {
    SteerOrbsAtPlayer(p);
  } else {
    StraightenOrbs(p);
  }
}

void FastShot(int record) {
  if (boss_patterns[record].age % kPatternCycle != 0) return;
  if (FireAtPlayer(record, kFastShotSpeed, kFastShotDamage)) se_request[SE_BOSS_SHOT] = 1;
}
