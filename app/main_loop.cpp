#include "app/main_loop.h"

#include <cstring>

#include "app/input.h"
#include "app/pacing.h"
#include "audio/audio.h"
#include "assets/catalogue.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "player/damage.h"
#include "player/player.h"
#include "player/shots.h"
#include "scene/pause.h"
#include "scene/scene.h"
#include "scene/screens.h"
#include "scene/script.h"
#include "stage/camera.h"
#include "stage/stage_setup.h"
#include "stage/stage_start.h"

int func_state;
int stage_index;
int fade_level;
int screen_timer;
int state_timer;
int pause_snapshot;

const StageRoutine stage_setup_table[4] = {SetUpStage1, SetUpStage2, SetUpStage3,
                                           SetUpStage4};
const StageRoutine stage_start_table[4] = {SetUpStageStart1, SetUpStageStart2,
                                           SetUpStageStart3, SetUpStageStart4};
const StageRoutine checkpoint_start_table[4] = {
    SetUpCheckpointStart1, SetUpCheckpointStart2, SetUpCheckpointStart3,
    SetUpCheckpointStart4};

static const float kCheckpointX = 19300;
static const float kBossGateX = 19880;

void ResetPlayerForNewGame() {
  memset(&player, 0, sizeof player);
  player.state = 2;
  player.facing_right = 1;
  player.hp = 1;
  player.x = 19000;
  player.y = 500;
  player.scroll_x = 0;
  player.scroll_y = 0;
  player.pose = 0;
  player.lives = 2;
  player.special_stock = 3;
}

int PassedCheckpoint() { return player.x >= kCheckpointX ? 1 : 0; }
int ReachedBossGate() { return player.x >= kBossGateX ? 1 : 0; }

// ---- handlers, one per phase --------------------------------------------------

static void Boot() {
  LoadScreenImages();
  LoadTitleImages();
  LoadSceneImages();
  LoadPlayerImages();
  CreateFontAndColors();
  LoadEffectImages();
  LoadSoundEffects();
  fade_level = 0;
  screen_timer = 0;
  SetDrawBrightness(0, 0, 0);
  func_state = 1;
}

static void Splash() {
  ResetPlayerForNewGame();
  StopSound(music.music_handle);
  DeleteSound(music.music_handle, 0);
  RunScreenFader(9);
  DrawImage(0, 0, splash_image, 0);
}

static void TitleEntry() {
  music.music_state = 0;
  stage_index = 0;
  SetDrawBrightness(255, 255, 255);
  fade_level = 255;
  screen_timer = 0;
  func_state = 10;
}

static void Title() {
  DrawImage(0, 0, title_back_image, 1);
  RunTitleMenu();
}

static void LoadStage() {
  memset(bosses, 0, sizeof bosses);
  stage_setup_table[stage_index]();
  func_state = 19;
}

static void StageStart() {
  stage_start_table[stage_index]();
  LoadScript(stage_index, 1);
  func_state = 20;
}

static void DrawStageAndPlayer() {
  DrawStageBackground();
  DrawPlayer();
}

static void OpeningConversation() {
  DrawStageAndPlayer();
  RunScene(30);
}

static void RestartAtStageStart() {
  stage_start_table[stage_index]();
  state_timer = 0;
  func_state = 30;
}

// The player's own steps of a frame of play, up to the death checks.
static void PlayerSteps() {
  UpdatePlayer();
  UpdatePlayerShooting();
  CheckPlayerDeath();
  RunDeathSequence();
  DrawPlayerShots();
}

static void PlayFirstPart() {
  if (state_timer == 20) StartReadyLabel();
  DrawStageAndPlayer();
  PlayerSteps();
  UpdateEnemyWorld();
  UpdateEnemyShots();
  DrawEnemies();
  RunEffects();
  if (PassedCheckpoint()) func_state = 33;
  state_timer += 1;
}

static void RestartAtCheckpoint() {
  checkpoint_start_table[stage_index]();
  func_state = 33;
}

// Past the checkpoint enemy shots are neither moved nor drawn.
static void PlayBossApproach() {
  DrawStageAndPlayer();
  PlayerSteps();
  UpdateEnemyWorld();
  DrawEnemies();
  RunEffects();
  if (ReachedBossGate()) {
    func_state = 40;
    player.vx = 0;
  }
  state_timer += 1;
}

// The view pans right to the arena. The upper bound 19801 lets the pan
// overshoot to 19803 once before it settles on 19800.
static void PanToArena() {
  if (player.scroll_x >= 19560 && player.scroll_x <= 19801) {
    player.scroll_x += 3;
  } else if (player.scroll_x >= 19800) {
    player.scroll_x = 19800;
    func_state = 41;
  }
}

