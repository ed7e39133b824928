#include "boss/patterns.h"

#include <cstring>

#include "audio/audio.h"
#include "boss/boss.h"
#include "core/geometry.h"
#include "core/maths.h"
#include "kit/kit.h"
#include "player/damage.h"
#include "player/player.h"

BossPattern boss_patterns[BOSS_PATTERN_SLOTS];

// The band around the screen outside which a bullet is gone, in screen px.
static const float kBandLeft = -200, kBandRight = SCREEN_W + 200, kBandTop = -100,
                   kBandBottom = SCREEN_H + 100;
static const float kPlayerBulletReach = 40;  // added to a bullet's size for its hit on the player
static const int kCastingAge = 10;           // a bullet younger than this shows its boss casting

// With four patterns running a fifth is dropped; the boss's action goes on.
void StartPattern(int boss, int kind) {
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    BossPattern* p = &boss_patterns[r];
    if (p->active) continue;
    std::memset(p, 0, sizeof *p);
    p->active = 1;
    p->owner = boss;
    p->age = 0;
    p->kind = kind;
    return;
  }
}

int FindFreeBullet(int record) {
  for (int k = 0; k < BOSS_BULLET_SLOTS; k++)
    if (!boss_patterns[record].bullets[k].active) return k;
  return -1;
}

bool PlayerIsRightOf(int boss) { return player.x - bosses[boss].x > 0; }

float AngleFromPointToPlayer(float x, float y) { return Atan2(player.y - y, player.x - x); }

float AngleToPlayer(int boss) { return AngleFromPointToPlayer(bosses[boss].x, bosses[boss].y); }

BossBullet* FireBullet(int record, float x, float y, float angle, float speed, int damage) {
  int k = FindFreeBullet(record);
  if (k < 0) return nullptr;
  BossBullet* u = &boss_patterns[record].bullets[k];
  u->active = 1;
  u->age = 0;
  u->x = x;
  u->y = y;
  u->angle = angle;
  u->speed = speed;
  u->size = 1.0f;
  u->damage = damage;
  return u;
}

static bool OutsideScreenBand(const BossBullet* u) {
  float sx = u->x - player.scroll_x, sy = u->y - player.scroll_y;
  return sx < kBandLeft || sx > kBandRight || sy < kBandTop || sy > kBandBottom;
}

// The owner's casting flag follows the last bullet moved, culled ones
// included; the record is released as soon as its last bullet is gone.
static void MoveBullets(int record) {
  BossPattern* p = &boss_patterns[record];
  bool any_left = false;
  for (int k = 0; k < BOSS_BULLET_SLOTS; k++) {
    BossBullet* u = &p->bullets[k];
    if (!u->active) continue;
    u->x += Cos(u->angle) * u->speed;
    u->y += Sin(u->angle) * u->speed;
    u->age += 1;
    if (OutsideScreenBand(u)) u->active = 0;
    bosses[p->owner].casting = u->age < kCastingAge ? 1 : 0;
    if (u->active) any_left = true;
  }
  if (!any_left) p->active = 0;
}

void DrawBossBullets() {
  SetSmoothScaling(1);
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    const BossPattern* p = &boss_patterns[r];
    if (!p->active) continue;
    int image = boss_images[p->owner].bullet;
    for (int k = 0; k < BOSS_BULLET_SLOTS; k++) {
      const BossBullet* u = &p->bullets[k];
      if (!u->active) continue;
      DrawImageRotated(u->x - player.scroll_x, u->y - player.scroll_y, u->size, u->angle, image,
                       1, 0);
    }
  }
  SetSmoothScaling(0);
}

void UpdatePatterns() {
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    BossPattern* p = &boss_patterns[r];
    if (!p->active) continue;
    if (PatternRoutine routine = PatternRoutineOf(p->kind)) routine(r);
    MoveBullets(r);
    p->age += 1;
  }
}

// The player's state is asked once: every bullet overlapping in this frame hits.
void CheckBulletsOnPlayer() {
  if (!PlayerCanBeHit()) return;
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    BossPattern* p = &boss_patterns[r];
    if (!p->active) continue;
    for (int k = 0; k < BOSS_BULLET_SLOTS; k++) {
      BossBullet* u = &p->bullets[k];
      if (!u->active) continue;
      if (!CirclesOverlap(player.x, player.y, u->x, u->y, u->size + kPlayerBulletReach)) continue;
      HurtPlayer(u->x, u->damage, HURT_SHOWS_POSE | HURT_SOUNDS);
      u->active = 0;
    }
  }
}
