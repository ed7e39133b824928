// The splash and other full-screen pictures, and the title menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "scene/screens.h"
#include "support/scene_support.h"

namespace {

// Every test starts on the first splash picture, with a brightness left over from the screen
// before and the screen timer at zero.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSceneFixtures();
    func_state = STATE_SPLASH_1;
    fade_level = 77;  // whatever the previous screen left
    screen_timer = 0;
  }
};

// The brightness each frame of the fader asks for (-1 when it sets none).
int FaderFrame() {
  // Clears the recorded calls after the input frame, so only this frame's SetDrawBrightness calls
  // are counted. The last call wins.
  InputFrame();
  RecClearCalls();
  // Moving to the title-entry state is what ends the caller's loop once the fader reports the
  // picture is done.
  if (RunScreenFader()) func_state = STATE_TITLE_ENTRY_9;
  std::vector<RecordedCall> set = RecCallsOf("SetDrawBrightness");
  return set.empty() ? -1 : (int)set.back().args[0];
}

TEST_F(Screens, APictureFadesInHoldsFadesOutAndLastsFiveHundredFrames) {
  std::vector<int> brightness;
  while (func_state == STATE_SPLASH_1 && brightness.size() < 1000) brightness.push_back(FaderFrame());
  // The 1000 cap in the loop only stops a fader that never finishes. The picture must end after
  // exactly 500 frames.
  ASSERT_EQ(brightness.size(), 500u);
  EXPECT_EQ(brightness[0], -1) << "the first frame keeps the previous brightness";
  EXPECT_EQ(brightness[1], 0);
  // The fade-in adds 2 per frame from frame 1: frame 2 gives 2 and frame 127 gives 252. Frame 128
  // clamps to 255.
  EXPECT_EQ(brightness[2], 2);
  EXPECT_EQ(brightness[127], 252);
  EXPECT_EQ(brightness[128], 255);
  EXPECT_EQ(brightness[277], 255);
  // The fade-out also steps by 2, from 254 at frame 278 down to 0 at frame 405. From frame 406 to
  // the end, no brightness is set.
  EXPECT_EQ(brightness[278], 254);
  EXPECT_EQ(brightness[405], 0);
  EXPECT_EQ(brightness[406], -1);
  EXPECT_EQ(brightness[499], -1);
  EXPECT_EQ(func_state, STATE_TITLE_ENTRY_9);
  // When the picture ends, the brightness goes back to 255 and the timer back to 0, ready for the
  // next screen.
  EXPECT_EQ(fade_level, 255);
  EXPECT_EQ(screen_timer, 0);
  EXPECT_TRUE(RecCallsOf("PlaySound").empty());
}

TEST_F(Screens, ConfirmOnTheFirstFrameEndsThePictureAtOnce) {
  // The fader must report done on the very frame the confirm key is pressed.
  PressFor(KEY_Z, [] { if (RunScreenFader()) func_state = STATE_BACK_TO_START_102; });
  EXPECT_EQ(func_state, STATE_BACK_TO_START_102);
  EXPECT_EQ(fade_level, 255);
  EXPECT_EQ(screen_timer, 0);
}

TEST_F(Screens, PicturesLoadInTheirOrder) {
  LoadScreenImages();
  LoadTitleImages();
  std::vector<std::string> paths;
  for (const RecordedCall& c : RecCallsOf("LoadImage")) paths.push_back(c.text);
  // The three full-screen pictures load first, then the two title items. Item 1 is the quit
  // picture.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "dat/img/title/quenth.png", "dat/img/title/gameover.png", "dat/img/title/fin.png",
                       "dat/img/title/main.png", "dat/img/title/start.png", "dat/img/title/end.png"}));
  EXPECT_EQ(RecImagePath(title_item_images[1]), "dat/img/title/end.png");
}

// ---- the title menu ------------------------------------------------------------------

class Title : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    // Loading the title images fills title_item_images, which the tests below use as the expected
    // handles.
    LoadTitleImages();
    func_state = STATE_TITLE_10;
    title_cursor = 0;
  }
  // Each run clears the recorded calls, so what is left afterwards belongs to the last frame. The
  // choice returned is the last one RunTitleMenu gave.
  TitleChoice Menu(int key) {
    TitleChoice choice = TITLE_CHOICE_NONE;
    PressFor(key, [&] {
      RecClearCalls();
      choice = RunTitleMenu();
    });
    return choice;
  }
};

