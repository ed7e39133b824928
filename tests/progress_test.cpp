// Progress and records: progress.ini read and written back, damaged files
// set aside and named, the game's frames counted as the records count them,
// the start at a stage reached, and the timer and marks drawn from them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/records.h"
#include "assets/catalogue.h"
#include "core/game_options.h"
#include "core/progress.h"
#include "core/texts.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "scene/pause.h"
#include "scene/timer.h"
#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

Progress Parsed(const std::string& text, std::string* message = nullptr) {
  Progress p;
  char why[PROGRESS_MESSAGE_MAX] = "";
  int ok = ParseProgress(text.data(), text.size(), &p, why, sizeof why);
  if (message) *message = ok ? "" : why;
  return p;
}

std::string Formatted(const Progress& p) {
  char text[PROGRESS_TEXT_MAX];
  int n = FormatProgress(p, text, sizeof text);
  return n < 0 ? "" : std::string(text, (size_t)n);
}

bool Same(const Progress& a, const Progress& b) { return memcmp(&a, &b, sizeof a) == 0; }

// ---- the file ---------------------------------------------------------------------

TEST(ProgressFile, WhatIsWrittenReadsBackTheSame) {
  Progress p = EmptyProgress();
  EXPECT_EQ(Parsed(Formatted(p)).reached, 1);
  p.reached = 3;
  p.stages[0][RECORD_PLAIN] = {5021, 0};
  p.stages[0][RECORD_ASSISTED] = {4800, 1};
  p.stages[2][RECORD_ASSISTED] = {RECORD_FRAMES_MAX, RECORD_LIVES_MAX};
  p.stages[1][RECORD_PLAIN] = {0, 2};  // lives without a time: a cleared stage always has both, but each stands alone
  p.game_frames[RECORD_PLAIN] = 15416;
  std::string text = Formatted(p);
  std::string why;
  EXPECT_TRUE(Same(Parsed(text, &why), p)) << why << "\n" << text;
  // Human-readable: each time shown as minutes, seconds and hundredths.
  EXPECT_NE(text.find("[stage1]\ntime                = 5021      # 1:23.68\n"), std::string::npos) << text;
  EXPECT_NE(text.find("assisted_lives_lost = 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[game]\ntime                = 15416     # 4:16.93\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[stage4]"), std::string::npos) << "no section for a stage without records";
  EXPECT_NE(text.find("delete it to start afresh"), std::string::npos);

  // A file as a player may leave it: comments, blanks, any order, CR LF.
  Progress q = Parsed("\xEF\xBB\xBF; mine\r\n\r\n[stage2]\r\nlives_lost=4 ; good\r\n[progress]\r\n  reached  =  2  \r\n");
  EXPECT_EQ(q.reached, 2);
  EXPECT_EQ(q.stages[1][RECORD_PLAIN].lives_lost, 4);
  EXPECT_EQ(q.stages[1][RECORD_PLAIN].frames, 0);
  EXPECT_EQ(q.stages[0][RECORD_PLAIN].lives_lost, -1);

  char small[40];
  EXPECT_EQ(FormatProgress(p, small, sizeof small), -1) << "too small a buffer is refused, not cut";
}

