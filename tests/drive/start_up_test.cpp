// The boot loads what the splash and the title show; everything else loads
// behind the title, and a game started at once still finds it all by its
// first stage's start.
#include <gtest/gtest.h>

#include "assets/catalogue.h"
#include "drive/drive.h"
#include "effect/effect.h"
#include "kit/replay.h"
#include "player/player.h"
#include "scene/scene.h"
#include "scene/screens.h"

namespace {

const uint16_t kShot = 1 << RKEY_SHOT;

// Every picture and the font that load behind the title, as loaded or not.
struct BehindTheTitle {
  int loaded, missing;
};

BehindTheTitle Count() {
  BehindTheTitle n = {0, 0};
  auto note = [&n](int handle) { (handle > 0 ? n.loaded : n.missing)++; };
  for (int c = 0; c < PORTRAIT_CHARACTERS; c++) note(portrait_images[c][0]);
  for (int handle : {textbox_image, ending_back_images[0], ending_back_images[1], gameover_image, end_image,
                     img_run[0], img_jump, img_face, cutin_image, light_images[0], text_font})
    note(handle);
  return n;
}

class StartUp : public testing::Test {
 protected:
  // Handles a test run before in this process left behind would read as
  // loaded: they start at none, as in a program just started.
  void SetUp() override {
    for (auto& row : portrait_images)
      for (int& handle : row) handle = 0;
    for (int* handle : {&textbox_image, &ending_back_images[0], &ending_back_images[1], &gameover_image, &end_image,
                        &img_run[0], &img_jump, &img_face, &cutin_image, &light_images[0], &text_font})
      *handle = 0;
    DriveOptions options;
    options.data_root = DATA_DIR;
    ASSERT_EQ(DriveStart(options), 0);
  }
  void TearDown() override { DriveEnd(); }
};

// The first title frame comes with the title's own pictures only.
TEST_F(StartUp, TheFirstTitleFrameComesBeforeWhatTheTitleDoesNotShow) {
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, kShot, 100));
  ASSERT_EQ(DriveFrame(), 0);  // the first title frame
  EXPECT_GT(splash_image, 0);
  EXPECT_GT(title_back_image, 0);
  EXPECT_GT(title_item_images[0], 0);
  BehindTheTitle n = Count();
  EXPECT_EQ(n.loaded, 0) << "loaded before the title was up";
  // Left alone, the title brings in the rest within a few dozen frames.
  for (int f = 0; f < 40; f++) ASSERT_EQ(DriveFrame(), 0);
  EXPECT_EQ(func_state, STATE_TITLE_10);
  n = Count();
  EXPECT_EQ(n.missing, 0);
}

// A game started at the first title frame: the stage's start finishes the
// loading, so the opening conversation has its portraits, its text box and
// its font, and play its player and effects.
TEST_F(StartUp, AGameStartedAtOnceHasEverythingByItsFirstStagesStart) {
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, kShot, 100));
  ASSERT_TRUE(DriveTapUntilState(STATE_OPENING_CONVERSATION_20, kShot, 100));
  BehindTheTitle n = Count();
  EXPECT_EQ(n.missing, 0);
  EXPECT_LT(DriveFrames(), 12) << "the game did not start at once: the test says little";
}

}  // namespace
