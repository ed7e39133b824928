// The boot loads what the splash and the title show; everything else loads
// behind the title, and a game started at once finds what it needs as it
// needs it: the player, the effects and the text box at its stage's start,
// each portrait as its conversation first shows it, and the rest a part a
// frame after.
#include <gtest/gtest.h>

#include <vector>

#include "assets/catalogue.h"
#include "drive/drive.h"
#include "effect/effect.h"
#include "kit/replay.h"
#include "player/player.h"
#include "scene/scene.h"
#include "scene/screens.h"

namespace {

const uint16_t kShot = 1 << RKEY_SHOT;

// The handles of what loads behind the title, by what first needs it.
std::vector<int*> StartHandles() {
  return {&img_run[0], &img_jump, &img_face, &cutin_image, &light_images[0], &textbox_image};
}
std::vector<int*> LaterHandles() {
  std::vector<int*> later = {&ending_back_images[0], &ending_back_images[1], &gameover_image, &end_image};
  for (int c = 0; c < PORTRAIT_CHARACTERS; c++)
    for (int e = 0; e < kPortraitFolders[c].pictures; e++) later.push_back(&portrait_images[c][e]);
  return later;
}

// How many of the handles are loaded, and how many not.
struct Loaded {
  int loaded, missing;
};
Loaded Count(const std::vector<int*>& handles) {
  Loaded n = {0, 0};
  for (int* handle : handles) (*handle > 0 ? n.loaded : n.missing)++;
  return n;
}

class StartUp : public testing::Test {
 protected:
  // Handles a test run before in this process left behind would read as
  // loaded: they start at none, as in a program just started.
  void SetUp() override {
    for (auto& row : portrait_images)
      for (int& handle : row) handle = 0;
    for (std::vector<int*> handles : {StartHandles(), LaterHandles()})
      for (int* handle : handles) *handle = 0;
    text_font = 0;
    DriveOptions options;
    options.data_root = DATA_DIR;
    ASSERT_EQ(DriveStart(options), 0);
  }
  void TearDown() override { DriveEnd(); }
};

// The first title frame comes with the title's own pictures and the font its
// line of keys is written in, and nothing else.
TEST_F(StartUp, TheFirstTitleFrameComesBeforeWhatTheTitleDoesNotShow) {
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, kShot, 100));
  ASSERT_EQ(DriveFrame(), 0);  // the first title frame
  EXPECT_GT(splash_image, 0);
  EXPECT_GT(title_back_image, 0);
  EXPECT_GT(title_item_images[0], 0);
  EXPECT_GT(text_font, 0);
  EXPECT_EQ(Count(StartHandles()).loaded, 0) << "loaded before the title was up";
  EXPECT_EQ(Count(LaterHandles()).loaded, 0) << "loaded before the title was up";
  // Left alone, the title brings in the rest within a few dozen frames.
  for (int f = 0; f < 60; f++) ASSERT_EQ(DriveFrame(), 0);
  EXPECT_EQ(func_state, STATE_TITLE_10);
  EXPECT_EQ(Count(StartHandles()).missing, 0);
  EXPECT_EQ(Count(LaterHandles()).missing, 0);
}

// A game started at the first title frame: its stage's start loads what play
// and the opening conversation's box need and leaves the rest (the frames that
// load and start a stage have work enough of their own); every portrait the
// conversation shows is there by the frame that draws it; what a game over
// and the ending show follows within a few dozen frames.
TEST_F(StartUp, AGameStartedAtOnceHasEachPictureByTheFrameThatNeedsIt) {
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, kShot, 100));
  ASSERT_TRUE(DriveTapUntilState(STATE_OPENING_CONVERSATION_20, kShot, 100));
  EXPECT_LT(DriveFrames(), 12) << "the game did not start at once: the test says little";
  EXPECT_EQ(Count(StartHandles()).missing, 0);
  EXPECT_GT(Count(LaterHandles()).missing, 0) << "the stage's start loaded what it does not need";
  int conversation_frames = 0;
  while (func_state == STATE_OPENING_CONVERSATION_20 && conversation_frames < 400) {
    ASSERT_EQ(DriveFrame(), 0);
    conversation_frames++;
    for (const PortraitSlot& slot : portrait_slots) {
      ASSERT_TRUE(slot.character >= 0 && slot.character < PORTRAIT_CHARACTERS);
      if (slot.shown) {
        EXPECT_GT(portrait_images[slot.character][slot.expression], 0) << "frame " << DriveFrames();
      }
    }
    DriveHold(conversation_frames % 2 ? kShot : 0);
  }
  for (int f = 0; f < 60; f++) ASSERT_EQ(DriveFrame(), 0);
  EXPECT_EQ(Count(LaterHandles()).missing, 0);
}

}  // namespace
