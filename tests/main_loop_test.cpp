// The frame loop, the phase machine's own steps, input counting and pacing,
// through the recording kit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/pacing.h"
#include "app/program.h"
#include "app/world.h"
#include "core/game_options.h"
#include "core/input.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "support/world_fixture.h"

// A data tree with nothing in it.
static const char kNoData[] = FIXTURE_DIR "/nodata";

static int RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "grelvane");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return GameMain((int)argv.size(), argv.data());
}

static std::vector<std::string> Ops() {
  std::vector<std::string> ops;
  for (const RecordedCall& c : RecordedCalls()) ops.push_back(c.op);
  return ops;
}

TEST(StartUp, AnswerNoAsksForAWindowBeforeTheKitStarts) {
  RecAnswerMessageBoxes(ID_NO);
  ASSERT_EQ(RunProgram({"--frames", "1", "--data", kNoData}), 0);
  std::vector<std::string> ops = Ops();
  ASSERT_GE(ops.size(), 5u);
  EXPECT_EQ(ops[0], "ShowMessageBox");
  EXPECT_EQ(RecordedCalls()[0].text, "フルスクリーンモードで起動しますか？\nスクリーン設定");
  EXPECT_EQ(RecordedCalls()[0].args[0], MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(ops[1], "ChangeWindowMode");
  EXPECT_EQ(ops[2], "SetWindowTitle");
  EXPECT_EQ(RecordedCalls()[2].text, "Grelvane");
  EXPECT_EQ(ops[3], "KitInit");
  EXPECT_EQ(ops[4], "SetDrawTargetBack");
  EXPECT_EQ(RecordedCalls()[4].args[0], -2);
  EXPECT_EQ(ops.back(), "KitEnd");
}

TEST(StartUp, AnswerYesKeepsFullScreenAndOptionsSkipTheQuestion) {
  RecAnswerMessageBoxes(ID_YES);
  ASSERT_EQ(RunProgram({"--frames", "1", "--data", kNoData}), 0);
  EXPECT_EQ(RecCallsOf("ChangeWindowMode").size(), 0u);
  RecReset();
  ASSERT_EQ(RunProgram({"--window", "--frames", "1", "--data", kNoData}), 0);
  EXPECT_EQ(RecCallsOf("ShowMessageBox").size(), 0u);
  EXPECT_EQ(RecCallsOf("ChangeWindowMode").size(), 1u);
}

// No data found: the message goes to stderr and, but for a headless run, into
// a box, where a player who started the game from the desktop sees it.
TEST(StartUp, NoDataFoundIsSaidInABoxUnlessHeadless) {
  struct Case {
    std::vector<std::string> args;
    size_t boxes;
  } cases[] = {
      {{"--window", "--data", "/nonexistent/grelvane"}, 1},
      {{"--headless", "--data", "/nonexistent/grelvane"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RecReset();
    EXPECT_EQ(RunProgram(c.args), 1);
    std::vector<RecordedCall> boxes = RecCallsOf("KitShowFatalBox");
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_NE(boxes[0].text.find("the game data was not found"), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find("/nonexistent/grelvane"), std::string::npos) << "the places looked in";
      EXPECT_NE(boxes[0].text.find("--data DIR"), std::string::npos);
    }
    EXPECT_EQ(RecCallsOf("KitInit").size(), 0u);
  }
}

TEST(StartUp, BadOptionsEndBeforeTheKitStarts) {
  EXPECT_EQ(RunProgram({"--frames"}), 2);
  EXPECT_EQ(RunProgram({"--nodraw"}), 2);
  EXPECT_EQ(RunProgram({"--screenshot", "x.png"}), 2);
  EXPECT_EQ(RecCallsOf("KitInit").size(), 0u);
}

// Each frame: clear, handler, pacing sleep, flip - in that order.
TEST(FrameLoop, ClearsThenRunsThePhaseThenSleepsThenFlips) {
  ASSERT_EQ(RunProgram({"--window", "--frames", "3", "--data", kNoData}), 0);
  std::vector<std::string> frame_ops;
  for (const std::string& op : Ops())
    if (op == "ClearScreen" || op == "SetDrawBrightness" || op == "SleepMilliseconds" || op == "FlipScreen")
      frame_ops.push_back(op);
  // Boot sets the brightness to black; the first frame never sleeps.
  std::vector<std::string> expected = {"ClearScreen", "SetDrawBrightness", "FlipScreen",
                                       "ClearScreen", "SleepMilliseconds", "FlipScreen",
                                       "ClearScreen", "SleepMilliseconds", "FlipScreen"};
  // Later phases may set the brightness too; keep only the first frame's.
  std::vector<std::string> filtered;
  int frame = 0;
  for (const std::string& op : frame_ops) {
    if (op == "FlipScreen") frame++;
    if (op == "SetDrawBrightness" && frame > 0) continue;
    filtered.push_back(op);
  }
  EXPECT_EQ(filtered, expected);
}

TEST(StateMachine, UnknownPhaseReportsAndStays) {
  func_state = static_cast<FuncState>(12345);
  EXPECT_EQ(RunStateHandler(), 0);
  EXPECT_EQ(func_state, 12345);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_EQ(RecDebugLog()[0], "不明なfunc_state");
  func_state = STATE_QUIT_900;
  EXPECT_EQ(RunStateHandler(), 1);
}

TEST(StateMachine, CheckpointAndGateBoundaries) {
  struct {
    float x;
    int checkpoint, gate;
  } cases[] = {{19299.99f, 0, 0}, {19300, 1, 0}, {19879.9f, 1, 0}, {19880, 1, 1}};
  stage_index = 0;
  for (auto c : cases) {
    player.x = c.x;
    EXPECT_EQ(PassedCheckpoint(), c.checkpoint) << c.x;
    EXPECT_EQ(ReachedBossGate(), c.gate) << c.x;
  }
}

TEST(StateMachine, ResetForNewGame) {
  player.vx = 5;
  player.charge = 77;
  ResetPlayerForNewGame();
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
  EXPECT_EQ(player.facing_right, 1);
  EXPECT_EQ(player.hp, 1);
  EXPECT_EQ(player.x, 19000);
  EXPECT_EQ(player.y, 500);
  EXPECT_EQ(player.lives, 2);
  EXPECT_EQ(player.special_stock, 3);
  EXPECT_EQ(player.vx, 0);
  EXPECT_EQ(player.charge, 0);
}

// The title's entry sets up the new game's stage and asks for the screens it
// opens on ahead, so the load that follows the menu decodes none of them.
TEST(StateMachine, TitleEntryAsksForTheNewGameStageAhead) {
  RecReset();
  new_game_stage = 1;
  func_state = STATE_TITLE_ENTRY_9;
  RunStateHandler();
  EXPECT_EQ(func_state, STATE_TITLE_10);
  EXPECT_EQ(stage_index, 1);
  std::vector<RecordedCall> asked = RecCallsOf("PrefetchImageFrames");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "dat/img/stage2/haikei1.jpg");
  new_game_stage = 0;
}

// A boss's fall asks for the next stage ahead, while the victory and the
// fade-out still show this one; the last stage's asks for none.
TEST(StateMachine, ABossFallAsksForTheNextStageAhead) {
  for (int stage : {0, 3}) {
    SCOPED_TRACE(stage);
    RecReset();
    stage_index = stage;
    func_state = STATE_BOSS_DEFEATED_59;
    RunStateHandler();
    EXPECT_EQ(func_state, STATE_VICTORY_CONVERSATION_60);
    std::vector<RecordedCall> asked = RecCallsOf("PrefetchImageFrames");
    if (stage == 0) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].text, "dat/img/stage2/haikei1.jpg");
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
  stage_index = 0;
}

