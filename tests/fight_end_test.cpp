// The end of a boss fight as the phase machine runs it: what a win puts away
// before the victory conversation, a death of the player meeting the win, and
// a fight left for the title from the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/main_loop.h"
#include "app/world.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/input.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/stage_rows.h"
#include "scene/pause.h"
#include "support/world_fixture.h"

namespace {

class FightEnd : public ::testing::Test {
 protected:
  // Called again for each case of a table: from the world as the program
  // starts it.
  void SetUp() override {
    ResetWorld();
    RecReset();
    SeedRandom(5);
    InitButtons();
    fade_level = 255;
    PlacePlayer(19900, 1100, 19800, 800);
    // The stage-2 boss, flying: nothing but the fight moves it.
    stage_index = 1;
    bosses[0].spawn_x = 20300;
    bosses[0].spawn_y = 1000;
    StartBossFight(stage_rows[stage_index].bosses);
    func_state = STATE_BOSS_FIGHT_50;
  }

  // One pass of the phase machine with the special button held or not.
  static void Frame(bool special = false) {
    RecSetKey(KEY_LSHIFT, special);
    SampleKeyboard();
    SamplePad();
    memset(se_request, 0, sizeof se_request);
    RecClearCalls();
    RunStateHandler();
  }

  // One frame of the pause step with `key` pressed, then let go.
  static void PauseStep(int key) {
    RecSetKey(key, 1);
    SampleKeyboard();
    SamplePad();
    UpdatePause();
    RecSetKey(key, 0);
    SampleKeyboard();
    SamplePad();
  }

  // A bullet of boss 0 lying on the player, costing `damage` life points.
  static void BulletOnPlayer(int damage) {
    BossPattern& p = boss_patterns[0];
    p.active = 1;
    p.owner = 0;
    p.kind = PATTERN_HOMING_SHOT;
    p.age = 1;
    BossBullet& b = p.bullets[0];
    b.active = 1;
    b.x = player.x;
    b.y = player.y;
    b.size = 1;
    b.damage = damage;
  }

  static int CountOfKind(int kind) {
    int n = 0;
    for (const Effect& e : effects) n += e.active && e.kind == kind;
    return n;
  }
};

// A boss beaten while the special attack runs: the attack ends with the fight,
// so the victory conversation and the fade-out begin at full brightness and
// nothing of the attack is left to go on at the next stage.
TEST_F(FightEnd, AWinEndsARunningSpecialAttack) {
  Frame(true);
  for (int i = 0; i < 30; i++) Frame();
  ASSERT_EQ(special_active, 1);
  ASSERT_EQ(fade_level, 128);
  ASSERT_EQ(player.state, PLAYER_HURT_3);
  ASSERT_GT(CountOfKind(EFFECT_BURST), 0);
  ASSERT_EQ(CountOfKind(EFFECT_CUTIN), 1);
  ASSERT_EQ(screen_shake.active, 1);

  bosses[0].hp = -1;
  Frame();
  ASSERT_EQ(func_state, STATE_BOSS_DEFEATED_59);

  Frame();  // the defeat phase, drawing the stage behind the conversation to come
  EXPECT_EQ(func_state, STATE_VICTORY_CONVERSATION_60);
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(fade_level, 255);
  std::vector<RecordedCall> brightness = RecCallsOf("SetDrawBrightness");
  ASSERT_FALSE(brightness.empty());
  EXPECT_EQ(brightness[0].args, (std::vector<double>{255, 255, 255})) << "the stage at full brightness";
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2) << "no longer held in the attack's shielded state";
  EXPECT_EQ(CountOfKind(EFFECT_BURST), 0);
  EXPECT_EQ(CountOfKind(EFFECT_CUTIN), 0);
  EXPECT_EQ(screen_shake.active, 0);
  EXPECT_EQ(screen_shake.offset_x, 0);
  EXPECT_EQ(screen_shake.offset_y, 0);
  EXPECT_EQ(player.special_stock, 2) << "the spent attack stays spent";

  // The first frame of play on the next stage finds nothing of it.
  func_state = STATE_PLAY_30;
  state_timer = 0;
  Frame();
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(CountOfKind(EFFECT_BURST), 0);
  EXPECT_EQ(CountOfKind(EFFECT_CUTIN), 0);
  EXPECT_EQ(screen_shake.active, 0);
  EXPECT_EQ(fade_level, 255);
}

// A win with no attack running leaves brightness and player alone.
TEST_F(FightEnd, AWinWithoutTheAttackChangesNothingOfIt) {
  player.state = PLAYER_HURT_3;  // hurt by the boss just before
  player.timer = 20;
  bosses[0].hp = -1;
  Frame();
  ASSERT_EQ(func_state, STATE_BOSS_DEFEATED_59);
  Frame();
  EXPECT_EQ(func_state, STATE_VICTORY_CONVERSATION_60);
  EXPECT_EQ(fade_level, 255);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(player.special_stock, 3);
}

