// The autoplayer as a program: on the boss fixture (flat ground, no enemies,
// for stages 1 and 2) it plays the second stage from its start through its
// boss to the next stage's load, and the real program plays its replay to the
// same place with no option given: the replay's header says which stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct AutoplayRun {
  int exit_code;
  std::string out;     // its progress and figures
  std::string replay;  // the file it wrote
};

// The replay goes into the run's own directory, named from there.
AutoplayRun Autoplay(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {AUTOPLAY_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--out", "keys.replay"});
  GameRun run = RunCommand(argv);
  return {run.exit_code, run.out + run.err, ReadWholeFile(run.dir + "/keys.replay")};
}

TEST(Autoplay, PlaysAStageThroughItsBossAndTheGameReplaysIt) {
  AutoplayRun made = Autoplay({"--data", FixtureRoot("boss"), "--seed", "2", "--stage", "2"});
  ASSERT_EQ(made.exit_code, 0) << made.out;
  EXPECT_NE(made.out.find("finished"), std::string::npos) << "progress lines\n" << made.out;
  EXPECT_NE(made.out.find("\n    2  "), std::string::npos) << "the figures of stage 2 alone\n" << made.out;
  EXPECT_NE(made.replay.find("\nseed 2\nstage 2\nlang ja\nassist none\nversion "), std::string::npos)
      << made.replay;
  const size_t noted = made.replay.find("whole run: ");
  ASSERT_NE(noted, std::string::npos) << made.replay;
  const long long frames = atoll(made.replay.c_str() + noted + 11);

  GameRun played = RunGame(
      {"--headless", "--nodraw", "--data", FixtureRoot("boss"), "--trace-only", "func_state,stage_index,bosses"},
      made.replay);
  ASSERT_EQ(played.exit_code, 0) << played.err;
  ASSERT_EQ((long long)played.trace.size(), frames);
  int fights_won = 0;
  for (const std::string& line : played.trace) {
    if (JsonNumber(line, "func_state") != 59) continue;
    fights_won++;
    EXPECT_EQ(JsonNumber(line, "stage_index"), 1);
    EXPECT_LT(JsonNumber(line, "bosses.0.hp"), 0);
  }
  EXPECT_EQ(fights_won, 1);
  EXPECT_EQ(JsonNumber(played.trace.back(), "func_state"), 11) << "the next stage's load";
  EXPECT_EQ(JsonNumber(played.trace.back(), "stage_index"), 2);
}

// --lang and --assist go into the header too, and the run is played under
// them: with invincible nothing of the boss's costs a life point.
TEST(Autoplay, WritesTheLanguageAndAssistsItPlayedWith) {
  AutoplayRun made =
      Autoplay({"--data", FixtureRoot("boss"), "--seed", "3", "--stage", "1", "--assist", "invincible,specials"});
  ASSERT_EQ(made.exit_code, 0) << made.out;
  EXPECT_NE(made.replay.find("\nstage 1\nlang ja\nassist invincible,specials\n"), std::string::npos)
      << made.replay;
  EXPECT_NE(made.replay.find("made by: autoplay --seed 3 --stage 1 --assist invincible,specials\n"),
            std::string::npos);
  GameRun played = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("boss"), "--trace-only", "player"},
                           made.replay);
  ASSERT_EQ(played.exit_code, 0) << played.err;
  ASSERT_GT(played.trace.size(), 100u);
  for (size_t f = 100; f < played.trace.size(); f++) {
    ASSERT_EQ(JsonNumber(played.trace[f], "player.hp"), 128) << "frame " << f;
    ASSERT_EQ(JsonNumber(played.trace[f], "player.special_stock"), 3) << "frame " << f;
  }
}

// With no ground at all every life falls out: the search gives lives up, the
// game ends and starts again, and when the time is spent it says where it is.
TEST(Autoplay, SaysWhereItIsStuckWhenTheTimeRunsOut) {
  AutoplayRun run = Autoplay({"--data", "/nonexistent", "--stage", "2", "--budget", "3"});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.out.find("autoplay: stuck on stage 2 at x "), std::string::npos) << run.out;
  EXPECT_TRUE(run.replay.empty()) << "no replay of an unfinished run";
}

TEST(Autoplay, RefusesIncompleteArguments) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--stage", "5"}, {"--seed"}, {"--budget", "0"}, {"--frobnicate"}, {"--lang", "de"}, {"--assist", "all"}})
    EXPECT_EQ(Autoplay(args).exit_code, 2) << args[0];
  EXPECT_EQ(RunCommand({AUTOPLAY_BIN}).exit_code, 2) << "no --out";
}

}  // namespace
