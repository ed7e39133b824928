// Every hit that involves an ordinary enemy, and what a kill leaves behind.
// The player counts as a circle of radius 50 round its centre.
#include "audio/audio.h"
#include "core/geometry.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "player/damage.h"
#include "player/player.h"
#include "player/shots.h"

static const float kPlayerRadius = 50, kBurstRadius = 20;
enum { ENEMY_BODY_DAMAGE = 3, BURST_DAMAGE = 2 };

// At most one body hurts the player in a frame.
void EnemyBodyHits() {
  for (const Enemy& e : enemies) {
    if (!e.active || !PlayerCanBeHit()) continue;
    if (!CirclesOverlap(player.x, player.y, e.x, e.y, e.radius + kPlayerRadius)) continue;
    HurtPlayer(e.x, ENEMY_BODY_DAMAGE, HURT_SHOWS_POSE | HURT_SOUNDS);
  }
}

// A shot and an enemy trade power for hit points: the shot is gone once its
// power is spent below 0, otherwise it flies on with what is left.
void PlayerShotHits() {
  for (Enemy& e : enemies) {
    if (!e.active) continue;
    for (PlayerShot& shot : player_shots) {
      if (!shot.active) continue;
      if (!CirclesOverlap(shot.x, shot.y, e.x, e.y, e.radius + shot.radius)) continue;
      int hp = e.hp, power = shot.power;
      e.hp = hp - power;
      shot.power = power - hp;
      se_request[SE_ENEMY_DAMAGE] = 1;
      if (shot.power < 0) shot.active = 0;
    }
  }
}

// Every shot touching the player in this frame lands.
void EnemyShotHits() {
  if (!PlayerCanBeHit()) return;
  for (EnemyShotGroup& group : enemy_shot_groups) {
    if (!group.active) continue;
    for (EnemyShot& shot : group.shots) {
      if (!shot.active) continue;
      if (!CirclesOverlap(player.x, player.y, shot.x, shot.y, shot.size + kPlayerRadius))
        continue;
      HurtPlayer(shot.x, shot.damage, HURT_SOUNDS);  // a shot leaves the pose alone
      shot.active = 0;
    }
  }
}

// One particle hurts every enemy it touches in this frame, then is spent.
void BurstParticleHits() {
  for (Effect& particle : effects) {
    if (!particle.active || particle.kind != EFFECT_BURST) continue;
    for (Enemy& e : enemies) {
      if (!e.active) continue;
      if (!CirclesOverlap(particle.x, particle.y, e.x, e.y, e.radius + kBurstRadius)) continue;
      e.hp -= BURST_DAMAGE;
      se_request[SE_ENEMY_DAMAGE] = 1;
      particle.active = 0;
    }
  }
}

void RemoveDeadEnemies() {
  for (int i = 0; i < ENEMY_SLOTS; i++) {
    Enemy& e = enemies[i];
    if (!e.active || e.hp >= 0) continue;
    AddDeathMarker(e.x, e.y);
    e.active = 0;
    se_request[SE_ENEMY_DEATH] = 1;
  }
}