// The boss falls while the player is dying, or on the frame the death ends:
// the death goes on to its restart at the checkpoint or to the game over, and
// the player never enters the victory, let alone the next stage, dying.
TEST_F(FightEnd, ADeathGoesOnWhenTheBossFallsMeanwhile) {
  struct Case {
    const char* what;
    PlayerState state;
    int timer, hp, lives;
    FuncState end_state;  // where the death leads
  } cases[] = {
      // what                          state          timer  hp  lives  end
      {"killed in the same frame", PLAYER_ACTIVE_2, 0, -1, 2, STATE_RESTART_AT_CHECKPOINT_32},
      {"dying", PLAYER_DYING_1, 40, 0, 1, STATE_RESTART_AT_CHECKPOINT_32},
      {"death ends in that frame", PLAYER_DYING_1, 126, 0, 1, STATE_RESTART_AT_CHECKPOINT_32},
      {"last life ends in that frame", PLAYER_DYING_1, 126, 0, -1, STATE_GAME_OVER_100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    player.state = c.state;
    player.timer = c.timer;
    player.hp = c.hp;
    player.lives = c.lives;
    bosses[0].hp = -1;
    int frames = 0;
    do {
      Frame();
      frames++;
      ASSERT_NE(func_state, STATE_BOSS_DEFEATED_59) << "frame " << frames;
      EXPECT_EQ(bosses[0].state, 0);
    } while (func_state == STATE_BOSS_FIGHT_50 && frames < 200);
    EXPECT_EQ(func_state, c.end_state);
    EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
    EXPECT_EQ(frames, c.state == PLAYER_ACTIVE_2 ? 126 : 127 - c.timer);
  }
}

// The boss falls in the very frame a bullet takes the player's last life
// points: the fall and the bullet are of the same frame, after its death
// check, so the win stands. The life stays at 0, where a player lives on:
// neither the victory nor the next stage starts with a life below zero.
TEST_F(FightEnd, ALifeRunningOutInTheFrameTheBossFallsKeepsTheWinAtZero) {
  struct Case {
    const char* what;
    int hp, damage;
  } cases[] = {
      // what                           hp  damage
      {"the bullet leaves 0", 8, 8},
      {"the bullet takes more", 5, 8},
      {"the last point, hit hard", 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    player.hp = c.hp;
    bosses[0].hp = -1;
    BulletOnPlayer(c.damage);
    Frame();
    ASSERT_EQ(player.state, PLAYER_HURT_3) << "the bullet landed";
    EXPECT_EQ(bosses[0].state, 0);
    EXPECT_EQ(func_state, STATE_BOSS_DEFEATED_59);
    EXPECT_EQ(player.hp, std::max(c.hp - c.damage, 0));
    for (int frame = 0; frame < 3; frame++) {
      Frame();
      EXPECT_GE(player.hp, 0) << "frame " << frame;
      EXPECT_EQ(player.lives, 2) << "no life is lost";
    }
  }
}

// A special attack running when the fight is paused and left for the title:
// the attack, its cut-in, its bursts and the shake end there, and the first
// frame of play of the next game finds nothing of them; the bullets go too.
TEST_F(FightEnd, AGameLeftForTheTitleTakesNoSpecialAttackAlong) {
  Frame(true);
  for (int i = 0; i < 10; i++) Frame();
  BulletOnPlayer(8);
  boss_patterns[0].bullets[0].x += 500;  // away from the player
  screen_shake.active = 1;
  screen_shake.duration = 1000;
  ASSERT_EQ(special_active, 1);
  ASSERT_GT(CountOfKind(EFFECT_BURST), 0);

  PauseStep(KEY_ESCAPE);
  ASSERT_EQ(func_state, STATE_PAUSED_FIGHT_500);
  EXPECT_EQ(special_active, 1) << "a pause alone ends nothing";
  pause_cursor = 1;  // back to the title
  PauseStep(KEY_Z);
  ASSERT_EQ(func_state, STATE_SPLASH_1);
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(CountOfKind(EFFECT_BURST), 0);
  EXPECT_EQ(CountOfKind(EFFECT_CUTIN), 0);
  EXPECT_EQ(screen_shake.active, 0);
  EXPECT_EQ(boss_patterns[0].active, 0);

  // The next game's first frame of play.
  ResetPlayerForNewGame();
  func_state = STATE_PLAY_30;
  state_timer = 0;
  Frame();
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(CountOfKind(EFFECT_BURST), 0);
  EXPECT_EQ(screen_shake.active, 0);
  EXPECT_EQ(player.special_stock, 3);
}

// The pause button pressed in the frame a menu item is confirmed: the game
// resumes as it was, and nothing of the chosen item happens.
TEST_F(FightEnd, ResumingInTheFrameOfATitleChoiceLeavesTheFightAsItWas) {
  Frame(true);
  for (int i = 0; i < 10; i++) Frame();
  BulletOnPlayer(8);
  boss_patterns[0].bullets[0].x += 500;
  PauseStep(KEY_ESCAPE);
  ASSERT_EQ(func_state, STATE_PAUSED_FIGHT_500);
  pause_cursor = 1;  // back to the title
  RecSetKey(KEY_Z, 1);
  PauseStep(KEY_ESCAPE);
  RecSetKey(KEY_Z, 0);
  EXPECT_EQ(func_state, STATE_BOSS_FIGHT_50);
  EXPECT_EQ(stage_index, 1);
  EXPECT_EQ(special_active, 1);
  EXPECT_GT(CountOfKind(EFFECT_BURST), 0);
  EXPECT_EQ(boss_patterns[0].active, 1);
  EXPECT_EQ(boss_patterns[0].bullets[0].active, 1);
}

}  // namespace