static void BossEntrance() {
  StartBossFight();
  LoadScript(stage_index, 2);
  DrawStageAndPlayer();
  PanToArena();
}

static void BossConversation() {
  DrawStageAndPlayer();
  DrawBosses();
  RunScene(50);
}

static void BossFight() {
  DrawStageAndPlayer();
  UpdatePlayer();
  UpdatePlayerShooting();
  DrawPlayerShots();
  CheckPlayerDeath();
  RunDeathSequence();
  UpdateBosses();
  UpdatePatterns();
  RunEffects();
}

static void BossDefeated() {
  LoadScript(stage_index, 3);
  DrawStageAndPlayer();
  state_timer = 0;
  func_state = 60;
}

static void VictoryConversation() {
  DrawStageAndPlayer();
  DrawBosses();
  RunScene(61);
}

static void StageFadeOut() {
  DrawStageAndPlayer();
  fade_level -= 1;
  if (state_timer > 300) func_state = 62;
  state_timer += 1;
}

static void NextStage() {
  stage_index += 1;
  func_state = stage_index >= 4 ? 79 : 11;
}

static void EndingStart() {
  StopSound(music.music_handle);
  fade_level = 255;
  LoadScript(4, 1);
  stage_index = 0;
  DrawPlayer();
  func_state = 80;
}

static void EndingPart1() {
  DrawImage(0, 0, ending_back_images[0], 0);
  RunScene(81);
}

static void EndingLoadPart2() {
  LoadScript(4, 2);
  func_state = 82;
}

static void EndingPart2() {
  DrawImage(0, 0, ending_back_images[1], 0);
  RunScene(83);
}

static void EndingLoadPart3() {
  LoadScript(4, 3);
  func_state = 84;
}

static void EndingPart3() { RunScene(89); }

static void EndingFade() {
  StopSound(music.music_handle);
  fade_level = 0;
  SetDrawBrightness(0, 0, 0);
  func_state = 90;
}

static void EndPicture() {
  RunScreenFader(102);
  DrawImage(0, 0, end_image, 0);
}

static void GameOver() {
  StopSound(music.music_handle);
  func_state = 101;
}

static void GameOverPicture() {
  RunScreenFader(102);
  DrawImage(0, 0, gameover_image, 0);
}

static void BackToStart() {
  fade_level = 0;
  screen_timer = 0;
  func_state = 1;
}

static void Paused() { DrawImage(0, 0, pause_snapshot, 0); }

struct StateRow {
  int state;
  void (*handler)();
};

// state  handler
static const StateRow kStateTable[] = {
    {0, Boot},
    {1, Splash},
    {9, TitleEntry},
    {10, Title},
    {11, LoadStage},
    {19, StageStart},
    {20, OpeningConversation},
    {29, RestartAtStageStart},
    {30, PlayFirstPart},
    {32, RestartAtCheckpoint},
    {33, PlayBossApproach},
    {40, BossEntrance},
    {41, BossConversation},
    {50, BossFight},
    {59, BossDefeated},
    {60, VictoryConversation},
    {61, StageFadeOut},
    {62, NextStage},
    {79, EndingStart},
    {80, EndingPart1},
    {81, EndingLoadPart2},
    {82, EndingPart2},
    {83, EndingLoadPart3},
    {84, EndingPart3},
    {89, EndingFade},
    {90, EndPicture},
    {100, GameOver},
    {101, GameOverPicture},
    {102, BackToStart},
    {200, Paused},
    {300, Paused},
    {330, Paused},
    {500, Paused},
};

int RunStateHandler() {
  if (func_state == 900) return 1;
  for (const StateRow& row : kStateTable) {
    if (row.state == func_state) {
      row.handler();
      return 0;
    }
  }
  PrintDebug("不明なfunc_state");
  return 0;
}

static void DrawFrameRateReadout() {
  if (avg_frame_ms == 0) return;
  DrawText(0, 464, MakeColor(0, 0, 0), "[%.1f]", 1000 / avg_frame_ms);
}

int RunFrame() {
  SampleKeyboard();
  SamplePad();
  memset(se_request, 0, sizeof se_request);
  if (RunStateHandler()) return 1;
  DrawFrameRateReadout();
  UpdateMusic();
  PlayRequestedSounds();
  UpdatePause();
  PaceFrame();
  FlipScreen();
  return 0;
}
