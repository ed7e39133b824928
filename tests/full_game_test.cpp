// The whole shipped game played by the committed replay (made by the
// autoplayer): every stage in order, every boss beaten, the ending, and back
// at the title - and exactly the run the replay was made with, milestone for
// milestone. A change that alters play on purpose makes the replay again with
// the command this test prints; one that alters it by accident fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const char kReplay[] = REPLAYS_DIR "/full-game.txt";

// The state after a frame, as the replay's notes and the trace both tell it.
struct Milestone {
  long long frame = 0;
  int phase = 0, stage_index = 0;
  float x = 0, y = 0;
  int hp = 0, lives = 0, specials = 0, boss0 = 0, boss1 = 0;

  bool operator==(const Milestone&) const = default;
  std::string Text() const {
    char line[200];
    snprintf(line, sizeof line,
             "frame %lld: phase %d, stage_index %d, x %.9g, y %.9g, hp %d, lives %d, specials %d, "
             "bosses %d %d",
             frame, phase, stage_index, x, y, hp, lives, specials, boss0, boss1);
    return line;
  }
};

std::vector<Milestone> NotedMilestones(const std::string& replay) {
  std::vector<Milestone> out;
  std::stringstream lines(replay);
  std::string line;
  while (std::getline(lines, line)) {
    Milestone m;
    if (sscanf(line.c_str(),
               "# %lld: phase %d, stage_index %d, x %f, y %f, hp %d, lives %d, specials %d, bosses %d %d",
               &m.frame, &m.phase, &m.stage_index, &m.x, &m.y, &m.hp, &m.lives, &m.specials, &m.boss0,
               &m.boss1) == 10)
      out.push_back(m);
  }
  return out;
}

Milestone FromTrace(const std::string& line) {
  Milestone m;
  m.frame = (long long)JsonNumber(line, "frame");
  m.phase = (int)JsonNumber(line, "func_state");
  m.stage_index = (int)JsonNumber(line, "stage_index");
  m.x = (float)JsonNumber(line, "player.x");
  m.y = (float)JsonNumber(line, "player.y");
  m.hp = (int)JsonNumber(line, "player.hp");
  m.lives = (int)JsonNumber(line, "player.lives");
  m.specials = (int)JsonNumber(line, "player.special_stock");
  m.boss0 = (int)JsonNumber(line, "bosses.0.hp");
  m.boss1 = (int)JsonNumber(line, "bosses.1.hp");
  return m;
}

// What the run achieved, read from its phase changes.
struct Course {
  std::vector<int> loads;      // stage_index of every stage load
  std::vector<int> victories;  // stage_index of every boss fight won
  bool second_boss_beaten = false;
  std::vector<int> ending;     // the ending's phases shown, in order
  int last_phase = -1;
};

Course Follow(const std::vector<std::string>& trace, const std::vector<Milestone>& changes) {
  Course c;
  for (const Milestone& m : changes) {
    if (m.phase == 11) c.loads.push_back(m.stage_index);
    if (m.phase == 59) {
      c.victories.push_back(m.stage_index);
      const std::string& line = trace[(size_t)m.frame];
      if (m.stage_index == 3)
        c.second_boss_beaten = JsonNumber(line, "bosses.0.state") == 0 &&
                               JsonNumber(line, "bosses.1.state") == 0 && m.boss1 < 0;
    }
    if (m.phase == 80 || m.phase == 82 || m.phase == 84 || m.phase == 90) c.ending.push_back(m.phase);
  }
  if (!trace.empty()) c.last_phase = (int)JsonNumber(trace.back(), "func_state");
  return c;
}

std::string RemakeCommand() {
  return std::string(AUTOPLAY_BIN) + " --data " + DATA_DIR + " --seed 1 --out " + kReplay;
}

