// The real program run headless: frame count, trace, timing log, replays.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

static const std::vector<std::string> kHeadless = {"--headless", "--nodraw", "--data", FixtureRoot("nodata")};

static std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(Program, TwoHundredFramesGiveTwoHundredTraceLinesAndAPacedLog) {
  GameRun run = RunGame(With({"--frames", "200"}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 200u);
  for (size_t i = 0; i < run.trace.size(); i++) EXPECT_EQ(JsonNumber(run.trace[i], "frame"), (double)i);
  // Boot, then the splash fading in.
  EXPECT_EQ(JsonNumber(run.trace[0], "func_state"), 1);
  EXPECT_EQ(JsonNumber(run.trace[199], "func_state"), 1);
  EXPECT_EQ(JsonNumber(run.trace[199], "screen_timer"), 199);
  for (const char* key : {"stage_index", "fade_level", "state_timer", "se", "debug", "msgbox"})
    EXPECT_FALSE(JsonAt(run.trace[5], key).empty()) << key;

  std::string log = ReadWholeFile(run.dir + "/txt.txt");
  ASSERT_EQ(log.compare(0, 4, "0:0\n"), 0);
  int lines = 0, bad = 0;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    std::string line = log.substr(pos, end - pos);
    int index = 0, wait = 0;
    sscanf(line.c_str(), "%d:%d", &index, &wait);
    EXPECT_EQ(index, lines % 60) << line;
    if (lines > 0 && wait != 16 && wait != 17) bad++;
    lines++;
    pos = end + 1;
  }
  EXPECT_EQ(lines, 200);
  EXPECT_EQ(bad, 0);
}

// The timings log: a line per frame, "FRAME WORK_US WAIT_MS CPU_US",
// numbered from 0; the processor time is never more than the real time by
// more than the clocks' grain. Headless, the waits are the virtual clock's 16 and 17 ms (none before
// the first frame), and the trace is the same as without the log. A log that
// cannot be written is said on stderr and the game runs on.
TEST(Program, TimingsGiveALinePerFrameAndLeaveTheTraceAlone) {
  GameRun plain = RunGame(With({"--frames", "120"}));
  GameRun timed = RunGame(With({"--frames", "120", "--timings", "timings.txt"}));
  ASSERT_EQ(timed.exit_code, 0) << timed.err;
  EXPECT_EQ(timed.trace, plain.trace);

  std::string log = ReadWholeFile(timed.dir + "/timings.txt");
  int lines = 0;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    ASSERT_NE(end, std::string::npos) << "unfinished last line";
    std::string line = log.substr(pos, end - pos);
    long long frame = -1, work = -1, cpu = -1;
    int wait = -1;
    char rest = 0;
    ASSERT_EQ(sscanf(line.c_str(), "%lld %lld %d %lld%c", &frame, &work, &wait, &cpu, &rest), 4) << line;
    EXPECT_EQ(frame, lines) << line;
    EXPECT_GE(work, 0) << line;
    EXPECT_GE(cpu, 0) << line;
    EXPECT_LE(cpu, work + 1000) << line;
    EXPECT_LT(work, 10 * 1000 * 1000) << line;
    if (lines == 0) EXPECT_EQ(wait, 0) << line;
    else EXPECT_TRUE(wait == 16 || wait == 17) << line;
    lines++;
    pos = end + 1;
  }
  EXPECT_EQ(lines, 120);

  GameRun unwritable = RunGame(With({"--frames", "10", "--timings", "no/such/dir/timings.txt"}));
  EXPECT_EQ(unwritable.exit_code, 0);
  EXPECT_NE(unwritable.err.find("timings"), std::string::npos) << unwritable.err;
  EXPECT_EQ(unwritable.trace.size(), 10u);
}