// The pan steps 3 px a frame from 19560, overshoots to 19803 once and settles
// on exactly 19800 as the conversation begins.
TEST(StateMachine, BossEntrancePanEndsAtTheArena) {
  func_state = STATE_BOSS_ENTRANCE_40;
  player.scroll_x = 19560;
  int frames = 0;
  while (func_state == STATE_BOSS_ENTRANCE_40 && frames < 200) {
    RunStateHandler();
    frames++;
  }
  EXPECT_EQ(func_state, STATE_BOSS_CONVERSATION_41);
  EXPECT_EQ(player.scroll_x, 19800);
  EXPECT_EQ(frames, 82);  // 81 steps to 19803, then the settling frame
}

TEST(StateMachine, FourthStageClearedLeadsToTheEnding) {
  func_state = STATE_NEXT_STAGE_62;
  stage_index = 3;
  RunStateHandler();
  EXPECT_EQ(func_state, STATE_ENDING_START_79);
  func_state = STATE_NEXT_STAGE_62;
  stage_index = 1;
  RunStateHandler();
  EXPECT_EQ(func_state, STATE_LOAD_STAGE_11);
  EXPECT_EQ(stage_index, 2);
}

TEST(StateMachine, StageFadeOutLasts302Frames) {
  func_state = STATE_STAGE_FADE_OUT_61;
  state_timer = 0;
  fade_level = 255;
  int frames = 0;
  while (func_state == STATE_STAGE_FADE_OUT_61) {
    RunStateHandler();
    frames++;
  }
  EXPECT_EQ(frames, 302);
  EXPECT_EQ(fade_level, 255 - 302);
}

