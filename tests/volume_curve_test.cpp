// The loudness curve is stated once, in the kit (VolumeGain); the audio tool
// levels every shipped sound for it with its own kit_gain_db. The two must
// agree at every volume the game can set, or the mix the files were balanced
// for is not the one the player hears.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

#ifndef TOOLS_DIR
#error TOOLS_DIR names the data tools
#endif

namespace {

// kit_gain_db(v) for v = 1..SOUND_VOLUME_MAX, as the audio tool computes it.
std::vector<double> ToolGainsDb() {
  std::string command = "/usr/bin/python3 -B -c \"import sys; sys.path.insert(0, '" TOOLS_DIR
                        "'); from gen_audio import kit_gain_db; "
                        "print(' '.join(repr(kit_gain_db(v)) for v in range(1, " +
                        std::to_string(SOUND_VOLUME_MAX + 1) + ")))\" 2>&1";
  std::vector<double> gains;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return gains;
  double g;
  while (fscanf(out, "%lf", &g) == 1) gains.push_back(g);
  pclose(out);
  return gains;
}

TEST(VolumeCurve, TheAudioToolLevelsForTheKitsCurve) {
  std::vector<double> tool = ToolGainsDb();
  ASSERT_EQ((int)tool.size(), SOUND_VOLUME_MAX) << "the audio tool did not answer";
  for (int volume = 1; volume <= SOUND_VOLUME_MAX; volume++) {
    double kit_db = 20 * std::log10(VolumeGain(volume, 100));
    EXPECT_NEAR(tool[volume - 1], kit_db, 1e-9) << "volume " << volume;
  }
  // The player's own volume multiplies the game's on the same curve.
  for (int player : {1, 25, 64, 99})
    EXPECT_NEAR(20 * std::log10(VolumeGain(128, player)),
                20 * std::log10(VolumeGain(128, 100)) + 10 * std::log10(player / 100.0), 1e-9)
        << "player volume " << player;
  EXPECT_EQ(VolumeGain(0, 100), 0);
  EXPECT_EQ(VolumeGain(128, 0), 0);
  EXPECT_EQ(VolumeGain(SOUND_VOLUME_MAX, 100), 1);
}

}  // namespace