TEST(FullGame, TheReplayPlaysEveryStageAndTheEndingExactlyAsMade) {
  if (!std::filesystem::exists(DATA_DIR "/dat/.stamp")) GTEST_SKIP() << "the data tree was not built";
  const std::string replay = ReadWholeFile(kReplay);
  ASSERT_FALSE(replay.empty()) << kReplay << " is missing; make it with\n  " << RemakeCommand();
  const std::vector<Milestone> noted = NotedMilestones(replay);
  ASSERT_GT(noted.size(), 50u) << "the replay's notes hold no milestones";

  GameRun run = RunGame({"--headless", "--nodraw", "--data", DATA_DIR, "--trace-only",
                         "func_state,stage_index,player,bosses"},
                        replay);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<Milestone> changes;
  for (size_t i = 0; i < run.trace.size(); i++) {
    const std::string& line = run.trace[i];
    if (i == 0 || JsonNumber(line, "func_state") != JsonNumber(run.trace[i - 1], "func_state"))
      changes.push_back(FromTrace(line));
  }
  ASSERT_FALSE(changes.empty());
  const std::string got_to = "The run got to " + changes.back().Text() + ".\n";
  const std::string remake = "If play was changed on purpose, make the replay again with\n  " +
                             RemakeCommand() + "\n";

  const Course c = Follow(run.trace, changes);
  EXPECT_EQ(c.loads, (std::vector<int>{0, 1, 2, 3})) << "stages loaded in order\n" << got_to << remake;
  EXPECT_EQ(c.victories, (std::vector<int>{0, 1, 2, 3})) << "a boss beaten on every stage\n"
                                                         << got_to << remake;
  EXPECT_TRUE(c.second_boss_beaten) << "both bosses of the last stage beaten\n" << got_to << remake;
  EXPECT_EQ(c.ending, (std::vector<int>{80, 82, 84, 90})) << "the ending shown\n" << got_to << remake;
  EXPECT_EQ(c.last_phase, 10) << "back at the title\n" << got_to << remake;

  for (size_t i = 0; i < noted.size() || i < changes.size(); i++) {
    if (i < noted.size() && i < changes.size() && noted[i] == changes[i]) continue;
    ADD_FAILURE() << "the run is no longer the one the replay was made with; first difference:\n"
                  << "  made:   " << (i < noted.size() ? noted[i].Text() : "(nothing)") << "\n"
                  << "  played: " << (i < changes.size() ? changes[i].Text() : "(nothing)") << "\n"
                  << got_to << remake;
    break;
  }
}

// Played with --progress, the whole game leaves its records in the file: the
// four stages reached, each stage's time (counted here from the trace: from
// the frame its load runs to the frame its boss falls, paused frames apart),
// no life lost, and the whole game's time from stage 1's load to the ending.
TEST(FullGame, PlayedWithAProgressFileLeavesTheFourStagesTimes) {
  if (!std::filesystem::exists(DATA_DIR "/dat/.stamp")) GTEST_SKIP() << "the data tree was not built";
  const std::string path = testing::TempDir() + "grelvane-full-game-progress.ini";
  std::filesystem::remove(path);
  GameRun run = RunGame({"--headless", "--nodraw", "--data", DATA_DIR, "--progress", path, "--trace-only",
                         "func_state,stage_index"},
                        ReadWholeFile(kReplay));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto phase = [&](size_t frame) { return (int)JsonNumber(run.trace[frame], "func_state"); };
  // Frame n runs the phase frame n - 1 ended in.
  std::vector<long long> times;
  long long counted = 0, game = 0;
  bool in_stage = false, in_game = false;
  for (size_t n = 1; n < run.trace.size(); n++) {
    const int ran = phase(n - 1), left = phase(n);
    if (ran == 11) in_stage = in_game = true;
    if (ran == 11) counted = 0;
    const bool paused = ran == 200 || ran == 300 || ran == 330 || ran == 500;
    if (in_stage && !paused) counted++;
    if (in_game && !paused) game++;
    if (ran == 50 && left == 59) times.push_back(counted), in_stage = false;
    if (left == 79) in_game = false;
  }
  ASSERT_EQ(times.size(), 4u);
  const std::string file = ReadWholeFile(path);
  EXPECT_NE(file.find("[progress]\nreached             = 4\n"), std::string::npos) << file;
  for (int s = 0; s < 4; s++) {
    char section[100];
    snprintf(section, sizeof section, "[stage%d]\ntime                = %-9lld # ", s + 1, times[s]);
    EXPECT_NE(file.find(section), std::string::npos) << section << "\n" << file;
  }
  char whole[100];
  snprintf(whole, sizeof whole, "[game]\ntime                = %-9lld # ", game);
  EXPECT_NE(file.find(whole), std::string::npos) << whole << "\n" << file;
  EXPECT_EQ(file.find("assisted"), std::string::npos) << "a game without assists";
  size_t lives = 0;
  for (size_t at = 0; (at = file.find("lives_lost          = 0\n", at)) != std::string::npos; at++) lives++;
  EXPECT_EQ(lives, 4u);
}

}  // namespace
