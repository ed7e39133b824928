// A live run's recording over the real kit: the conditions it began under go
// into the header, and a condition changed between two frames (as the options
// screen changes them while the game stands still) goes in as an "at FRAME"
// line before that frame's keys, so that the replay plays it at the same
// moment.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "core/game_options.h"
#include "drive/drive.h"
#include "support/test_support.h"

namespace {

TEST(Recording, ConditionsChangedBetweenFramesAreWrittenBeforeTheirFrame) {
  const std::string path = testing::TempDir() + "grelvane-live.replay";
  DriveOptions options;
  options.data_root = DATA_DIR;
  options.draw = 0;
  ASSERT_EQ(DriveStart(options), 0);
  DriveUseDevices();  // no devices here: every frame records no key
  StartRecording(path.c_str(), 4);
  for (int f = 0; f < 5; f++) ASSERT_FALSE(DriveFrame());
  SetLanguage(LANGUAGE_EN);
  SetAssists(ASSIST_INVINCIBLE | ASSIST_CALM);  // calm changes no frame: not written
  for (int f = 0; f < 3; f++) ASSERT_FALSE(DriveFrame());
  SetAssists(ASSIST_INVINCIBLE);
  for (int f = 0; f < 2; f++) ASSERT_FALSE(DriveFrame());
  DriveEnd();
  ResetGameOptions();

  std::string recorded = ReadWholeFile(path);
  EXPECT_NE(recorded.find("\nseed 4\nstage 1\nlang ja\nassist none\nversion "), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\n5 -\nat 5 lang en\nat 5 assist invincible\n5 -\n"), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find("at 8"), std::string::npos) << recorded;

  // The real program reads it (every line a condition it takes) and plays it.
  GameRun played = RunGame({"--headless", "--nodraw", "--data", DATA_DIR}, recorded);
  EXPECT_EQ(played.exit_code, 0) << played.err;
  EXPECT_EQ(played.trace.size(), 10u);
}

}  // namespace