// Every line that is not one of the file's own makes it damaged, named by its
// number; what was read of it is dropped (a damaged file sets nothing).
TEST(ProgressFile, DamagedFilesAreRefusedWithTheirLine) {
  struct Case {
    std::string text, said;
  } cases[] = {
      {"[progress]\nreached = 5\n", "line 2: a value out of its range"},
      {"[progress]\nreached = 0\n", "line 2: a value out of its range"},
      {"[progress]\nreached = two\n", "line 2: a value that is not a whole number"},
      {"[progress]\nreached = 2x\n", "line 2: a value that is not a whole number"},
      {"[progress]\nreached = 99999999999\n", "line 2: a value that is not a whole number"},
      {"[progress]\nreached = -1\n", "line 2: a value that is not a whole number"},
      {"[progress]\nreached =\n", "line 2: a value that is not a whole number"},
      {"[stage5]\ntime = 3\n", "line 1: an unknown section"},
      {"[stage1\n", "line 1: not a section"},
      {"reached = 2\n", "line 1: a value before any section"},
      {"[stage1]\nspeed = 3\n", "line 2: an unknown name"},
      {"[game]\nlives_lost = 3\n", "line 2: an unknown name"},
      {"[stage1]\ntime = 0\n", "line 2: a value out of its range"},
      {"[stage1]\nlives_lost = 100\n", "line 2: a value out of its range"},
      {"[progress]\nreached 2\n", "line 2: not a \"name = value\" line"},
      {"[progress]\nreached = 2\n\xFF\xFE\n", "line 3: not a \"name = value\" line"},
      {"[progress]\n" + std::string(300, '#') + "\n", "line 2: a line too long"},
      {std::string(PROGRESS_FILE_MAX + 1, '#'), "longer than a progress file can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string why;
    Progress p = Parsed(c.text, &why);
    EXPECT_EQ(why, c.said);
    EXPECT_TRUE(Same(p, EmptyProgress()));
  }
  std::string with_nul("[progress]\nreached = 2\n\0", 24);
  std::string why;
  Parsed(with_nul, &why);
  EXPECT_EQ(why, "not text");
}

TEST(ProgressFile, RaceTimesReadAsMinutesSecondsAndHundredths) {
  const struct {
    int frames;
    const char* shown;
  } cases[] = {{0, "0:00.00"}, {1, "0:00.01"}, {59, "0:00.98"}, {60, "0:01.00"}, {3599, "0:59.98"},
               {3600, "1:00.00"}, {15416, "4:16.93"}, {360000, "100:00.00"}};
  for (const auto& c : cases) {
    char out[24];
    EXPECT_STREQ(FormatRaceTime(c.frames, out, sizeof out), c.shown) << c.frames;
  }
}

// ---- the game's frames, counted ------------------------------------------------------

class RunFrames : public ::testing::Test {
 protected:
  std::string dir;
  std::string path;
  void SetUp() override {
    RecReset();
    ResetGameOptions();
    char dir_template[] = "/tmp/grelvane-progress-XXXXXX";
    dir = mkdtemp(dir_template);
    path = dir + "/sub/progress.ini";
    UseProgressFile(path.c_str());
    run_clock = RunClock{};
    player = Player{};
    player.lives = 2;
  }
  void TearDown() override {
    UseProgressFile(nullptr);
    run_clock = RunClock{};
    ResetGameOptions();
  }
  // One frame whose handler ran `ran` and left `next`.
  static void Frame(FuncState ran, FuncState next) {
    func_state = next;
    CountRunFrame(ran);
  }
  static void Frames(int n, FuncState state) {
    for (int i = 0; i < n; i++) Frame(state, state);
  }
  // A new game at `stage` (1..4) through its load, `play` frames of play,
  // `paused` frames paused among them, and the fight won.
  static void PlayStage(int play, int paused) {
    Frame(STATE_LOAD_STAGE_11, STATE_STAGE_START_19);
    Frames(play / 2, STATE_PLAY_30);
    Frames(paused, STATE_PAUSED_PLAY_300);
    Frames(play - play / 2 - 1, STATE_BOSS_FIGHT_50);
    Frame(STATE_BOSS_FIGHT_50, STATE_BOSS_DEFEATED_59);
  }
  static void NewGame(int stage) {
    stage_index = stage - 1;
    Frame(STATE_TITLE_10, STATE_LOAD_STAGE_11);
  }
};

// A stage's time runs from the frame its load begins to the frame its boss
// falls, deaths included and paused frames not; the game's from stage 1's
// load to the ending's start. Records are the best of each; the file says so.
TEST_F(RunFrames, StageAndGameTimesAreKeptAsTheBest) {
  NewGame(1);
  EXPECT_EQ(run_clock.playing, 1);
  EXPECT_EQ(run_clock.counts, 1);
  PlayStage(1000, 250);
  EXPECT_EQ(run_clock.cleared_stage, 1);
  EXPECT_EQ(run_clock.cleared_frames, 1001) << "the load frame, 999 of play and fight, the winning frame";
  EXPECT_EQ(run_clock.cleared_best, 0) << "none before: a new best";
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].frames, 1001);
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].lives_lost, 0);
  Frames(400, STATE_VICTORY_CONVERSATION_60);
  Frame(STATE_NEXT_STAGE_62, STATE_LOAD_STAGE_11);
  stage_index = 1;
  player.lives = 1;  // carried in from stage 1
  Frame(STATE_LOAD_STAGE_11, STATE_STAGE_START_19);
  EXPECT_EQ(progress.reached, 2);
  EXPECT_NE(ReadWholeFile(path).find("reached             = 2\n"), std::string::npos) << "written as the stage starts";
  Frames(300, STATE_PLAY_30);
  player.lives = 0;  // a death on the way
  Frames(99, STATE_BOSS_FIGHT_50);
  Frame(STATE_BOSS_FIGHT_50, STATE_BOSS_DEFEATED_59);
  EXPECT_EQ(progress.stages[1][RECORD_PLAIN].frames, 401);
  EXPECT_EQ(progress.stages[1][RECORD_PLAIN].lives_lost, 1);
  Frame(STATE_NEXT_STAGE_62, STATE_ENDING_START_79);  // as if the game had two stages
  EXPECT_EQ(run_clock.playing, 0);
  EXPECT_EQ(progress.game_frames[RECORD_PLAIN], 1001 + 400 + 1 + 401 + 1) << "two stages, what lay between them and the frame of the last stage's end";
  Frames(50, STATE_ENDING_PART1_80);
  EXPECT_EQ(run_clock.frames, 1804) << "the ending counts no more";

  // Read back as the game reads it at start-up.
  UseProgressFile(path.c_str());
  EXPECT_EQ(progress.stages[1][RECORD_PLAIN].frames, 401);
  EXPECT_EQ(progress.game_frames[RECORD_PLAIN], 1804);

  // A slower second game keeps the best; a faster stage replaces its time
  // while more lives lost leave the fewest as they were.
  player.lives = 2;
  NewGame(1);
  EXPECT_EQ(run_clock.frames, 0);
  player.lives = 2;
  Frame(STATE_LOAD_STAGE_11, STATE_STAGE_START_19);
  Frames(500, STATE_PLAY_30);
  player.lives = 1;
  Frame(STATE_BOSS_FIGHT_50, STATE_BOSS_DEFEATED_59);
  EXPECT_EQ(run_clock.cleared_best, 1001);
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].frames, 502);
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].lives_lost, 0);
}

