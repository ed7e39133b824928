// The saved world: a run put back to a save and fed the same keys goes on
// exactly as the run that was saved, in play, in a boss fight and in a special
// attack, and across a stage load that brings new pictures and music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/world.h"
#include "boss/boss.h"
#include "core/game_options.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "kit/replay.h"
#include "player/player.h"
#include "support/test_support.h"

namespace {

// The game in this process on the recording kit, its keys from a replay text
// and its trace kept in memory.
class InProcessGame {
 public:
  InProcessGame(const std::string& root, const std::string& keys) : replay_(new Replay()) {
    char error[128];
    EXPECT_TRUE(ParseReplay(keys.c_str(), replay_.get(), error, sizeof error)) << error;
    for (int i = 0; i < world_record_count; i++)
      memset(world_records[i].address, 0, (size_t)world_records[i].size);
    ResetGameOptions();
    RecReset();
    KitHostConfig config;
    config.headless = 1;
    config.nodraw = 1;
    config.data_root = root.c_str();
    KitConfigure(config);
    EXPECT_EQ(StartGame(1, replay_->seed, 0), 0);
  }
  ~InProcessGame() {
    KitHostConfig config;
    KitConfigure(config);
  }

  // Runs frames until `done` holds after one (at most `limit`); false if never.
  bool RunUntil(const std::function<bool()>& done, int limit, FILE* trace = nullptr) {
    for (int i = 0; i < limit; i++) {
      Frame(trace);
      if (done()) return true;
    }
    return false;
  }
  void Run(int frames, FILE* trace = nullptr) {
    for (int i = 0; i < frames; i++) Frame(trace);
  }
  // The trace of the next `frames` frames.
  std::string Traced(int frames) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Run(frames, out);
    fclose(out);
    std::string result(text, size);
    free(text);
    return result;
  }
  long long frame() const { return frame_; }
  void set_frame(long long frame) { frame_ = frame; }

 private:
  void Frame(FILE* trace) {
    ReplayEntry held = ReplayKeysAt(replay_.get(), frame_);
    for (int k = 0; k < RKEY_COUNT; k++) RecSetKey(ReplayKeyScanCode(k), (held.keys >> k) & 1);
    ASSERT_EQ(RunOneFrame(trace, frame_), 0);
    frame_++;
  }

  std::unique_ptr<Replay> replay_;
  long long frame_ = 0;
};

// Saves after `prepare`, runs `frames` on, goes back and runs them again.
void ExpectSameRunAfterRestore(InProcessGame& game, int frames, const std::string& what,
                               const std::function<void(const std::vector<std::string>&)>& check) {
  std::vector<unsigned char> saved((size_t)WorldBytes());
  SaveWorld(saved.data());
  const long long from = game.frame();
  const std::string first = game.Traced(frames);
  RestoreWorld(saved.data());
  game.set_frame(from);
  const std::string again = game.Traced(frames);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == again) << what << ": the restored run went another way";
  std::vector<std::string> lines;
  for (size_t pos = 0, end; (end = first.find('\n', pos)) != std::string::npos; pos = end + 1)
    lines.push_back(first.substr(pos, end - pos));
  check(lines);
}

// Boot, the splash and the title confirmed: the stage loads from frame 3.
const char kToStage[] = "1 -\n1 shot\n1 -\n1 shot\n3 -\n";

bool ShippedData() { return std::filesystem::exists(DATA_DIR "/dat/.stamp"); }

// Into the first stage of the shipped game, running right, jumping and shooting.
std::string ShippedRun() {
  std::string keys = std::string(kToStage) + "300 skip\n";
  for (int i = 0; i < 200; i++) keys += "20 right\n1 right,jump\n20 right\n1 right,shot\n";
  return keys;
}

// The boss fixture's flat ground up to hondra, her lines confirmed, then the
// fight: a special attack at once, then running at her and shooting.
std::string BossRun() {
  std::string keys = std::string(kToStage) + "1 shot\n30 -\n6600 right\n120 -\n";
  for (int i = 0; i < 6; i++) keys += "1 shot\n20 -\n";
  keys += "60 -\n1 special\n";
  for (int i = 0; i < 100; i++) keys += "10 right\n1 right,shot\n";
  return keys;
}

