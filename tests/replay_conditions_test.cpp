// A replay carries the conditions it was played under (the stage new games
// begin at, the language, the assists that change play) and plays the same
// wherever it is played: the settings file never applies to it, an option
// that contradicts it is named and ignored, and one for a condition it does
// not state applies. The real program, headless, on the data-less fixture:
// every stage's map is missing (a box the language shows) and the player falls
// out of every stage (a life each time, unless invincible).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::vector<std::string> kHeadless = {"--headless", "--nodraw", "--data", FixtureRoot("nodata")};

std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Through the splash and the title into the first stage, and on.
std::string Keys() {
  std::string keys = "3 -\n1 shot\n2 -\n1 shot\n";
  for (int i = 0; i < 150; i++) keys += "1 shot\n1 skip\n";
  return keys;
}

// A settings folder whose settings.ini says `text`, for XDG_CONFIG_HOME.
std::string SettingsHome(const std::string& text) {
  char dir_template[] = "/tmp/grelvane-settings-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  mkdir((dir + "/grelvane").c_str(), 0755);
  std::ofstream(dir + "/grelvane/settings.ini") << text;
  return dir;
}

struct Seen {
  double stage_index = -1;  // at the first stage load
  bool english = false, japanese = false;
  double fewest_lives = 9;
};

Seen Look(const GameRun& run) {
  Seen s;
  for (const std::string& line : run.trace) {
    if (s.stage_index < 0 && JsonNumber(line, "func_state") == 19) s.stage_index = JsonNumber(line, "stage_index");
    std::string boxes = JsonAt(line, "msgbox");
    s.english |= boxes.find("Please quit the game") != std::string::npos;
    s.japanese |= boxes.find("\xE3\x82\xB2") != std::string::npos;  // ゲ
    if (JsonNumber(line, "func_state") == 30) s.fewest_lives = std::min(s.fewest_lives, JsonNumber(line, "player.lives"));
  }
  return s;
}

const char* const kConditions = "seed 5\nstage 2\nlang en\nassist invincible\n";

TEST(ReplayConditions, TheHeaderPlaysTheSameWhateverTheSettingsAndOptions) {
  const std::string replay = kConditions + Keys();
  GameRun stated = RunGame(kHeadless, replay);
  ASSERT_EQ(stated.exit_code, 0) << stated.err;
  Seen s = Look(stated);
  EXPECT_EQ(s.stage_index, 1) << "stage 2";
  EXPECT_TRUE(s.english);
  EXPECT_FALSE(s.japanese);
  EXPECT_EQ(s.fewest_lives, 2) << "invincible: the falls cost nothing";
  EXPECT_EQ(stated.err.find("ignored"), std::string::npos) << stated.err;

  // A settings file that says otherwise on every count changes nothing.
  std::string home = SettingsHome(
      "[game]\nlanguage = ja\nstart_stage = 3\n[assist]\ninvincible = no\nspecials = yes\n");
  GameRun settled = RunGame(kHeadless, replay, {"XDG_CONFIG_HOME=" + home});
  ASSERT_EQ(settled.exit_code, 0) << settled.err;
  EXPECT_EQ(settled.trace, stated.trace);

  // Options that contradict the header are named and ignored.
  GameRun contradicted = RunGame(With({"--lang", "ja", "--stage", "3", "--assist", "specials"}), replay);
  ASSERT_EQ(contradicted.exit_code, 0) << contradicted.err;
  EXPECT_EQ(contradicted.trace, stated.trace);
  for (const char* said : {"lang ja ignored: the replay says lang en", "stage 3 ignored: the replay says stage 2",
                           "assist specials ignored: the replay says assist invincible"})
    EXPECT_NE(contradicted.err.find(said), std::string::npos) << said << "\n" << contradicted.err;
  // Options that agree say nothing.
  GameRun agreed = RunGame(With({"--lang", "en", "--stage", "2"}), replay);
  EXPECT_EQ(agreed.trace, stated.trace);
  EXPECT_EQ(agreed.err.find("ignored"), std::string::npos) << agreed.err;
}

// A replay that states nothing plays stage 1 in Japanese without assists,
// whatever the settings say; the options give what it leaves open.
TEST(ReplayConditions, WhatTheFileDoesNotStateTakesItsDefaultOrTheOption) {
  const std::string bare = "seed 5\n" + Keys();
  std::string home = SettingsHome("[game]\nlanguage = en\nstart_stage = 2\n[assist]\ninvincible = yes\n");
  GameRun plain = RunGame(kHeadless, bare, {"XDG_CONFIG_HOME=" + home});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  Seen s = Look(plain);
  EXPECT_EQ(s.stage_index, 0);
  EXPECT_TRUE(s.japanese);
  EXPECT_FALSE(s.english);
  EXPECT_LT(s.fewest_lives, 2) << "falls cost lives";
  EXPECT_EQ(plain.trace, RunGame(kHeadless, bare).trace);

  GameRun optioned = RunGame(With({"--lang", "en", "--stage", "2", "--assist", "invincible,calm"}), bare);
  ASSERT_EQ(optioned.exit_code, 0) << optioned.err;
  EXPECT_EQ(optioned.trace, RunGame(kHeadless, kConditions + Keys()).trace);
}

