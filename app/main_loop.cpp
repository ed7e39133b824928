#include "app/main_loop.h"

#include <cstring>

#include "app/pacing.h"
#include "app/records.h"
#include "app/world.h"
#include "assets/catalogue.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/texts.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "player/damage.h"
#include "player/player.h"
#include "player/shots.h"
#include "scene/options_screen.h"
#include "scene/pause.h"
#include "scene/scene.h"
#include "scene/screens.h"
#include "scene/timer.h"
#include "scene/script.h"
#include "stage/camera.h"
#include "stage/stage_rows.h"
#include "stage/stage_setup.h"
#include "stage/stage_start.h"

// The ending's conversations are numbered after the last stage's.
static const int kEndingScripts = STAGE_COUNT;

static const StageRow& CurrentStage() { return stage_rows[stage_index]; }

void ResetPlayerForNewGame() {
  ClearNewGameRecords();
  player.state = PLAYER_ACTIVE_2;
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

void UpdatePlayerShooting() {
  if (!ChargePlayerShot()) return;
  ChargeEffects();
  FirePlayerShots();
}

int PassedCheckpoint() { return player.x >= CurrentStage().checkpoint_x ? 1 : 0; }
int ReachedBossGate() { return player.x >= CurrentStage().boss_gate_x ? 1 : 0; }

// ---- handlers, one per phase --------------------------------------------------
// The handlers of play are the one place that orders the layers of the
// picture: every subsystem steps and draws in separate calls, and each layer
// is drawn where it stands in the handler, over everything drawn before it.

// The boot loads what the splash and the title show (the title's line of
// keys is written in the conversations' font). Once the title is up, the kit
// is asked to decode ahead what a stage's start needs, and the rest loads
// behind the title, a part a frame (a few milliseconds each: a frame in a
// window keeps its time), in the order the game needs it, each part's
// pictures decoded ahead during the frame before. A game started at once
// comes to its stage's start with parts still to load: the start loads those
// its opening conversation and play need (the player, the effects, the text
// box), the conversation loads a portrait not loaded yet as it first shows
// it, and the rest goes on loading a part a frame, finished at the latest
// where a game over or the ending needs it. The frames that load or start a
// stage load no part of their own.
enum BehindTheTitle {
  PART_PLAYER,
  PART_EFFECTS,
  PART_TEXT_BOX,
  PART_PORTRAITS,  // a portrait a part
  PART_END_SCREENS = PART_PORTRAITS + PORTRAIT_PICTURES,
  PART_ENDING_BACKS,
  PARTS_BEHIND_THE_TITLE
};
static int parts_loaded_behind;
static bool title_shown;  // the first title frame has been drawn

// The part's pictures loaded, or asked to be decoded ahead.
static void TakePart(int part, bool ahead) {
  switch (part) {
    case PART_PLAYER:
      if (ahead) FetchPictureList(PlayerPictures());
      else LoadPlayerImages();
      break;
    case PART_EFFECTS:
      if (ahead) FetchPictureList(EffectPictures());
      else LoadEffectImages();
      break;
    case PART_TEXT_BOX:
    case PART_ENDING_BACKS: {
      int scene_part = part == PART_TEXT_BOX ? SCENE_PART_TEXT_BOX : SCENE_PART_ENDING;
      if (ahead) FetchSceneImagesPart(scene_part);
      else LoadSceneImagesPart(scene_part);
      break;
    }
    case PART_END_SCREENS:
      if (ahead) FetchPictureList(EndScreenPictures());
      else LoadEndScreenImages();
      break;
    default:
      if (ahead) FetchPortrait(part - PART_PORTRAITS);
      else LoadPortrait(part - PART_PORTRAITS);
      break;
  }
}

static void LoadPartBehindTheTitle() {
  if (parts_loaded_behind >= PARTS_BEHIND_THE_TITLE) return;
  TakePart(parts_loaded_behind++, false);
  if (parts_loaded_behind < PARTS_BEHIND_THE_TITLE) TakePart(parts_loaded_behind, true);
}

// Every part up to `last` loaded.
static void LoadBehindTheTitleUpTo(int last) {
  while (parts_loaded_behind <= last) LoadPartBehindTheTitle();
}

static void FinishLoadingBehindTheTitle() { LoadBehindTheTitleUpTo(PARTS_BEHIND_THE_TITLE - 1); }

// Once the first title frame is drawn: the pictures of the parts a stage's
// start loads.
static void FetchWhatAStartNeeds() {
  for (int part = PART_PLAYER; part <= PART_TEXT_BOX; part++) TakePart(part, true);
}

// The title's pictures decode on the kit's worker while this thread decodes
// the splash: they are taken at the end, done or nearly.
static void Boot() {
  FetchPictureList(TitlePictures());
  LoadSplashImage();
  CreateFontAndColors();
  LoadSoundEffects();
  LoadTitleImages();
  parts_loaded_behind = 0;
  title_shown = false;
  fade_level = 0;
  screen_timer = 0;
  SetDrawBrightness(0, 0, 0);
  func_state = STATE_SPLASH_1;
}

static void Splash() {
  ResetPlayerForNewGame();
  StopSound(music.music_handle);
  DeleteSound(music.music_handle, 0);
  if (RunScreenFader()) func_state = STATE_TITLE_ENTRY_9;
  DrawImage(0, 0, splash_image, 0);
}

// The keys a new player needs stand at the foot of the title.
static const int kControlsLineY = 452;

// A new game begins at the first stage, or at the one chosen for practice.
static void TitleEntry() {
  music.music_state = 0;
  stage_index = new_game_stage;
  PrepareNewGameStage(stage_index);
  SetDrawBrightness(255, 255, 255);
  fade_level = 255;
  screen_timer = 0;
  func_state = STATE_TITLE_10;
}

// TitleEntry has put stage_index at the stage a new game starts at.
static void Title() {
  DrawImage(0, 0, title_back_image, 1);
  switch (RunTitleMenu()) {
    case TITLE_CHOICE_NONE: break;
    case TITLE_CHOICE_START: func_state = STATE_LOAD_STAGE_11; break;
    case TITLE_CHOICE_QUIT: func_state = STATE_QUIT_900; break;
  }
  DrawControlsLine(kControlsLineY);
}

static void LoadStage() {
  memset(bosses, 0, sizeof bosses);
  SetUpStage(CurrentStage());
  func_state = STATE_STAGE_START_19;
}

static void StageStart() {
  LoadBehindTheTitleUpTo(PART_TEXT_BOX);
  StartPlay(CurrentStage(), CurrentStage().start);
  LoadScript(stage_index, 1);
  func_state = STATE_OPENING_CONVERSATION_20;
}

static void DrawStageAndPlayer() {
  DrawStageBackground();
  DrawPlayer();
}

static void OpeningConversation() {
  DrawStageAndPlayer();
  if (RunScene()) func_state = STATE_PLAY_30;
}

static void RestartAtStageStart() {
  StartPlay(CurrentStage(), CurrentStage().start);
  state_timer = 0;
  func_state = STATE_PLAY_30;
}

// The phase a death sequence leads to, or the phase itself while it runs.
static FuncState PhaseAfterDeath(DeathOutcome death) {
  switch (death) {
    case DEATH_NONE: break;
    case DEATH_RESTART_AT_START: return STATE_RESTART_AT_STAGE_START_29;
    case DEATH_RESTART_AT_CHECKPOINT: return STATE_RESTART_AT_CHECKPOINT_32;
    case DEATH_GAME_OVER: return STATE_GAME_OVER_100;
  }
  return func_state;
}

// A frame of the death sequence. The frame a death begins, the screens its
// restart goes back to are asked for: the fade gives the kit time to decode
// them, where the restart's first frame would decode them on the spot.
static DeathOutcome DeathStep() {
  bool was_dying = player.state == PLAYER_DYING_1;
  const StageRow& stage = CurrentStage();
  DeathOutcome death = RunDeathSequence(stage.restart_x);
  if (!was_dying && player.state == PLAYER_DYING_1)
    PrepareRestart(stage, DeathRestartsAtCheckpoint(stage.restart_x) ? stage.checkpoint : stage.start);
  return death;
}

// The player's own steps of a frame of play, up to the death checks.
static DeathOutcome PlayerSteps() {
  UpdatePlayer();
  UpdatePlayerShooting();
  CheckPlayerDeath();
  DeathOutcome death = DeathStep();
  DrawPlayerShots();
  return death;
}

// Where the end of a death and the line of the next part of the stage meet in
// one frame, the death wins: a player never walks on into the next part with
// its restart or its game over forgotten. (A dying player stands still where
// it fell, and a line crossed in that frame has already led on, so play meets
// this only where a test sets it up.)
static void FollowPlayOutcomes(DeathOutcome death, bool reached, FuncState next_part) {
  if (death != DEATH_NONE) func_state = PhaseAfterDeath(death);
  else if (reached) func_state = next_part;
}

static void PlayFirstPart() {
  if (state_timer == 20) StartReadyLabel();
  DrawStageAndPlayer();
  DeathOutcome death = PlayerSteps();
  UpdateEnemyWorld();
  UpdateEnemyShots();
  DrawEnemyShots();
  DrawEnemies();
  RunEffects();
  DrawEffects();
  FollowPlayOutcomes(death, PassedCheckpoint(), STATE_BOSS_APPROACH_33);
  state_timer += 1;
}

static void RestartAtCheckpoint() {
  StartPlay(CurrentStage(), CurrentStage().checkpoint);
  func_state = STATE_BOSS_APPROACH_33;
}

// Past the checkpoint enemy shots are neither moved nor drawn, though they
// still hit (kept: enemy-shots-frozen-past-checkpoint).
static void PlayBossApproach() {
  DrawStageAndPlayer();
  DeathOutcome death = PlayerSteps();
  UpdateEnemyWorld();
  DrawEnemies();
  RunEffects();
  DrawEffects();
  bool at_gate = ReachedBossGate();
  if (at_gate) player.vx = 0;
  FollowPlayOutcomes(death, at_gate, STATE_BOSS_ENTRANCE_40);
  state_timer += 1;
}

// The view pans right to the arena. The upper bound 19801 lets the pan
// overshoot to 19803 once before it settles on 19800 (kept: pan-overshoot).
static void PanToArena() {
  if (player.scroll_x >= 19560 && player.scroll_x <= 19801) {
    player.scroll_x += 3;
  } else if (player.scroll_x >= 19800) {
    player.scroll_x = 19800;
    func_state = STATE_BOSS_CONVERSATION_41;
  }
}

static void BossEntrance() {
  StartBossFight(CurrentStage().bosses);
  LoadScript(stage_index, 2);
  DrawStageAndPlayer();
  PanToArena();
}

static void BossConversation() {
  DrawStageAndPlayer();
  DrawBosses();
  if (RunScene()) func_state = STATE_BOSS_FIGHT_50;
}

// Where a death and the fall of the last boss meet in one frame. A death
// already running, or ending in this frame, goes on to its restart or the
// game over: only a living player wins. A life that ran out in the boss step
// of this very frame (a touch or a bullet, after the death check) has not
// killed the player yet, and the boss fell in the same frame: the win stands,
// and the life is kept at 0, where the player lives on, never below it.
static void FollowFightOutcomes(DeathOutcome death, bool bosses_down) {
  if (death != DEATH_NONE) {
    func_state = PhaseAfterDeath(death);
    return;
  }
  if (!bosses_down || player.state < PLAYER_ACTIVE_2) return;
  if (player.hp < 0) player.hp = 0;
  func_state = STATE_BOSS_DEFEATED_59;
}

static void BossFight() {
  DrawStageAndPlayer();
  UpdatePlayer();
  UpdatePlayerShooting();
  DrawPlayerShots();
  CheckPlayerDeath();
  DeathOutcome death = DeathStep();
  bool bosses_down = UpdateBosses();
  DrawBosses();
  UpdatePatterns();
  DrawBossBullets();
  RunEffects();
  DrawEffects();
  FollowFightOutcomes(death, bosses_down);
}

static void BossDefeated() {
  EndSpecialAttack();
  LoadScript(stage_index, 3);
  PrepareNextStage(stage_index + 1);
  DrawStageAndPlayer();
  state_timer = 0;
  func_state = STATE_VICTORY_CONVERSATION_60;
}

static void VictoryConversation() {
  DrawStageAndPlayer();
  DrawBosses();
  if (RunScene()) func_state = STATE_STAGE_FADE_OUT_61;
}

// fade_level runs on below 0 to -47 (kept: fade-below-zero).
static void StageFadeOut() {
  DrawStageAndPlayer();
  fade_level -= 1;
  if (state_timer > 300) func_state = STATE_NEXT_STAGE_62;
  state_timer += 1;
}

static void NextStage() {
  stage_index += 1;
  func_state = stage_index >= STAGE_COUNT ? STATE_ENDING_START_79 : STATE_LOAD_STAGE_11;
}

static void EndingStart() {
  FinishLoadingBehindTheTitle();
  StopSound(music.music_handle);
  fade_level = 255;
  LoadScript(kEndingScripts, 1);
  stage_index = 0;
  DrawPlayer();
  func_state = STATE_ENDING_PART1_80;
}

static void EndingPart1() {
  DrawImage(0, 0, ending_back_images[0], 0);
  if (RunScene()) func_state = STATE_ENDING_LOAD_PART2_81;
}

static void EndingLoadPart2() {
  LoadScript(kEndingScripts, 2);
  func_state = STATE_ENDING_PART2_82;
}

static void EndingPart2() {
  DrawImage(0, 0, ending_back_images[1], 0);
  if (RunScene()) func_state = STATE_ENDING_LOAD_PART3_83;
}

static void EndingLoadPart3() {
  LoadScript(kEndingScripts, 3);
  func_state = STATE_ENDING_PART3_84;
}

static void EndingPart3() {
  if (RunScene()) func_state = STATE_ENDING_FADE_89;
}

static void EndingFade() {
  StopSound(music.music_handle);
  fade_level = 0;
  SetDrawBrightness(0, 0, 0);
  func_state = STATE_END_PICTURE_90;
}

static void EndPicture() {
  if (RunScreenFader()) func_state = STATE_BACK_TO_START_102;
  DrawImage(0, 0, end_image, 0);
}

static void GameOver() {
  FinishLoadingBehindTheTitle();
  StopSound(music.music_handle);
  func_state = STATE_GAME_OVER_PICTURE_101;
}

static void GameOverPicture() {
  if (RunScreenFader()) func_state = STATE_BACK_TO_START_102;
  DrawImage(0, 0, gameover_image, 0);
}

static void BackToStart() {
  fade_level = 0;
  screen_timer = 0;
  func_state = STATE_SPLASH_1;
}

static void Paused() { DrawImage(0, 0, pause_snapshot, 0); }

// A phase that can pause names the phase it pauses to; a paused phase names
// the menu run over its captured frame. Boot never pauses, so its number
// marks a phase that cannot.
static const FuncState NO_PAUSE = STATE_BOOT_0;

struct StateRow {
  FuncState state;
  void (*handler)();
  FuncState pauses_to;
  PauseMenu pause_menu;
};

// state  handler  pauses to  pause menu
static const StateRow kStateTable[] = {
    {STATE_BOOT_0, Boot, NO_PAUSE, nullptr},
    {STATE_SPLASH_1, Splash, NO_PAUSE, nullptr},
    {STATE_TITLE_ENTRY_9, TitleEntry, NO_PAUSE, nullptr},
    {STATE_TITLE_10, Title, NO_PAUSE, nullptr},
    {STATE_LOAD_STAGE_11, LoadStage, NO_PAUSE, nullptr},
    {STATE_STAGE_START_19, StageStart, NO_PAUSE, nullptr},
    {STATE_OPENING_CONVERSATION_20, OpeningConversation, STATE_PAUSED_CONVERSATION_200, nullptr},
    {STATE_RESTART_AT_STAGE_START_29, RestartAtStageStart, NO_PAUSE, nullptr},
    {STATE_PLAY_30, PlayFirstPart, STATE_PAUSED_PLAY_300, nullptr},
    {STATE_RESTART_AT_CHECKPOINT_32, RestartAtCheckpoint, NO_PAUSE, nullptr},
    {STATE_BOSS_APPROACH_33, PlayBossApproach, STATE_PAUSED_APPROACH_330, nullptr},
    {STATE_BOSS_ENTRANCE_40, BossEntrance, NO_PAUSE, nullptr},
    {STATE_BOSS_CONVERSATION_41, BossConversation, NO_PAUSE, nullptr},
    {STATE_BOSS_FIGHT_50, BossFight, STATE_PAUSED_FIGHT_500, nullptr},
    {STATE_BOSS_DEFEATED_59, BossDefeated, NO_PAUSE, nullptr},
    {STATE_VICTORY_CONVERSATION_60, VictoryConversation, NO_PAUSE, nullptr},
    {STATE_STAGE_FADE_OUT_61, StageFadeOut, NO_PAUSE, nullptr},
    {STATE_NEXT_STAGE_62, NextStage, NO_PAUSE, nullptr},
    {STATE_ENDING_START_79, EndingStart, NO_PAUSE, nullptr},
    {STATE_ENDING_PART1_80, EndingPart1, NO_PAUSE, nullptr},
    {STATE_ENDING_LOAD_PART2_81, EndingLoadPart2, NO_PAUSE, nullptr},
    {STATE_ENDING_PART2_82, EndingPart2, NO_PAUSE, nullptr},
    {STATE_ENDING_LOAD_PART3_83, EndingLoadPart3, NO_PAUSE, nullptr},
    {STATE_ENDING_PART3_84, EndingPart3, NO_PAUSE, nullptr},
    {STATE_ENDING_FADE_89, EndingFade, NO_PAUSE, nullptr},
    {STATE_END_PICTURE_90, EndPicture, NO_PAUSE, nullptr},
    {STATE_GAME_OVER_100, GameOver, NO_PAUSE, nullptr},
    {STATE_GAME_OVER_PICTURE_101, GameOverPicture, NO_PAUSE, nullptr},
    {STATE_BACK_TO_START_102, BackToStart, NO_PAUSE, nullptr},
    {STATE_PAUSED_CONVERSATION_200, Paused, NO_PAUSE, RunShortPauseMenu},
    {STATE_PAUSED_PLAY_300, Paused, NO_PAUSE, RunPauseMenu},
    {STATE_PAUSED_APPROACH_330, Paused, NO_PAUSE, RunPauseMenu},
    {STATE_PAUSED_FIGHT_500, Paused, NO_PAUSE, RunPauseMenu},
};

static const StateRow* FindStateRow(FuncState state) {
  for (const StateRow& row : kStateTable)
    if (row.state == state) return &row;
  return nullptr;
}

FuncState PausedPhaseOf(FuncState state) {
  const StateRow* row = FindStateRow(state);
  return row && row->pauses_to != NO_PAUSE ? row->pauses_to : state;
}

FuncState ResumedPhaseOf(FuncState paused) {
  for (const StateRow& row : kStateTable)
    if (row.pauses_to != NO_PAUSE && row.pauses_to == paused) return row.state;
  return paused;
}

PauseMenu PauseMenuOf(FuncState state) {
  const StateRow* row = FindStateRow(state);
  return row ? row->pause_menu : nullptr;
}

// A game left for the title from a pause: nothing of it goes on into the
// next. A special attack is put away as a won fight puts it away (or its
// bursts, shake and hits would run on into the next game's first frames), the
// bullets are dropped, the next conversations start from their first line and
// the stage is forgotten.
static void LeaveGameForTitle() {
  EndSpecialAttack();
  memset(boss_patterns, 0, sizeof boss_patterns);
  RewindScene();
  stage_index = 0;
  func_state = STATE_SPLASH_1;
}

// Runs after everything of the frame is drawn and before it is shown, so the
// snapshot is exactly the frame the player saw when pausing. The frame that
// pauses shows no menu yet and cannot resume. Where the pause button and a
// menu choice meet in one frame, resuming wins and the choice does nothing
// (the menu still puts its cursor back to the top).
void UpdatePause() {
  FuncState paused = PausedPhaseOf(func_state);
  if (paused != func_state) {
    if (CheckStatePad(btn_pause) == 1) {
      CapturePauseFrame();
      func_state = paused;
    }
    return;
  }
  PauseMenu menu = PauseMenuOf(func_state);
  if (!menu) return;
  PauseChoice choice = menu();
  if (CheckStatePad(btn_pause) == 1) choice = PAUSE_CHOICE_RESUME;
  switch (choice) {
    case PAUSE_CHOICE_NONE: break;
    case PAUSE_CHOICE_RESUME: func_state = ResumedPhaseOf(func_state); break;
    case PAUSE_CHOICE_TITLE: LeaveGameForTitle(); break;
    case PAUSE_CHOICE_QUIT: func_state = STATE_QUIT_900; break;
  }
}

void StartAtBoot() { func_state = STATE_BOOT_0; }

int RunStateHandler() {
  if (func_state == STATE_QUIT_900) return 1;
  if (const StateRow* row = FindStateRow(func_state)) {
    row->handler();
    return 0;
  }
  PrintDebug("%s", GameText(TEXT_UNKNOWN_STATE));
  return 0;
}

static void DrawFrameRateReadout() {
  if (avg_frame_ms == 0) return;
  DrawText(0, SCREEN_H - 16, MakeColor(0, 0, 0), "[%.1f]", 1000 / avg_frame_ms);
}

// The assist speed slows play only, the phases in which the player moves and
// fights: the title, the menus, the conversations and the screens between
// run at full speed.
static int FrameSpeed(FuncState ran) {
  switch (ran) {
    case STATE_PLAY_30:
    case STATE_BOSS_APPROACH_33:
    case STATE_BOSS_ENTRANCE_40:
    case STATE_BOSS_FIGHT_50: return game_options.speed;
    default: return SPEED_MAX;
  }
}

// ---- the options screen ---------------------------------------------------------

// Where the game waits for the player anyway: the title and the pause menus.
static bool OptionsMayOpen() { return func_state == STATE_TITLE_10 || PauseMenuOf(func_state) != nullptr; }

static int options_opened_ms;

bool RunOptionsPass() {
  enum { PRESSES_MAX = 16 };
  KitPress presses[PRESSES_MAX];
  int count = ReadPresses(presses, PRESSES_MAX);
  const KitPress* own = presses;
  if (!OptionsScreenIsOpen()) {
    int opening = 0;
    while (opening < count && !OpensOptions(presses[opening])) opening++;
    if (opening == count || !OptionsMayOpen()) return false;
    OpenOptionsScreen();  // over the frame presented last, still in the back buffer
    options_opened_ms = GetMilliseconds(0);
    own += opening + 1;
    count -= opening + 1;
  }
  ClearScreen();
  if (RunOptionsScreen(own, count) == OPTIONS_LEFT) {
    // The key that closed the screen is no press of the game's next frame,
    // and the schedule takes up where it stood.
    HoldBackHeldInputs();
    ShiftPacing(GetMilliseconds(0) - options_opened_ms);
    return false;
  }
  FlipScreenStill();
  return true;
}

int RunFrame() {
  SampleKeyboard();
  SamplePad();
  memset(se_request, 0, sizeof se_request);
  FuncState ran = func_state;
  bool title_up = title_shown;
  title_shown = title_shown || func_state == STATE_TITLE_10;
  if (RunStateHandler()) return 1;
  if (title_shown && !title_up) FetchWhatAStartNeeds();
  if (title_up && ran != STATE_LOAD_STAGE_11 && ran != STATE_STAGE_START_19) LoadPartBehindTheTitle();
  CountRunFrame(ran);
  DrawRunOverlays(ran);
  DrawFrameRateReadout();
  UpdateMusic();
  PlayRequestedSounds();
  UpdatePause();
  PaceFrame(FrameSpeed(ran));
  FlipScreen();
  return 0;
}