int CountDistinct(const std::vector<std::string>& lines, const std::string& path) {
  std::vector<double> seen;
  for (const std::string& line : lines) {
    double v = JsonNumber(line, path);
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
  }
  return (int)seen.size();
}

TEST(World, EveryRecordIsNamedOnceAndOnlyThePlayerStartsANewGame) {
  std::vector<std::string> names;
  for (int i = 0; i < world_record_count; i++) {
    const WorldRecord& r = world_records[i];
    EXPECT_GT(r.size, 0) << r.name;
    for (int j = 0; j < i; j++) {
      EXPECT_NE(world_records[j].address, r.address) << r.name;
      EXPECT_STRNE(world_records[j].name, r.name);
    }
    EXPECT_EQ(r.new_game, std::string(r.name) == "player") << r.name;
  }
  // The reset zeroes the player and only then sets what a new game starts with.
  player.anim_frame = 77;
  player.dash_left = 1;
  bosses[0].hp = 5;
  ResetPlayerForNewGame();
  EXPECT_EQ(player.anim_frame, 0);
  EXPECT_EQ(player.dash_left, 0);
  EXPECT_EQ(player.lives, 2);
  EXPECT_EQ(bosses[0].hp, 5) << "a new game leaves the other records to the phases";
}

TEST(World, RestoredPlayInTheFirstStageRepeatsExactly) {
  if (!ShippedData()) GTEST_SKIP() << "the data tree was not built";
  InProcessGame game(DATA_DIR, "seed 3\n" + ShippedRun());
  ASSERT_TRUE(game.RunUntil([] { return func_state == STATE_PLAY_30 && state_timer == 900; }, 6000));
  ExpectSameRunAfterRestore(game, 1500, "first stage", [](const std::vector<std::string>& lines) {
    EXPECT_GT(CountDistinct(lines, "player.hp"), 1) << "the run meets enemies";
    EXPECT_GT(JsonNumber(lines.back(), "player.x"), JsonNumber(lines.front(), "player.x"));
  });
}

// The title's save comes before the stage's pictures and music exist: the
// restored run must load them again under the same handles.
TEST(World, RestoredTitleLoadsTheStageAgainTheSameWay) {
  if (!ShippedData()) GTEST_SKIP() << "the data tree was not built";
  InProcessGame game(DATA_DIR, "seed 4\n" + ShippedRun());
  ASSERT_TRUE(game.RunUntil([] { return func_state == STATE_TITLE_10; }, 100));
  ExpectSameRunAfterRestore(game, 600, "title to play", [](const std::vector<std::string>& lines) {
    EXPECT_NE(lines.back().find("\"music\":\"dat/bgm/stg_0.ogg\""), std::string::npos);
    EXPECT_EQ(JsonNumber(lines.back(), "func_state"), 30);
  });
}

TEST(World, RestoredBossFightRepeatsExactly) {
  InProcessGame game(FixtureRoot("boss"), "seed 5\n" + BossRun());
  ASSERT_TRUE(game.RunUntil([] { return func_state == STATE_BOSS_FIGHT_50 && special_active == 1; }, 8000));
  game.Run(150);  // the special attack is over, hondra fights on
  ASSERT_EQ(special_active, 0);
  ASSERT_EQ(func_state, 50);
  ExpectSameRunAfterRestore(game, 900, "boss fight", [](const std::vector<std::string>& lines) {
    EXPECT_GT(CountDistinct(lines, "bosses.0.action"), 1) << "hondra draws new actions";
    EXPECT_GT(CountDistinct(lines, "player.hp"), 1) << "her shots and body land";
  });
}

TEST(World, RestoredSpecialAttackRepeatsExactly) {
  InProcessGame game(FixtureRoot("boss"), "seed 6\n" + BossRun());
  ASSERT_TRUE(game.RunUntil([] { return special_active == 1 && special_timer == 30; }, 8000));
  ExpectSameRunAfterRestore(game, 300, "special attack", [](const std::vector<std::string>& lines) {
    EXPECT_EQ(JsonNumber(lines.front(), "special.active"), 1);
    EXPECT_EQ(JsonNumber(lines.back(), "special.active"), 0);
    EXPECT_GT(CountDistinct(lines, "shake.offset_x"), 2) << "the shake draws its offsets";
  });
}

}  // namespace