// A value the game does not take stops the program before the first frame,
// naming the line; a file made by another version plays, and says so.
TEST(ReplayConditions, BadValuesStopAndAnotherVersionIsNamed) {
  struct Case {
    const char* header;
    const char* said;
  } bad[] = {
      {"seed 1\nstage 5\n", "replay line 2: stage cannot be \"5\""},
      {"seed 1\nlang fr\n", "replay line 2: lang cannot be \"fr\""},
      {"seed 1\nassist calm\n", "replay line 2: assist cannot be \"calm\""},
      {"seed 1\nassist fly\n", "replay line 2: assist"},
      {"seed 1\n3 -\nat 3 lang de\n", "replay line 3: lang cannot be \"de\""},
      {"seed 1\n3 -\nat 2 lang en\n", "replay line 3 is malformed"},
  };
  for (const Case& c : bad) {
    GameRun run = RunGame(kHeadless, std::string(c.header) + "3 -\n");
    EXPECT_EQ(run.exit_code, 2) << c.header;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.header << run.err;
    EXPECT_TRUE(run.trace.empty()) << c.header;
  }
  GameRun old = RunGame(kHeadless, "seed 1\nversion 0.1.0\n30 -\n");
  EXPECT_EQ(old.exit_code, 0) << old.err;
  EXPECT_EQ(old.trace.size(), 30u);
  EXPECT_NE(old.err.find("was recorded by version 0.1.0; this is version "), std::string::npos) << old.err;
  GameRun same = RunGame(kHeadless, "seed 1\n30 -\n");
  EXPECT_EQ(std::count(old.err.begin(), old.err.end(), '\n'), std::count(same.err.begin(), same.err.end(), '\n') + 1)
      << old.err;
}

// An "at FRAME" line changes a condition before that frame's keys: the
// invincible assist turned on as play begins, so that no fall costs a life.
TEST(ReplayConditions, ChangesDuringTheRunApplyFromTheirFrame) {
  const std::string replay = "seed 5\n" + Keys();
  GameRun plain = RunGame(kHeadless, replay);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  // The frame the first life is lost, and the first frame of the stage.
  int first_death = -1, first_play = -1;
  for (size_t f = 1; f < plain.trace.size(); f++) {
    if (first_play < 0 && JsonNumber(plain.trace[f], "func_state") == 30) first_play = (int)f;
    if (first_death < 0 && JsonNumber(plain.trace[f], "player.lives") < JsonNumber(plain.trace[f - 1], "player.lives"))
      first_death = (int)f;
  }
  ASSERT_GT(first_play, 0);
  ASSERT_GT(first_death, first_play);

  // Split the keys at the first frame of play to put the change there.
  std::string changed = "seed 5\n";
  long long frame = 0;
  bool placed = false;
  for (size_t at = 0, end; (end = Keys().find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = Keys().substr(at, end - at);
    long long count = atoll(line.c_str());
    if (!placed && frame + count > first_play) {
      // every line of Keys() after the first few is a single frame
      changed += "at " + std::to_string(frame) + " assist invincible\n";
      placed = true;
    }
    changed += line + "\n";
    frame += count;
  }
  ASSERT_TRUE(placed);
  GameRun assisted = RunGame(kHeadless, changed);
  ASSERT_EQ(assisted.exit_code, 0) << assisted.err;
  ASSERT_EQ(assisted.trace.size(), plain.trace.size());
  for (int f = 0; f < first_play - 1; f++) ASSERT_EQ(assisted.trace[f], plain.trace[f]) << "frame " << f;
  EXPECT_EQ(Look(assisted).fewest_lives, 2) << "no life lost once the assist is on";
  EXPECT_EQ(Look(assisted).stage_index, 0);
}

// A recording's header holds the conditions it was played under, and plays
// back the same with no option given and with settings that disagree.
TEST(ReplayConditions, RecordingsCarryTheirConditions) {
  std::string path = testing::TempDir() + "grelvane-conditions.replay";
  GameRun live = RunGame(With({"--seed", "9", "--frames", "40", "--lang", "en", "--stage", "3", "--assist",
                               "specials,calm", "--record", path}));
  ASSERT_EQ(live.exit_code, 0) << live.err;
  std::string recorded = ReadWholeFile(path);
  EXPECT_NE(recorded.find("seed 9\nstage 3\nlang en\nassist specials\nversion "), std::string::npos) << recorded;
  GameRun again = RunGame(kHeadless, recorded);
  EXPECT_EQ(again.trace, live.trace);
  std::string home = SettingsHome("[game]\nlanguage = ja\n[assist]\nspecials = no\n");
  GameRun elsewhere = RunGame(kHeadless, recorded, {"XDG_CONFIG_HOME=" + home});
  EXPECT_EQ(elsewhere.trace, live.trace);
}

}  // namespace