// Pressing confirm on the splash, then start on the title: with no data the
// stage still loads and the missing map is reported in the trace.
TEST(Program, ReplaysDriveTheGameAndRepeatExactly) {
  const std::string replay = "seed 5\n3 -\n1 shot\n2 -\n1 shot\n30 right\n";
  GameRun first = RunGame(kHeadless, replay);
  GameRun second = RunGame(kHeadless, replay);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_EQ(first.trace.size(), 37u);  // the run ends with its replay
  EXPECT_EQ(first.trace, second.trace);
  std::vector<double> states = TraceSeries(first.trace, "func_state");
  EXPECT_EQ(states[3], 9);   // confirm ended the splash
  EXPECT_EQ(states[4], 10);  // title
  EXPECT_EQ(states[6], 11);  // start chosen
  bool map_missing_reported = false;
  for (const std::string& line : first.trace)
    map_missing_reported |= JsonAt(line, "msgbox").find("\xE3\x82\xB2") != std::string::npos;  // ゲ...
  EXPECT_TRUE(map_missing_reported);
}

TEST(Program, MalformedReplayStopsBeforeTheFirstFrame) {
  GameRun run = RunGame(kHeadless, "2 -\n3 jmup\n");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
}

// A headless run reads no devices: its recording holds its seed and idle keys,
// and plays back to the same trace.
TEST(Program, RecordingsPlayBack) {
  std::string path = testing::TempDir() + "grelvane-recorded.replay";
  GameRun live = RunGame(With({"--seed", "9", "--frames", "6", "--record", path}));
  ASSERT_EQ(live.exit_code, 0) << live.err;
  std::string recorded = ReadWholeFile(path);
  EXPECT_NE(recorded.find("seed 9\nstage 1\nlang ja\nassist none\nversion "), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\n6 -\n"), std::string::npos) << recorded;
  GameRun again = RunGame(kHeadless, recorded);
  EXPECT_EQ(again.trace, live.trace);
}

// With no data the player falls out of every stage: three deaths end the game,
// and the start after the game over must begin on the chosen stage again.
TEST(Program, StageOptionStartsEveryNewGameOnThatStage) {
  std::string replay = "seed 1\n3 -\n1 shot\n2 -\n1 shot\n";
  for (int i = 0; i < 600; i++) replay += "1 shot\n1 skip\n";
  struct {
    std::vector<std::string> option;
    int stage_index;
  } cases[] = {{{}, 0}, {{"--stage", "3"}, 2}, {{"--stage", "4"}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option.empty() ? "no option" : c.option[1]);
    GameRun run = RunGame(With(c.option), replay);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    int starts = 0, game_overs = 0;
    for (size_t i = 1; i < run.trace.size(); i++) {
      const std::string& line = run.trace[i];
      double state = JsonNumber(line, "func_state");
      if (state == 100) game_overs++;
      // The first frame of play after a stage start.
      if (state != 30 || JsonNumber(run.trace[i - 1], "func_state") != 20) continue;
      starts++;
      EXPECT_EQ(JsonNumber(line, "stage_index"), c.stage_index) << "start " << starts;
      EXPECT_EQ(JsonNumber(line, "player.lives"), 2) << "start " << starts;
      EXPECT_EQ(JsonNumber(line, "player.special_stock"), 3) << "start " << starts;
    }
    EXPECT_GE(starts, 2) << "a new game, then another after the game over";
    EXPECT_GE(game_overs, 1);
  }
  for (const char* bad : {"0", "5", "x"}) EXPECT_EQ(RunGame(With({"--frames", "1", "--stage", bad})).exit_code, 2) << bad;
}

// A chosen few keys, the frame number always first, each as the full trace
// writes it.
TEST(Program, TraceOnlyKeepsTheChosenKeysWhole) {
  const std::string replay = "seed 5\n3 -\n1 shot\n2 -\n1 shot\n30 right\n";
  GameRun full = RunGame(kHeadless, replay);
  GameRun some = RunGame(With({"--trace-only", "player,func_state,se"}), replay);
  ASSERT_EQ(some.exit_code, 0) << some.err;
  ASSERT_EQ(some.trace.size(), full.trace.size());
  for (size_t i = 0; i < full.trace.size(); i++) {
    const std::string expected = "{\"frame\":" + std::to_string(i) + ",\"func_state\":" +
                                 JsonAt(full.trace[i], "func_state") + ",\"se\":" +
                                 JsonAt(full.trace[i], "se") + ",\"player\":" +
                                 JsonAt(full.trace[i], "player") + "}";
    EXPECT_EQ(some.trace[i], expected);
  }
}
