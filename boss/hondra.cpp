// Hondra, the stage-1 boss: stands spraying bullets and then runs at the
// player, walks, or leaps at the player.
#include "boss/hondra.h"

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/geometry.h"
#include "kit/kit.h"


static const int kScatterAndRunPeriod = 480;
static const int kScatterStandSteps = 240;  // stands still, then runs
static const int kScatterStartStep = 1;
static const float kRunSpeed = 3;

static const int kLeapPeriod = 60;
static const int kLeapStep = 2;  // facing is fixed on the steps before it
static const float kLeapUpSpeed = -16;
static const float kLeapForwardSpeed = 9;

static const int kScatterCycle = 480;     // the pattern's timeline repeats
static const int kScatterFireSteps = 240;  // fires only in the first half
static const int kScatterInterval = 40;
static const int kScatterDraws = 10000;
static const double kScatterSpread = kPi / 3;  // about 60 degrees around the aim
static const float kScatterSpeed = 10;
static const int kScatterDamage = 8;

// ---- actions ----

bool ActScatterAndRun(int boss) {
  int step = ActionStep(boss, kScatterAndRunPeriod);
  TurnTowardPlayer(boss);
  if (step < kScatterStandSteps) {
    bosses[boss].vx = 0;
    if (step == kScatterStartStep) StartPattern(boss, PATTERN_SCATTER_SHOTS);
  } else {
    MoveForward(boss, kRunSpeed);  // the facing is renewed every step: it chases the player
  }
  return ActionDone(boss, kScatterAndRunPeriod);
}

bool ActLeap(int boss) {
  int step = ActionStep(boss, kLeapPeriod);
  if (step < kLeapStep) TurnTowardPlayer(boss);
  if (step == kLeapStep) {
    bosses[boss].vy = kLeapUpSpeed;
    se_request[SE_JUMP] = 1;
  }
  if (step >= kLeapStep) MoveForward(boss, kLeapForwardSpeed);
  return ActionDone(boss, kLeapPeriod);
}

// action  routine (a draw of 5 lies beyond the table: one frame without an action)
static const BossAction kHondraActions[] = {
    ActScatterAndRun,
    ActWalk,
    ActScatterAndRun,
    ActLeap,
    ActLeap,
};

void ChooseHondraAction(int boss) {
  RunBossActions(boss, kHondraActions, (int)(sizeof kHondraActions / sizeof kHondraActions[0]));
}

// ---- shot pattern ----

// Six shots, one every 40 frames, each aimed at the player give or take 30
// degrees, for as long as an earlier shot is still flying.
void ScatterShots(int record) {
  BossPattern& p = boss_patterns[record];
  int s = p.age % kScatterCycle;
  if (s >= kScatterFireSteps || s % kScatterInterval != 0) return;
  const BossRecord& b = bosses[p.owner];
  int n = RandomInt(kScatterDraws);
  float angle = (float)(AngleToPlayer(p.owner) + n * kScatterSpread / kScatterDraws - kScatterSpread / 2);
  if (FireBullet(record, b.x, b.y, angle, kScatterSpeed, kScatterDamage)) se_request[SE_BOSS_SHOT] = 1;
}
