// What the autoplayer reads of the world, and the keys it presses without
// thinking: shots at whatever stands in the line of fire, and the buttons of
// pictures, menus and conversations.
#include <cmath>

#include "app/main_loop.h"
#include "autoplay/autoplay.h"
#include "boss/boss.h"
#include "enemy/enemy.h"
#include "player/player.h"
#include "player/shots.h"

bool PlayerDown() {
  return player.state < PLAYER_ACTIVE_2 || func_state == STATE_RESTART_AT_STAGE_START_29 ||
         func_state == STATE_RESTART_AT_CHECKPOINT_32 || func_state == STATE_GAME_OVER_100;
}

bool InStagePlay() { return func_state == STATE_PLAY_30 || func_state == STATE_BOSS_APPROACH_33; }
bool InBossFight() { return func_state == STATE_BOSS_FIGHT_50; }

int BossHpLeft() {
  int hp = 0;
  for (const BossRecord& b : bosses)
    if (b.state != BOSS_ABSENT_0) hp += b.hp + 1;  // a boss goes below 0, so 0 still counts
  return hp;
}

// Within the screen ahead and level with the shot's path.
static bool InLineOfFire(float x, float y, float radius) {
  float ahead = player.facing_right ? x - player.x : player.x - x;
  return ahead > 0 && ahead < 600 && std::fabs(y - (player.y - 10)) < radius + 10;
}

static bool TargetAhead() {
  for (const Enemy& e : enemies)
    if (e.active && e.radius > 0 && InLineOfFire(e.x, e.y, e.radius)) return true;
  for (const BossRecord& b : bosses)
    if (b.state == BOSS_FIGHTING_1 && b.can_be_hit && InLineOfFire(b.x, b.y, b.radius)) return true;
  return false;
}

static bool FreeShotSlot() {
  for (const PlayerShot& s : player_shots)
    if (!s.active) return true;
  return false;
}

uint16_t ShotPolicy(uint16_t held) {
  if (held & K_SHOT) return held;
  if (LastKeys() & K_SHOT) return held;
  return FreeShotSlot() && TargetAhead() ? (uint16_t)(held | K_SHOT) : held;
}

// Confirm is a press: the button goes up between two of them.
static uint16_t Confirm() { return LastKeys() & K_SHOT ? 0 : K_SHOT; }

uint16_t MenuKeys() {
  switch (func_state) {
    case STATE_SPLASH_1:
    case STATE_TITLE_10:
    case STATE_END_PICTURE_90:
    case STATE_GAME_OVER_PICTURE_101:
      return Confirm();
    case STATE_OPENING_CONVERSATION_20:
    case STATE_BOSS_CONVERSATION_41:
    case STATE_VICTORY_CONVERSATION_60:
    case STATE_ENDING_PART1_80:
    case STATE_ENDING_PART2_82:
    case STATE_ENDING_PART3_84:
      return (uint16_t)(K_SKIP | Confirm());
    default:
      return 0;
  }
}