// The items are centred on x 120 by their own width (101 and 60 pixels in the
// fixtures), greyed, and the selected one is drawn again at full brightness 2
// pixels higher.
TEST_F(Title, ItemsAreCentredAndTheSelectedOneLit) {
  // Each item is placed at x = 120 minus half its width: 120 - 101/2 = 70 and 120 - 60/2 = 90. The
  // rows are 330 and 400. Both draws of the selected item move up by 2.
  const int start = title_item_images[0], end = title_item_images[1];
  struct Case {
    int cursor;
    std::vector<std::vector<double>> draws;
  } cases[] = {
      {0, {{70, 328, (double)start, 1}, {90, 400, (double)end, 1}, {70, 328, (double)start, 1}}},
      {1, {{70, 330, (double)start, 1}, {90, 398, (double)end, 1}, {90, 398, (double)end, 1}}},
  };
  for (const Case& c : cases) {
    title_cursor = c.cursor;
    InputFrame();
    RecClearCalls();
    RunTitleMenu();
    std::vector<RecordedCall> draws = RecCallsOf("DrawImage");
    ASSERT_EQ(draws.size(), 3u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(draws[i].args, c.draws[i]) << "cursor " << c.cursor << " draw " << i;
    EXPECT_EQ(draws[0].bright_r, 128);
    EXPECT_EQ(draws[1].bright_r, 128);
    EXPECT_EQ(draws[2].bright_r, 255);
    // Brightness is restored to 255 after the greyed draws.
    EXPECT_EQ(RecordedCalls().back().op, "SetDrawBrightness");
    EXPECT_EQ(RecordedCalls().back().args[0], 255);
  }
}

TEST_F(Title, TheCursorWrapsAndEveryMoveAsksForTheSelectSound) {
  // With two items, pressing up at 0 wraps round to 1.
  Menu(KEY_UP);
  EXPECT_EQ(title_cursor, 1);
  // The sound request reads 1 after every move, not a running total.
  EXPECT_EQ(se_request[SE_MENU_SELECT], 1);
  Menu(KEY_DOWN);
  EXPECT_EQ(title_cursor, 0);
  EXPECT_EQ(se_request[SE_MENU_SELECT], 1);
  Menu(KEY_DOWN);
  EXPECT_EQ(title_cursor, 1);
  // Up and down in one frame cancel out, each still asking for its sound.
  RecSetKey(KEY_UP, 1);
  EXPECT_EQ(Menu(KEY_DOWN), TITLE_CHOICE_NONE);
  RecSetKey(KEY_UP, 0);
  EXPECT_EQ(title_cursor, 1);
  EXPECT_EQ(se_request[SE_MENU_SELECT], 1);
  EXPECT_EQ(se_request[SE_MENU_DECIDE], 0);
}

TEST_F(Title, ConfirmStartsOrQuitsWithTheDecideSound) {
  struct Case {
    int cursor;
    TitleChoice choice;
    const char* message;
  } cases[] = {
      {0, TITLE_CHOICE_START, nullptr},
      {1, TITLE_CHOICE_QUIT, nullptr},
      {2, TITLE_CHOICE_NONE, "不明なメニューが選択されました\n"},
  };
  for (const Case& c : cases) {
    title_cursor = c.cursor;
    // The log size is taken first, so the check sees exactly one new message.
    size_t messages = RecDebugLog().size();
    EXPECT_EQ(Menu(KEY_Z), c.choice) << c.cursor;
    EXPECT_EQ(se_request[SE_MENU_DECIDE], 1);
    if (c.message) {
      ASSERT_EQ(RecDebugLog().size(), messages + 1);
      EXPECT_EQ(RecDebugLog().back(), c.message);
    }
    // A cursor of 2 matches no item. It still asks for the decide sound, writes one message and
    // gives no choice.
    EXPECT_EQ(title_cursor, c.cursor) << "the title keeps its choice for the next visit";
  }
}

}  // namespace
