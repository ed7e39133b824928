// Hondra, the stage-1 boss: stands spraying bullets and then runs at the
// player, walks, or leaps at the player.
#include "boss/hondra.h"

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "player/player.h"

static const double kPi = 3.14159263;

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

// ---- shared shape of an action (to be replaced by the fight's own helpers) ----

static void TurnTowardPlayer(BossRecord& b) { b.facing_right = player.x - b.x > 0; }
static void MoveForward(BossRecord& b, float speed) { b.vx = b.facing_right ? speed : -speed; }
static bool EndsAt(BossRecord& b, int step, int period) {
  if (step != period - 1) return false;
  b.action_timer = 0;
  return true;
}

// ---- actions ----

bool ActScatterAndRun(int boss) {
  BossRecord& b = bosses[boss];
  int step = b.action_timer % kScatterAndRunPeriod;
  TurnTowardPlayer(b);
  if (step < kScatterStandSteps) {
    b.vx = 0;
    if (step == kScatterStartStep) StartPattern(boss, PATTERN_SCATTER_SHOTS);
  } else {
    MoveForward(b, kRunSpeed);  // the facing is renewed every step: it chases the player
  }
  return EndsAt(b, step, kScatterAndRunPeriod);
}

bool ActLeap(int boss) {
  BossRecord& b = bosses[boss];
  int step = b.action_timer % kLeapPeriod;
  if (step < kLeapStep) TurnTowardPlayer(b);
  if (step == kLeapStep) {
    b.vy = kLeapUpSpeed;
    se_request[SE_JUMP] = 1;
  }
  if (step >= kLeapStep) MoveForward(b, kLeapForwardSpeed);
  return EndsAt(b, step, kLeapPeriod);
}

// action  routine (a draw of 5 lies beyond the table: one frame without an action)
typedef bool (*BossAction)(int boss);
static const BossAction kHondraActions[] = {
    ActScatterAndRun,
    ActWalk,
    ActScatterAndRun,
    ActLeap,
    ActLeap,
};

void ChooseHondraAction(int boss) {
  BossRecord& b = bosses[boss];
  int count = (int)(sizeof kHondraActions / sizeof kHondraActions[0]);
  if (b.action >= 0 && b.action < count && !kHondraActions[b.action](boss)) return;
  b.action = RandomInt(5);
}

// ---- shot pattern ----

// Six shots, one every 40 frames, each aimed at the player give or take 30
// degrees, for as long as an earlier shot is still flying.
void ScatterShots(int record) {
  BossPattern& p = boss_patterns[record];
  int s = p.age % kScatterCycle;
  if (s >= kScatterFireSteps || s % kScatterInterval != 0) return;
  int slot = FindFreeBullet(record);
  if (slot < 0) return;
  const BossRecord& b = bosses[p.owner];
  BossBullet& bullet = p.bullets[slot];
  int n = RandomInt(kScatterDraws);
  bullet.active = 1;
  bullet.angle = (float)(AngleToPlayer(p.owner) + n * kScatterSpread / kScatterDraws - kScatterSpread / 2);
  se_request[SE_BOSS_SHOT] = 1;
  bullet.x = b.x;
  bullet.y = b.y;
  bullet.age = 0;
  bullet.damage = kScatterDamage;
  bullet.speed = kScatterSpeed;
  bullet.size = 1.0f;
}
