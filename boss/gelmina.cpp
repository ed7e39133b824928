// Gelmina, the stage-2 boss: flies. It hangs still sending slow homing orbs,
// or rises, swings in a figure eight firing fast aimed shots, and sinks back.
#include "boss/gelmina.h"

#include <cmath>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "player/player.h"

static const double kPi = 3.14159263;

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

// ---- shared shape of an action (to be replaced by the fight's own helpers) ----

static void TurnTowardPlayer(BossRecord& b) { b.facing_right = player.x - b.x > 0; }
static bool EndsAt(BossRecord& b, int step, int period) {
  if (step != period - 1) return false;
  b.action_timer = 0;
  return true;
}

// ---- actions ----

bool ActHomingCast(int boss) {
  BossRecord& b = bosses[boss];
  int step = b.action_timer % kHomingCastPeriod;
  TurnTowardPlayer(b);
  b.vx = 0;
  b.vy = 0;
  if (step == kHomingCastStep) StartPattern(boss, PATTERN_HOMING_SHOT);
  return EndsAt(b, step, kHomingCastPeriod);
}

static void SwingInFigureEight(BossRecord& b, int step) {
  b.vx = (float)(kSwingWidth * std::sin((step % kSwingPeriod) * (kPi / (kSwingPeriod / 2))));
  b.vy = (float)(kBobHeight * std::sin((step % kBobPeriod) * (kPi / (kBobPeriod / 2))));
}

bool ActFigureEight(int boss) {
  BossRecord& b = bosses[boss];
  int step = b.action_timer % kFigureEightPeriod;
  TurnTowardPlayer(b);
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
  return EndsAt(b, step, kFigureEightPeriod);
}

// action  routine (a draw of 5 lies beyond the table: one frame without an action)
typedef bool (*BossAction)(int boss);
static const BossAction kGelminaActions[] = {
    ActHomingCast,
    ActHomingCast,
    ActFigureEight,
    ActFigureEight,
    ActFigureEight,
};

void ChooseGelminaAction(int boss) {
  BossRecord& b = bosses[boss];
  int count = (int)(sizeof kGelminaActions / sizeof kGelminaActions[0]);
  if (b.action >= 0 && b.action < count && !kGelminaActions[b.action](boss)) return;
  b.action = RandomInt(5);
}

// ---- shot patterns ----

// One bullet from the boss straight at the player; the slot, or null when the
// record has none free.
static BossBullet* FireAtPlayer(int record, float speed, int damage) {
  int slot = FindFreeBullet(record);
  if (slot < 0) return nullptr;
  BossPattern& p = boss_patterns[record];
  BossBullet& bullet = p.bullets[slot];
  bullet.active = 1;
  bullet.angle = AngleToPlayer(p.owner);
  bullet.x = bosses[p.owner].x;
  bullet.y = bosses[p.owner].y;
  bullet.age = 0;
  bullet.damage = damage;
  bullet.speed = speed;
  bullet.size = 1.0f;
  return &bullet;
}

static void SteerOrbsAtPlayer(BossPattern& p) {
  for (BossBullet& bullet : p.bullets)
    if (bullet.active && bullet.phase == ORB_HOMING)
      bullet.angle = std::atan2(player.y - bullet.y, player.x - bullet.x);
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