// A game played with invincible or specials, even for one frame, keeps its
// records apart; the speed and calm are no assists for the records.
TEST_F(RunFrames, AssistedGamesKeepTheirOwnRecords) {
  game_options.speed = 60;
  game_options.calm = 1;
  NewGame(1);
  PlayStage(800, 0);
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].frames, 801);
  EXPECT_EQ(run_clock.assisted, 0);
  NewGame(1);
  Frame(STATE_LOAD_STAGE_11, STATE_STAGE_START_19);
  game_options.specials = 1;
  Frame(STATE_PLAY_30, STATE_PLAY_30);
  game_options.specials = 0;
  Frames(300, STATE_PLAY_30);
  Frame(STATE_BOSS_FIGHT_50, STATE_BOSS_DEFEATED_59);
  EXPECT_EQ(run_clock.assisted, 1);
  EXPECT_TRUE(RunAssisted());
  EXPECT_EQ(progress.stages[0][RECORD_ASSISTED].frames, 303);
  EXPECT_EQ(progress.stages[0][RECORD_PLAIN].frames, 801) << "the faster assisted time stays apart";
}

// Stages reached: by a game begun at stage 1 or at a stage already reached;
// --stage to a stage not reached unlocks nothing and sets no record. A game
// left for the title, or lost, stops counting.
TEST_F(RunFrames, OnlyGamesBegunWhereThePlayerGotToCount) {
  NewGame(3);
  EXPECT_EQ(run_clock.counts, 0);
  PlayStage(500, 0);
  stage_index = 3;
  Frame(STATE_LOAD_STAGE_11, STATE_STAGE_START_19);
  EXPECT_EQ(progress.reached, 1);
  EXPECT_EQ(progress.stages[2][RECORD_PLAIN].frames, 0);
  EXPECT_EQ(run_clock.cleared_best, -1) << "no best shown for a game that keeps none";
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing to write";

  progress.reached = 3;
  EXPECT_EQ(SetStartStage(4), 0);
  EXPECT_EQ(SetStartStage(3), 1);
  EXPECT_EQ(new_game_stage, 2);
  EXPECT_EQ(game_options.start_stage, 3);
  NewGame(3);
  EXPECT_EQ(run_clock.counts, 1);
  PlayStage(500, 0);
  EXPECT_EQ(progress.stages[2][RECORD_PLAIN].frames, 501);
  Frame(STATE_PAUSED_FIGHT_500, STATE_SPLASH_1);  // left for the title
  Frame(STATE_SPLASH_1, STATE_SPLASH_1);
  EXPECT_EQ(run_clock.playing, 0);
  const int frames = run_clock.frames;
  Frames(10, STATE_PLAY_30);
  EXPECT_EQ(run_clock.frames, frames);
  new_game_stage = 0;
}