// Past the checkpoint the enemies' shots stand where they are and are not
// drawn, yet one the player walks into still hurts.
TEST(StateMachine, EnemyShotsStandStillAndUnseenPastTheCheckpoint) {
  struct Case {
    FuncState state;
    bool moves;
  } cases[] = {{STATE_PLAY_30, true}, {STATE_BOSS_APPROACH_33, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ResetWorld();
    RecReset();
    InitButtons();
    PlacePlayer(19400, 1000, 19000, 700);
    player.hp = 100;
    state_timer = 100;
    enemy_bullet_image = 4321;
    enemies[0].active = 1;  // the group's owner, far off: a group ends with its owner
    enemies[0].x = 18000;
    enemies[0].y = 1000;
    enemies[0].hp = 5;
    EnemyShotGroup& g = enemy_shot_groups[0];
    g.active = 1;
    g.owner = 0;
    g.age = 50;  // the aimed pattern has fired long since
    g.shots[0] = {1, 19200, 1000, 0, 6, 1, 2};      // flying right, far from the player
    g.shots[1] = {1, 19400, 1000, 0, 0, 1, 2};      // on the player, standing still
    func_state = c.state;
    RunStateHandler();
    EXPECT_EQ(g.shots[0].x, c.moves ? 19206 : 19200);
    int drawn = 0;
    for (const RecordedCall& call : RecCallsOf("DrawImageRotated")) drawn += call.args[4] == 4321;
    EXPECT_EQ(drawn, c.moves ? 1 : 0);
    EXPECT_EQ(player.hp, 98) << "the shot on the player lands either way";
    EXPECT_EQ(g.shots[1].active, 0);
  }
}

// The end of a death and the line of the next part of the stage in one
// frame: the death decides.
TEST(StateMachine, ADeathEndingAtTheCheckpointLineGoesToItsRestart) {
  struct Case {
    FuncState state;
    float x;
    int lives;
    FuncState next;
  } cases[] = {
      {STATE_PLAY_30, 19400, 1, STATE_RESTART_AT_CHECKPOINT_32},
      {STATE_PLAY_30, 19400, -1, STATE_GAME_OVER_100},
      {STATE_BOSS_APPROACH_33, 19900, 1, STATE_RESTART_AT_CHECKPOINT_32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ResetWorld();
    RecReset();
    InitButtons();
    PlacePlayer(c.x, 1000, 0, 0);
    player.state = PLAYER_DYING_1;
    player.timer = 126;  // the last frame of the death
    player.lives = c.lives;
    func_state = c.state;
    RunStateHandler();
    EXPECT_EQ(func_state, c.next);
  }
}

// ---- input ---------------------------------------------------------------------

static void Frame() {
  SampleKeyboard();
  SamplePad();
}

TEST(Input, HeldKeyCountsFramesAndReleaseReadsZero) {
  InitButtons();
  RecSetKey(KEY_Z, 1);
  std::vector<int> seen;
  for (int i = 0; i < 3; i++) {
    Frame();
    seen.push_back(CheckStatePad(btn_shot));
  }
  RecSetKey(KEY_Z, 0);
  Frame();
  seen.push_back(CheckStatePad(btn_shot));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

// Both devices feed one counter: the second device never gives a new press,
// and letting the pad go falls back to the key's own count.
TEST(Input, PadAndKeyboardMerge) {
  InitButtons();
  RecSetPad(1 << 4);
  Frame();
  Frame();
  RecSetKey(KEY_Z, 1);
  Frame();
  EXPECT_EQ(CheckStatePad(btn_shot), 3);
  Frame();
  RecSetPad(0);
  Frame();
  EXPECT_EQ(CheckStatePad(btn_shot), 3);  // Z held for 3 frames
  Frame();
  EXPECT_EQ(CheckStatePad(btn_shot), 4);
}

TEST(Input, EveryKeyReachesItsButton) {
  InitButtons();
  struct {
    int key, *button;
  } keys[] = {{KEY_DOWN, &btn_down}, {KEY_LEFT, &btn_left},        {KEY_RIGHT, &btn_right},
              {KEY_UP, &btn_up},     {KEY_Z, &btn_shot},           {KEY_LCONTROL, &btn_skip},
              {KEY_X, &btn_jump},    {KEY_LSHIFT, &btn_special},   {KEY_ESCAPE, &btn_pause}};
  for (auto k : keys) {
    RecSetKey(k.key, 1);
    Frame();
    EXPECT_EQ(CheckStatePad(*k.button), 1) << k.key;
    RecSetKey(k.key, 0);
    Frame();
  }
  EXPECT_EQ(btn_pause, 10);
}

TEST(Input, OutOfRangeButtonsAreReported) {
  EXPECT_EQ(CheckStatePad(16), -1);
  EXPECT_EQ(CheckStatePad(-1), -1);
  ASSERT_EQ(RecDebugLog().size(), 2u);
  EXPECT_EQ(RecDebugLog()[0], "CheckStatePadに渡した値が不正です\n");
}

// ---- pacing --------------------------------------------------------------------

// The timing log goes to the working directory: give each test its own.
class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/grelvane-pacing-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
  }
};

static std::vector<std::string> TimingLog() {
  std::vector<std::string> lines;
  FILE* f = fopen("txt.txt", "r");
  if (!f) return lines;
  char line[64];
  while (fgets(line, sizeof line, f)) lines.push_back(line);
  fclose(f);
  return lines;
}

// With no time spent in the frames the schedule alone decides the waits.
TEST_F(Pacing, WaitsFollowTheScheduleAndTheAverageComesAfterSixtyFrames) {
  std::vector<int> sleeps;
  for (int i = 0; i < 120; i++) {
    if (i < 59) {
      EXPECT_EQ(avg_frame_ms, 0) << i;
    }
    RecClearCalls();
    PaceFrame(SPEED_MAX);
    auto s = RecCallsOf("SleepMilliseconds");
    sleeps.push_back(s.empty() ? 0 : (int)s[0].args[0]);
  }
  EXPECT_EQ(sleeps[0], 0);
  for (int i = 1; i < 120; i++) EXPECT_TRUE(sleeps[i] == 16 || sleeps[i] == 17) << i;
  EXPECT_EQ(RecClockMs(), 1000 + 983);  // frame 60 closes the first second exactly
  // The first average includes the clock's start value, later ones are true.
  EXPECT_NEAR(avg_frame_ms, 1000 / 60.0, 0.02);
  std::vector<std::string> log = TimingLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "0:0\n");
  EXPECT_EQ(log[1], "1:16\n");
}

