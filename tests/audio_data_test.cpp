// The sounds the build generates, and the real program following them with
// its music in a headless run over the generated data tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "support/test_support.h"

namespace {

const char* const kPieces[] = {"ttl_0", "stg_0", "stg_1", "stg_2", "stg_3",
                               "boss_0", "boss_1", "boss_2", "boss_3"};

bool DataBuilt() { return std::filesystem::exists(std::string(DATA_DIR) + "/dat/.stamp"); }

uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | (unsigned char)s[at + i];
  return v;
}

// The length of an Ogg Vorbis stream in samples: the position recorded in
// its last page.
long long OggSamples(const std::string& ogg) {
  size_t last = ogg.rfind("OggS");
  if (last == std::string::npos || last + 14 > ogg.size()) return -1;
  return (long long)Le(ogg, last + 6, 4) | (long long)Le(ogg, last + 10, 4) << 32;
}

TEST(ShippedSounds, SixteenEffectsAsShortAudibleWavsThatDoNotClip) {
  if (!DataBuilt()) GTEST_SKIP() << "the data tree was not built (configure with GRELVANE_DATA=ON)";
  for (const SoundEffectRow& row : kSoundEffects) {
    SCOPED_TRACE(row.path);
    std::string wav = ReadWholeFile(std::string(DATA_DIR) + "/" + row.path);
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(wav, 24, 4), 44100u);
    EXPECT_EQ(Le(wav, 34, 2), 16u);
    ASSERT_EQ(wav.substr(36, 4), "data");
    size_t samples = Le(wav, 40, 4) / 2;
    double seconds = (double)samples / Le(wav, 22, 2) / 44100;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 1.5);
    int peak = 0;
    for (size_t i = 0; i < samples; i++) peak = std::max(peak, abs((int16_t)Le(wav, 44 + 2 * i, 2)));
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32767);
  }
}

TEST(ShippedSounds, NinePiecesOfFortyToNinetySeconds) {
  if (!DataBuilt()) GTEST_SKIP() << "the data tree was not built (configure with GRELVANE_DATA=ON)";
  for (const char* name : kPieces) {
    SCOPED_TRACE(name);
    std::string ogg = ReadWholeFile(std::string(DATA_DIR) + "/dat/bgm/" + name + ".ogg");
    ASSERT_GT(ogg.size(), 1000u);
    EXPECT_EQ(ogg.substr(0, 4), "OggS");
    EXPECT_NE(ogg.find("vorbis"), std::string::npos);
    double seconds = OggSamples(ogg) / 44100.0;
    EXPECT_GE(seconds, 40);
    EXPECT_LE(seconds, 90);
  }
}

// Boot, the splash cut short, the title, and a new game: the trace names the
// piece the music machine has loaded (the splash drops it).
TEST(MusicReplay, TheTraceFollowsThePiecesFromBootToTheFirstStage) {
  if (std::string(GRELVANE_BIN) == "grelvane-not-built") GTEST_SKIP() << "grelvane is not built";
  if (!DataBuilt()) GTEST_SKIP() << "the data tree was not built (configure with GRELVANE_DATA=ON)";
  const char replay[] =
      "1 -\n"     // 0 boot
      "1 shot\n"  // 1 the splash cut short
      "1 -\n"     // 2 title entry
      "1 shot\n"  // 3 start
      "3 -\n";    // 4 stage load, 5 stage start, 6 the conversation
  GameRun run = RunGame({"--headless", "--nodraw", "--data", DATA_DIR}, replay);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 7u) << run.err;
  struct Row {
    const char* music_state;
    const char* music;
  };
  // frame: music_state, music
  const Row rows[] = {
      {"1", "\"dat/bgm/ttl_0.ogg\""},  // 0 loaded in the boot frame
      {"1", "null"},                   // 1 the splash deletes it
      {"2", "\"dat/bgm/ttl_0.ogg\""},  // 2 loaded again and started
      {"2", "\"dat/bgm/ttl_0.ogg\""},  // 3
      {"3", "\"dat/bgm/stg_0.ogg\""},  // 4 the stage piece, loaded as the stage starts
      {"4", "\"dat/bgm/stg_0.ogg\""},  // 5 started with the conversation
      {"4", "\"dat/bgm/stg_0.ogg\""},  // 6
  };
  for (size_t i = 0; i < 7; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(JsonAt(run.trace[i], "music_state"), rows[i].music_state);
    EXPECT_EQ(JsonAt(run.trace[i], "music"), rows[i].music);
  }
  EXPECT_NE(run.err.find("sound is off"), std::string::npos) << run.err;
}

}  // namespace
