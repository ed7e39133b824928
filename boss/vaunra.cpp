// Vaunra, the first boss of the last stage: stands facing the player, dashes
// at the player, or raises a diagonal row of three knives above itself that
// hang aimed at the player and then shoot off ever faster.
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"

// What vaunra does for each drawn action; a draw beyond the table costs a
// frame with no action and draws again.
static const BossAction vaunra_actions[] = {
    // action 0  1        2              3              4
    ActIdle, ActDash, ActVolleyCast, ActVolleyCast, ActVolleyCast,
};

void ChooseVaunraAction(int boss) {
  RunBossActions(boss, vaunra_actions, sizeof vaunra_actions / sizeof vaunra_actions[0]);
}

static const int kVolleyCastPeriod = 120;
static const int kVolleyCastStep = 1;

// Stands turned to the player and raises one row of knives.
bool ActVolleyCast(int boss) {
  int step = ActionStep(boss, kVolleyCastPeriod);
  TurnTowardPlayer(boss);
  if (step > 0) bosses[boss].vx = 0;
  if (step == kVolleyCastStep) StartPattern(boss, PATTERN_ACCELERATING_VOLLEY);
  return ActionDone(boss, kVolleyCastPeriod);
}

static const int kVolleyWindow = 120;       // a new row every 120 frames the volley lives
static const int kVolleyHangUntil = 60;     // knives hang still up to this frame of the window
static const int kVolleyRowKnives = 3;
static const float kVolleyKnifeStep = 32;   // each knife is this much further ahead and higher
static const float kVolleyRowHeight = 150;  // the lowest knife's height above the boss
static const float kVolleyThrust = 0.5f;    // speed gained per frame once they fly
static const int kVolleyDamage = 8;
static const int kPhaseHanging = 1;

// One knife of the row: `ahead` px in front of the boss (toward the player)
// and 150 + `ahead` px above it, hanging still and pointing at where the
// player stands now.
static void PlaceKnife(int record, float ahead) {
  int owner = boss_patterns[record].owner;
  const BossRecord& b = bosses[owner];
  float x = PlayerIsRightOf(owner) ? b.x + ahead : b.x - ahead;
  float y = b.y - kVolleyRowHeight - ahead;
  BossBullet* knife = FireBullet(record, x, y, AngleFromPointToPlayer(x, y), 0, kVolleyDamage);
  if (knife) knife->phase = kPhaseHanging;
}

static void RaiseKnifeRow(int record) {
  for (int i = 0; i < kVolleyRowKnives; i++) PlaceKnife(record, i * kVolleyKnifeStep);
  se_request[SE_BOSS_SHOT] = 1;
}

static void SpeedUpHangingKnives(int record) {
  for (BossBullet& knife : boss_patterns[record].bullets)
    if (knife.active && knife.phase == kPhaseHanging) knife.speed += kVolleyThrust;
}

void AcceleratingVolley(int record) {
  int s = boss_patterns[record].age % kVolleyWindow;
  if (s == 0) RaiseKnifeRow(record);
  else if (s > kVolleyHangUntil) SpeedUpHangingKnives(record);
}