// ---- the file on disk --------------------------------------------------------------

std::string TempDir() {
  char dir_template[] = "/tmp/grelvane-progress-XXXXXX";
  return mkdtemp(dir_template);
}

// A damaged file is named on stderr, kept aside under a name of its own
// (never over an earlier one), and a new one begins; nothing is lost.
TEST(ProgressOnDisk, ADamagedFileIsKeptAsideAndNamed) {
  const std::string dir = TempDir(), path = dir + "/progress.ini";
  std::ofstream(path) << "[progress]\nreached = 2\n[stage1]\ntime = soon\n";
  std::ofstream(path + ".damaged") << "an older one";
  testing::internal::CaptureStderr();
  UseProgressFile(path.c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(path + " is damaged (line 4: a value that is not a whole number); it is kept as " + path +
                     ".damaged-2 and a new one is begun"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadWholeFile(path + ".damaged-2"), "[progress]\nreached = 2\n[stage1]\ntime = soon\n");
  EXPECT_EQ(ReadWholeFile(path + ".damaged"), "an older one");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(progress.reached, 1);
  UseProgressFile(nullptr);
}

// The real program: replays and headless runs leave the player's progress
// alone; with --progress they read and write the file named.
TEST(ProgressOnDisk, ReplaysAndHeadlessRunsKeepNoneUnlessTold) {
  const std::string home = TempDir();
  const std::string keys = std::string(kToPlay) + "40 -\n";
  GameRun run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("play")}, keys,
                        {"XDG_DATA_HOME=" + home});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(home + "/grelvane/progress.ini"));
  const std::string named = home + "/named/progress.ini";
  run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("play"), "--progress", named}, keys,
                {"XDG_DATA_HOME=" + home});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(ReadWholeFile(named).find("[progress]\nreached             = 1\n"), std::string::npos)
      << "written as stage 1 starts";
  EXPECT_FALSE(std::filesystem::exists(home + "/grelvane/progress.ini"));
}

// A new game begins at the settings' start_stage once that stage has been
// reached (as --stage would, with a new game's lives), and at the first stage
// with a word on stderr before that.
TEST(ProgressOnDisk, StartStageNeedsTheStageReached) {
  const std::string home = TempDir();
  mkdir((home + "/grelvane").c_str(), 0755);
  std::ofstream(home + "/grelvane/settings.ini") << "[game]\nstart_stage = 2\n";
  const std::string progress_file = home + "/progress.ini";
  auto stage_at_title = [&](const std::string& reached, std::string* err) {
    std::ofstream(progress_file) << "[progress]\nreached = " << reached << "\n";
    GameRun run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("nodata"), "--progress", progress_file,
                           "--frames", "520", "--trace-only", "func_state,stage_index"},
                          "", {"XDG_CONFIG_HOME=" + home});
    *err = run.err;
    for (const std::string& line : run.trace)
      if (JsonNumber(line, "func_state") == 10) return JsonNumber(line, "stage_index");
    return -1.0;
  };
  std::string err;
  EXPECT_EQ(stage_at_title("2", &err), 1);
  EXPECT_EQ(err.find("start_stage"), std::string::npos) << err;
  EXPECT_EQ(stage_at_title("1", &err), 0);
  EXPECT_NE(err.find("start_stage 2 ignored: stage 2 has not been reached yet"), std::string::npos) << err;
}

