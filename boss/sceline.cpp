// Sceline, the second boss of the last stage, fighting beside vaunra: either
// stands while four bullets are set around the player and close in on the
// spot, then walks at the player, or dashes.
#include <cmath>

#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "player/player.h"

// ---- until the fight's shared operations are in boss.h ----------------------
typedef bool (*BossAction)(int boss);

static void TurnTowardPlayer(int boss) { bosses[boss].facing_right = PlayerIsRightOf(boss) ? 1 : 0; }

static void MoveForward(int boss, float speed) {
  bosses[boss].vx = bosses[boss].facing_right ? speed : -speed;
}

static bool FinishOnLastStep(int boss, int step, int period) {
  if (step != period - 1) return false;
  bosses[boss].action_timer = 0;
  return true;
}

static void RunBossChooser(int boss, const BossAction* actions, int count) {
  BossRecord& b = bosses[boss];
  if (b.action >= 0 && b.action < count && !actions[b.action](boss)) return;
  b.action = RandomInt(5);
}
// -----------------------------------------------------------------------------

// Every value RandomInt(5) can draw has an action, so sceline never loses a
// frame between actions.
static const BossAction sceline_actions[] = {
    // action 0          1        2        3                   4                   5
    ActEncircleAndWalk, ActDash, ActDash, ActEncircleAndWalk, ActEncircleAndWalk, ActEncircleAndWalk,
};

void ChooseScelineAction(int boss) {
  RunBossChooser(boss, sceline_actions, sizeof sceline_actions / sizeof sceline_actions[0]);
}

static const int kEncirclePeriod = 240;
static const int kEncircleCastStep = 1;
static const int kEncircleWalkFrom = 120;  // stands while the ring closes, then walks
static const float kEncircleWalkSpeed = 3;

bool ActEncircleAndWalk(int boss) {
  BossRecord& b = bosses[boss];
  int step = b.action_timer % kEncirclePeriod;
  TurnTowardPlayer(boss);
  if (step < kEncircleWalkFrom) {
    b.vx = 0;
    if (step == kEncircleCastStep) StartPattern(boss, PATTERN_ENCIRCLE);
  } else {
    MoveForward(boss, kEncircleWalkSpeed);
    b.vy = 0;
  }
  return FinishOnLastStep(boss, step, kEncirclePeriod);
}

static const int kRingWindow = 240;      // a new ring every 240 frames the pattern lives
static const int kRingWaitUntil = 60;    // the ring waits up to this frame of the window
static const int kRingBullets = 4;
static const float kRingQuarterTurn = 1.570796315f;  // pi / 2, pi taken as 3.14159263
static const float kRingRadius = 200;
static const float kRingCloseSpeed = 5;
static const int kRingDamage = 16;
static const int kPhaseWaiting = 1;

// Bullet k of the ring: a quarter turn apart around the player, starting
// below it, each pointing at the player's spot of this frame.
static void PlaceRingBullet(int record, int k) {
  int slot = FindFreeBullet(record);
  if (slot < 0) return;
  BossBullet& r = boss_patterns[record].bullets[slot];
  float theta = k * kRingQuarterTurn;
  r.active = 1;
  r.x = player.x + kRingRadius * sinf(theta);
  r.y = player.y + kRingRadius * cosf(theta);
  r.age = 0;
  r.size = 1.0f;
  r.speed = 0;
  r.damage = kRingDamage;
  r.phase = kPhaseWaiting;
  r.angle = atan2f(player.y - r.y, player.x - r.x);
}

static void PlaceRing(int record) {
  for (int k = 0; k < kRingBullets; k++) PlaceRingBullet(record, k);
  se_request[SE_BOSS_SHOT] = 1;
}

static void CloseRing(int record) {
  for (BossBullet& r : boss_patterns[record].bullets)
    if (r.active && r.phase == kPhaseWaiting) r.speed = kRingCloseSpeed;
}

void Encircle(int record) {
  int s = boss_patterns[record].age % kRingWindow;
  if (s == 0) PlaceRing(record);
  else if (s > kRingWaitUntil) CloseRing(record);
}
