// The stage picture drawn from the camera: which cells, where, how bright.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_loop.h"
#include "core/game_options.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/stage_setup.h"

namespace {

// A cell drawn: the entry of background_frames and its top-left corner.
struct Cell {
  // entry is the drawn handle minus kHandleBase, so it indexes background_frames directly; x and y
  // are the cell's top-left corner on screen.
  int entry, x, y;
  bool operator==(const Cell& o) const { return entry == o.entry && x == o.x && y == o.y; }
};

// Lets gtest print a mismatched Cell readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "{" << c.entry << " at " << c.x << ", " << c.y << "}";
}

const int kHandleBase = 5000;  // entry i holds the handle 5000 + i

class StageBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    // Every entry gets a distinct handle, so each drawn handle maps back to exactly one index,
    // e.g. handle 5016 is entry 16.
    for (int i = 0; i < 2 * BACKGROUND_HALF_FRAMES; i++) background_frames[i] = kHandleBase + i;
    // Starts each test at full brightness, the level the later tests expect the picture to be
    // drawn at and restored to.
    fade_level = 255;
  }
  static std::vector<Cell> Draw(float scroll_x, float scroll_y) {
    // Clears earlier calls so only this draw's DrawImage calls are read back.
    RecClearCalls();
    player.scroll_x = scroll_x;
    player.scroll_y = scroll_y;
    DrawStageBackground();
    std::vector<Cell> cells;
    for (const RecordedCall& c : RecCallsOf("DrawImage")) {
      EXPECT_EQ(c.args[3], 0) << "the stage picture is drawn opaque";
      // args[0] and args[1] are the position and args[2] the handle.
      cells.push_back({(int)c.args[2] - kHandleBase, (int)c.args[0], (int)c.args[1]});
    }
    return cells;
  }
};

// Positions are the cell origin minus the scroll: at scroll (0, 915) row 1 starts at 480 - 915 =
// -435 and row 2 at 960 - 915 = 45; at scroll x 9900 column 15 starts at 9600 - 9900 = -300.
TEST_F(StageBackground, CellsAndPositionsForTheWorkedViews) {
  struct Case {
    float scroll_x, scroll_y;
    std::vector<Cell> cells;
    const char* view;
  } cases[] = {
      {0, 915,
       {{16, 0, -435}, {0, 0, -915}, {32, 0, 45}, {17, 640, -435}, {33, 640, 45}},
       "stage start: row 1, so the cell above is drawn too"},
      {9900, 0,
       {{15, -300, 0}, {31, -300, 480}, {16, 340, 0}, {32, 340, 480},
        {98, 340, 0}, {114, 340, 480}},
       "last column of half 0: half 1's first column covers the right"},
      {9900, 500,
       {{31, -300, -20}, {15, -300, -500}, {47, -300, 460}, {32, 340, -20}, {48, 340, 460},
        {114, 340, -20}, {130, 340, 460}},
       "the seam on row 1"},
      {10240, 0,
       {{98, 0, 0}, {114, 0, 480}, {99, 640, 0}, {115, 640, 480}},
       "exactly at half 1: no seam"},
      {9600, 0,
       {{15, 0, 0}, {31, 0, 480}, {16, 640, 0}, {32, 640, 480}},
       "exactly at column 15: no seam (strict bound)"},
      {19800, 810,
       {{128, -600, -330}, {112, -600, -810}, {144, -600, 150}, {129, 40, -330}, {145, 40, 150}},
       "boss view: column 14 of half 1, column 15 to its right"},
      {100.9f, 300.99f,
       {{0, -100, -300}, {16, -100, 180}, {1, 540, -300}, {17, 540, 180}},
       "fractions are cut off"},
  };
  // The view text names the failing case.
  for (const Case& c : cases) EXPECT_EQ(Draw(c.scroll_x, c.scroll_y), c.cells) << c.view;
}

TEST_F(StageBackground, ShakeMovesEveryCell) {
  screen_shake.offset_x = 6;
  screen_shake.offset_y = -4;
  // Each unshaken position from the 9900 view moved by (6, -4): -300 + 6 = -294 and 480 - 4 = 476.
  std::vector<Cell> expected = {{15, -294, -4}, {31, -294, 476}, {16, 346, -4},
                                {32, 346, 476}, {98, 346, -4}, {114, 346, 476}};
  EXPECT_EQ(Draw(9900, 0), expected);
  // screen_shake is global, so it is cleared here to keep later tests unshaken.
  screen_shake = ScreenShake{};
}

TEST_F(StageBackground, FadeDarkensOnlyThePicture) {
  fade_level = 128;
  Draw(0, 915);
  std::vector<RecordedCall> draws = RecCallsOf("DrawImage");
  // The (0, 915) view draws five cells, so all five must carry the fade.
  ASSERT_EQ(draws.size(), 5u);
  for (const RecordedCall& c : draws) {
    EXPECT_EQ(c.bright_r, 128);
    EXPECT_EQ(c.bright_g, 128);
    EXPECT_EQ(c.bright_b, 128);
  }
  // The last call must put the brightness back to 255 so that later drawing is not darkened.
  const RecordedCall& last = RecordedCalls().back();
  EXPECT_EQ(last.op, "SetDrawBrightness");
  EXPECT_EQ(last.args, (std::vector<double>{255, 255, 255}));
}

// With the calm assist the shake stays out of the picture, and a jump of the
// fade (the special attack's darkening to 128, the return to 255) is eased by
// at most 10 a frame, while without it the picture follows at once.
TEST_F(StageBackground, CalmKeepsThePictureStillAndEasesTheFade) {
  auto brightness = [] {
    std::vector<RecordedCall> draws = RecCallsOf("DrawImage");
    // -1 when nothing was drawn, so a missing draw fails the comparison.
    return draws.empty() ? -1 : draws[0].bright_r;
  };
  // Leaves the eased brightness at 255, the start of the sequence below.
  Draw(0, 915);  // the picture at full brightness
  screen_shake.offset_x = 6;
  screen_shake.offset_y = -4;
  game_options.calm = 1;
  std::vector<Cell> still = {{15, -300, 0}, {31, -300, 480}, {16, 340, 0},
                             {32, 340, 480}, {98, 340, 0},   {114, 340, 480}};
  // Under calm the cells sit where they would with no shake.
  EXPECT_EQ(Draw(9900, 0), still);
  fade_level = 128;
  std::vector<int> seen;
  for (int frame = 0; frame < 15; frame++) {
    Draw(0, 915);
    seen.push_back(brightness());
  }
  // Fifteen draws: 255 falls by 10 a frame to 135, then stops at the target 128.
  EXPECT_EQ(seen, (std::vector<int>{245, 235, 225, 215, 205, 195, 185, 175, 165, 155, 145, 135, 128, 128, 128}));
  // A slow fade (a death's, one step a frame) is drawn as it is.
  fade_level = 127;
  Draw(0, 915);
  // 128 to 127 is within 10, so it is drawn at once.
  EXPECT_EQ(brightness(), 127);
  fade_level = 255;
  Draw(0, 915);
  // The jump back to 255 is eased, so this draw shows 127 + 10 = 137.
  EXPECT_EQ(brightness(), 137);
  game_options.calm = 0;
  Draw(0, 915);
  // With calm off the fade is followed immediately.
  EXPECT_EQ(brightness(), 255);
  fade_level = 128;
  Draw(0, 915);
  EXPECT_EQ(brightness(), 128);
  fade_level = 255;
  // Shake and options are global state, so they are reset for the tests that follow.
  screen_shake = ScreenShake{};
  ResetGameOptions();
}

}  // namespace
