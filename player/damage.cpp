#include "player/damage.h"

#include "audio/audio.h"
#include "core/game_options.h"
#include "core/phase.h"
#include "kit/kit.h"
#include "player/player.h"

static const float kFallOutDepth = 1500;
static const int kDeathFrames = 127;       // the sequence ends when timer reaches this
static const int kDeathSoundTimer = 2;

static bool InStage4Pit() {
  if (stage_index != 3 || !(player.y > kStage4PitDepth)) return false;
  for (const Pit& pit : kStage4Pits)
    if (player.x > pit.left && player.x < pit.right) return true;
  return false;
}

void HurtPlayer(float from_x, int damage, int extras) {
  player.hp -= damage;
  player.state = PLAYER_HURT_3;
  if (extras & HURT_SHOWS_POSE) player.pose = POSE_HURT;
  if (extras & HURT_SOUNDS) se_request[SE_PLAYER_DAMAGE] = 1;
  player.vx = player.x < from_x ? -3 : 3;
}

bool PlayerCanBeHit() { return player.state == PLAYER_ACTIVE_2 && !game_options.invincible; }

// The invincible assist's answer to a fall: back on the ground last stood on,
// standing still, with nothing lost.
static void PutBackOnGround() {
  player.x = player.ground_x;
  player.y = player.ground_y;
  player.vx = 0;
  player.vy = 0;
  player.jump_count = 0;
  player.dash_right = 0;
  player.dash_left = 0;
}

void CheckPlayerDeath() {
  if (player.state < PLAYER_ACTIVE_2) return;
  if (player.hp < 0) player.state = PLAYER_KILLED_0;  // at exactly 0 the player lives on (kept: alive-at-zero)
  // Out of the bottom of the stage, or into a stage-4 pit.
  if (player.y > kFallOutDepth || InStage4Pit()) {
    if (game_options.invincible) PutBackOnGround();
    else player.state = PLAYER_KILLED_0;
  }
}

// The game over begins in black: the fader of its picture starts from there.
static DeathOutcome EndDeathSequence(float checkpoint_restart_x) {
  player.timer = 0;
  player.state = PLAYER_ACTIVE_2;
  if (player.lives < 0) {
    fade_level = 0;
    screen_timer = 0;
    SetDrawBrightness(0, 0, 0);
    return DEATH_GAME_OVER;
  }
  return player.x < checkpoint_restart_x ? DEATH_RESTART_AT_START : DEATH_RESTART_AT_CHECKPOINT;
}

// The screen darkens one step per frame while the player lies still, then play
// restarts at the stage start or the checkpoint, or the game ends.
DeathOutcome RunDeathSequence(float checkpoint_restart_x) {
  if (player.state == PLAYER_KILLED_0) {
    player.state = PLAYER_DYING_1;
    player.vx = 0;
    player.vy = 0;
    player.lives -= 1;
    player.timer += 1;
    player.anim_frame = 1;
  } else if (player.state != PLAYER_DYING_1) {
    return DEATH_NONE;
  }
  fade_level -= 1;
  SetDrawBrightness(fade_level, fade_level, fade_level);
  if (player.timer == kDeathSoundTimer) se_request[SE_PLAYER_DEATH] = 1;
  player.timer += 1;
  if (player.timer < kDeathFrames) return DEATH_NONE;
  return EndDeathSequence(checkpoint_restart_x);
}

// Top-left corner of the screen: life bar in its box, face with the spare
// lives, and one icon per special attack left.
void DrawStatus() {
  DrawImage(15, 15, img_hp_box, 1);
  DrawImage(0, 150, img_face, 1);
  DrawText(41, 157, MakeColor(0, 240, 255), "×%d", player.lives);
  // One 8 x 1 strip per life point, stacked upwards from y 144.
  for (int i = 0; i < player.hp; i++) {
    float top = 143 - i, bottom = 144 - i;
    DrawImageQuadF(16, top, 24, top, 24, bottom, 16, bottom, img_hp_unit, 1);
  }
  for (int i = 0; i < player.special_stock; i++) DrawImage(5 + 30 * i, 180, img_special_icon, 1);
}
