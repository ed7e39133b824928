// Sceline, the second boss of the last stage, fighting beside vaunra: either
// stands while four bullets are set around the player and close in on the
// spot, then walks at the player, or dashes.

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/geometry.h"
#include "core/maths.h"
#include "player/player.h"

// Every value RandomInt(5) can draw has an action, so sceline never loses a
// frame between actions.
static const BossAction sceline_actions[] = {
    // action 0          1        2        3                   4                   5
    ActEncircleAndWalk, ActDash, ActDash, ActEncircleAndWalk, ActEncircleAndWalk, ActEncircleAndWalk,
};

void ChooseScelineAction(int boss) {
  RunBossActions(boss, sceline_actions, sizeof sceline_actions / sizeof sceline_actions[0]);
}

static const int kEncirclePeriod = 240;
static const int kEncircleCastStep = 1;
static const int kEncircleWalkFrom = 120;  // stands while the ring closes, then walks
static const float kEncircleWalkSpeed = 3;

bool ActEncircleAndWalk(int boss) {
  int step = ActionStep(boss, kEncirclePeriod);
  TurnTowardPlayer(boss);
  if (step < kEncircleWalkFrom) {
    bosses[boss].vx = 0;
    if (step == kEncircleCastStep) StartPattern(boss, PATTERN_ENCIRCLE);
  } else {
    MoveForward(boss, kEncircleWalkSpeed);
    bosses[boss].vy = 0;
  }
  return ActionDone(boss, kEncirclePeriod);
}

static const int kRingWindow = 240;     // a new ring every 240 frames the pattern lives
static const int kRingWaitUntil = 60;   // the ring waits up to this frame of the window
static const int kRingBullets = 4;
static const float kRingQuarterTurn = (float)(kPi / 2);
static const float kRingRadius = 200;
static const float kRingCloseSpeed = 5;
static const int kRingDamage = 16;
static const int kPhaseWaiting = 1;

// Bullet k of the ring: a quarter turn apart around the player, starting
// below it, each standing still and pointing at the player's spot of this
// frame.
static void PlaceRingBullet(int record, int k) {
  float theta = k * kRingQuarterTurn;
  float x = player.x + kRingRadius * Sin(theta);
  float y = player.y + kRingRadius * Cos(theta);
  BossBullet* bullet = FireBullet(record, x, y, AngleFromPointToPlayer(x, y), 0, kRingDamage);
  if (bullet) bullet->phase = kPhaseWaiting;
}

static void PlaceRing(int record) {
  for (int k = 0; k < kRingBullets; k++) PlaceRingBullet(record, k);
  se_request[SE_BOSS_SHOT] = 1;
}

static void CloseRing(int record) {
  for (BossBullet& bullet : boss_patterns[record].bullets)
    if (bullet.active && bullet.phase == kPhaseWaiting) bullet.speed = kRingCloseSpeed;
}

void Encircle(int record) {
  int s = boss_patterns[record].age % kRingWindow;
  if (s == 0) PlaceRing(record);
  else if (s > kRingWaitUntil) CloseRing(record);
}