// At an assist speed every slot and the cycle of 60 frames are 100/speed times
// as long; the log shows the longer waits and the readout's average follows.
TEST_F(Pacing, AnAssistSpeedLengthensEveryFrameAndTheCycle) {
  std::vector<int> sleeps;
  for (int i = 0; i < 120; i++) {
    RecClearCalls();
    PaceFrame(70);
    auto s = RecCallsOf("SleepMilliseconds");
    sleeps.push_back(s.empty() ? 0 : (int)s[0].args[0]);
  }
  EXPECT_EQ(sleeps[0], 0);
  for (int i = 1; i < 120; i++) EXPECT_TRUE(sleeps[i] == 23 || sleeps[i] == 24) << i;
  EXPECT_EQ(sleeps[60], 1428 - 1404) << "the cycle closes 100000/70 ms after its anchor";
  EXPECT_EQ(RecClockMs(), 1428 + 1404);
  EXPECT_NEAR(avg_frame_ms, 100000 / 70 / 60.0, 0.02);
  std::vector<std::string> log = TimingLog();
  ASSERT_GE(log.size(), 61u);
  EXPECT_EQ(log[1], "1:23\n");
  EXPECT_EQ(log[60], "0:24\n");
}

// Frames of play at 50 % between frames of a menu at full speed: each frame
// takes the slot of its own speed, and the cycle closes after the sum of them
// (20 slots of 50/3 ms, 20 of 100/3, 20 of 50/3: 1333 ms).
TEST_F(Pacing, FramesOfTwoSpeedsEachTakeTheirOwnSlot) {
  std::vector<int> sleeps;
  for (int i = 0; i < 121; i++) {
    RecClearCalls();
    PaceFrame(i >= 21 && i <= 40 ? 50 : SPEED_MAX);
    auto s = RecCallsOf("SleepMilliseconds");
    sleeps.push_back(s.empty() ? 0 : (int)s[0].args[0]);
  }
  for (int i = 1; i < 121; i++) {
    if (i >= 21 && i <= 40) EXPECT_TRUE(sleeps[i] == 33 || sleeps[i] == 34) << i;
    else EXPECT_TRUE(sleeps[i] == 16 || sleeps[i] == 17) << i;
  }
  // Frame 60 closes the first cycle 1333 ms after its anchor (the clock read
  // after frame 0), frame 120 the second 1000 ms after that.
  EXPECT_EQ(RecClockMs(), 1333 + 1000);
}

TEST_F(Pacing, LateFramesDoNotSleepAndTheLogStopsGrowing) {
  PaceFrame(SPEED_MAX);
  RecAdvanceClock(40);  // a slow frame
  RecClearCalls();
  PaceFrame(SPEED_MAX);
  EXPECT_EQ(RecCallsOf("SleepMilliseconds").size(), 0u);
  for (int i = 0; i < TIMING_LOG_FRAMES + 50; i++) PaceFrame(SPEED_MAX);
  std::vector<std::string> log = TimingLog();
  EXPECT_EQ(log.size(), (size_t)TIMING_LOG_FRAMES);
  EXPECT_EQ(log[1], "1:-24\n");
}