// ---- what is drawn ---------------------------------------------------------------------

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const RecordedCall& c : RecCallsOf("DrawTextWithFont")) out.push_back(c.text);
  return out;
}

class Shown : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    ResetGameOptions();
    run_clock = RunClock{};
    stage_index = 1;
  }
  void TearDown() override {
    run_clock = RunClock{};
    ResetGameOptions();
    stage_index = 0;
  }
};

// The timer shows the game's time in the top-right corner through a stage,
// conversations included, only when asked for; the stage clear shows the
// stage's time and its best before, or a new best.
TEST_F(Shown, TheTimerAndTheStageClear) {
  run_clock.playing = 1;
  run_clock.frames = 5021;
  DrawRunOverlays(STATE_PLAY_30);
  EXPECT_TRUE(Texts().empty()) << "no timer unless asked for";
  game_options.timer = 1;
  for (FuncState state : {STATE_PLAY_30, STATE_OPENING_CONVERSATION_20, STATE_BOSS_FIGHT_50}) {
    RecClearCalls();
    DrawRunOverlays(state);
    ASSERT_EQ(Texts(), std::vector<std::string>{"1:23.68"}) << state;
    const RecordedCall c = RecCallsOf("DrawTextWithFont")[0];
    EXPECT_EQ(c.args[0], 640 - 12 - TextWidthWithFont(text_font, "1:23.68"));
    EXPECT_EQ(c.args[1], 10);
  }
  RecClearCalls();
  DrawRunOverlays(STATE_TITLE_10);
  DrawRunOverlays(STATE_PAUSED_PLAY_300);  // the paused picture holds the timer already
  EXPECT_TRUE(Texts().empty());

  run_clock.cleared_stage = 2;
  run_clock.cleared_frames = 4141;
  const struct {
    int best;
    std::vector<std::string> texts;
  } cases[] = {
      {-1, {"1:23.68", "Stage 2 clear  1:09.01"}},
      {0, {"1:23.68", "Stage 2 clear  1:09.01", "New best"}},
      {5000, {"1:23.68", "Stage 2 clear  1:09.01", "New best"}},
      {3000, {"1:23.68", "Stage 2 clear  1:09.01", "Best  0:50.00"}},
  };
  game_options.language = LANGUAGE_EN;
  for (const auto& c : cases) {
    run_clock.cleared_best = c.best;
    RecClearCalls();
    DrawRunOverlays(STATE_VICTORY_CONVERSATION_60);
    EXPECT_EQ(Texts(), c.texts) << c.best;
  }
  game_options.language = LANGUAGE_JA;
  run_clock.cleared_best = 3000;
  RecClearCalls();
  DrawRunOverlays(STATE_STAGE_FADE_OUT_61);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1:23.68", "ステージ2 クリア  1:09.01", "ベスト  0:50.00"}));
}

// An assisted game is marked at the ending, timer or not, and in the pause
// menu's title beside the speed.
TEST_F(Shown, TheAssistedMark) {
  run_clock.assisted = 1;
  game_options.language = LANGUAGE_EN;
  DrawRunOverlays(STATE_ENDING_PART2_82);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Played with assists"});
  run_clock.assisted = 0;
  RecClearCalls();
  DrawRunOverlays(STATE_END_PICTURE_90);
  EXPECT_TRUE(Texts().empty());

  const struct {
    int speed, assisted, invincible;
    const char* title;
  } cases[] = {
      {100, 0, 0, "Paused"},
      {70, 0, 0, "Paused (70%)"},
      {100, 1, 0, "Paused (assisted)"},
      {70, 1, 0, "Paused (70%, assisted)"},
      {100, 0, 1, "Paused (assisted)"},  // on now, in a game under way
  };
  for (const auto& c : cases) {
    game_options.speed = c.speed;
    game_options.invincible = c.invincible;
    run_clock.assisted = c.assisted;
    run_clock.playing = 1;
    RecClearCalls();
    const char* const items[] = {"x", nullptr};
    int cursor = 0;
    DrawPauseMenu(items, &cursor);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts()[0], c.title);
  }
}

}  // namespace
