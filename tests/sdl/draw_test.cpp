// Drawing through the SDL kit, checked pixel by pixel on the back buffer.
#include <cmath>
#include <vector>

#include "sdl/sdl_test_support.h"

static const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// 20 x 4: the left half red, the right half green.
class TwoToneTest : public SdlKitTest {
 protected:
  void SetUp() override {
    SdlKitTest::SetUp();
    image_ = LoadImage(MakePng(Path("bar.png"), 20, 4, [](int x, int) { return x < 10 ? kRed : kGreen; }).c_str());
    ASSERT_GT(image_, 0);
  }
  int image_ = -1;
};

// The pixel tests run on the software renderer headless, and on the renderer
// players get in a window.
TEST_F(SdlKitTest, DrawsWithTheRendererOfItsRun) {
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(screen.renderer, &info), 0);
  if (InAWindow()) EXPECT_STRNE(info.name, "software");
  else EXPECT_STREQ(info.name, "software");
  printf("renderer: %s\n", info.name);
}

TEST_F(TwoToneTest, PositiveAngleTurnsClockwiseOnTheScreen) {
  struct Case {
    double angle;
    int mirrored;
    int red_x, red_y, green_x, green_y;  // where each half lands around the centre (100, 100)
  };
  const Case cases[] = {
      // angle      mirrored  red            green
      {0.0,         0,        95, 100,       105, 100},
      {M_PI / 2,    0,        100, 95,       100, 105},  // the right end swings down
      {-M_PI / 2,   0,        100, 105,      100, 95},
      {M_PI,        0,        105, 100,      95, 100},
      {0.0,         1,        105, 100,      95, 100},   // mirrored left-right
      {M_PI / 2,    1,        100, 105,      100, 95},   // mirrored, then turned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " mirrored " << c.mirrored);
    ClearScreen();
    ASSERT_EQ(DrawImageRotated(100.0f, 100.0f, 1.0, c.angle, image_, 1, c.mirrored), 0);
    EXPECT_TRUE(Near(Pixel(c.red_x, c.red_y), {255, 0, 0}));
    EXPECT_TRUE(Near(Pixel(c.green_x, c.green_y), {0, 255, 0}));
  }
}

// Turned by quarter turns, mirrored and scaled by whole numbers, a picture
// lands pixel for pixel: every pixel of a 6 x 4 picture of distinct colours
// where the turn takes it, nothing lost or doubled, nothing around it drawn.
TEST_F(SdlKitTest, QuarterTurnsMirrorsAndWholeScalesLandPixelForPixel) {
  const int w = 6, h = 4;
  auto colour = [](int x, int y) { return 0xFF000000u | (uint32_t)(40 * x + 20) << 16 | (uint32_t)(60 * y + 30) << 8 | 200u; };
  int image = LoadImage(MakePng(Path("grid.png"), w, h, colour).c_str());
  ASSERT_GT(image, 0);
  struct Case {
    int quarter_turns, scale, mirrored;
  };
  const Case cases[] = {
      // turns  scale  mirrored
      {0,       1,     1},
      {1,       1,     0},
      {2,       1,     0},
      {3,       1,     0},
      {1,       1,     1},
      {0,       2,     0},
      {0,       2,     1},
      {1,       3,     0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.quarter_turns << " quarter turns, scale " << c.scale << " mirrored "
                                      << c.mirrored);
    ClearScreen();
    ASSERT_EQ(DrawImageRotatedInt(100, 100, c.scale, c.quarter_turns * M_PI / 2, image, 1, c.mirrored), 0);
    static const int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    int co = kCos[c.quarter_turns], si = kSin[c.quarter_turns];
    for (int y = 80; y < 120; y++) {
      for (int x = 80; x < 120; x++) {
        // The pixel's centre taken back through the turn, the scale and the
        // mirror, in half pixels from the picture's centre.
        int dx = 2 * (x - 100) + 1, dy = 2 * (y - 100) + 1;
        int u = dx * co + dy * si, v = -dx * si + dy * co;
        if (c.mirrored) u = -u;
        int tx = (u + w * c.scale) / (2 * c.scale), ty = (v + h * c.scale) / (2 * c.scale);
        bool inside = u + w * c.scale > 0 && u < w * c.scale && v + h * c.scale > 0 && v < h * c.scale;
        Rgb want = inside ? RgbOf(colour(tx, ty)) : Rgb{0, 0, 0};
        ASSERT_TRUE(Near(Pixel(x, y), want)) << "at " << x << "," << y;
      }
    }
  }
}

TEST_F(TwoToneTest, PlacementScaleAndRects) {
  DrawImage(10, 20, image_, 1);
  EXPECT_TRUE(Near(Pixel(10, 20), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(29, 23), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(30, 20), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(10, 24), {0, 0, 0}));

  // Scale 2 about the centre: 40 x 8 from (80, 196).
  DrawImageRotatedInt(100, 200, 2.0, 0.0, image_, 1);
  EXPECT_TRUE(Near(Pixel(81, 197), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(118, 203), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(78, 200), {0, 0, 0}));

  // The part from x 8 to 12 (red, red, green, green), and mirrored.
  DrawImageRect(300, 300, 8, 0, 4, 4, image_, 1);
  DrawImageRect(300, 310, 8, 0, 4, 4, image_, 1, 1);
  EXPECT_TRUE(Near(Pixel(300, 300), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(303, 300), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(304, 300), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(300, 310), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(303, 310), {255, 0, 0}));
}

// A rectangle reaching past the picture draws the part that exists, at its
// own size and place; the rest of the rectangle stays as it was.
TEST_F(TwoToneTest, RectsPastThePictureDrawOnlyThePartThatExists) {
  struct Case {
    int src_x, src_y, w, h, mirrored;
    int red_from, red_to, green_from, green_to;  // columns counted from x 300; 0, -1: none
    int rows;                                    // rows drawn
  };
  const Case cases[] = {
      // src_x src_y  w   h  mirrored  red      green    rows
      {15,    0,     10,  4, 0,        0, -1,   0, 4,    4},   // columns 15..19 only
      {15,    0,     10,  4, 1,        0, -1,   5, 9,    4},   // turned over: at the right
      {-3,    0,     6,   4, 0,        3, 5,    0, -1,   4},   // columns 0..2, 3 px in
      {-3,    0,     6,   4, 1,        0, 2,    0, -1,   4},
      {8,     2,     4,   6, 0,        0, 1,    2, 3,    2},   // rows 2..3 only
      {8,     -2,    4,   4, 0,        0, 1,    2, 3,    2},   // rows 0..1, 2 px down
      {20,    0,     5,   4, 0,        0, -1,   0, -1,   0},   // nothing exists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "src " << c.src_x << "," << c.src_y << " size " << c.w << "x" << c.h
                                      << " mirrored " << c.mirrored);
    ClearScreen();
    EXPECT_EQ(DrawImageRect(300, 300, c.src_x, c.src_y, c.w, c.h, image_, 1, c.mirrored), 0);
    int top = 300 + (c.src_y < 0 ? -c.src_y : 0);
    for (int dx = -1; dx <= 11; dx++) {
      for (int y = 298; y < 308; y++) {
        bool row = y >= top && y < top + c.rows;
        bool red = row && dx >= c.red_from && dx <= c.red_to;
        bool green = row && dx >= c.green_from && dx <= c.green_to;
        Rgb want = red ? Rgb{255, 0, 0} : green ? Rgb{0, 255, 0} : Rgb{0, 0, 0};
        ASSERT_TRUE(Near(Pixel(300 + dx, y), want)) << "at " << 300 + dx << "," << y;
      }
    }
  }
}

TEST_F(SdlKitTest, QuadStretchesTheCornersInClockwiseOrder) {
  // Quarters: red top-left, green top-right, blue bottom-right, white bottom-left.
  // (Big enough: SDL's software renderer maps a turned 2 x 2 picture wrongly.)
  int image = LoadImage(MakePng(Path("quarters.png"), 40, 40, [](int x, int y) {
                          return y < 20 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kWhite : kBlue);
                        }).c_str());
  ASSERT_EQ(DrawImageQuad(10, 10, 50, 10, 50, 50, 10, 50, image, 1), 0);
  EXPECT_TRUE(Near(Pixel(15, 15), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(45, 15), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(45, 45), {0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(15, 45), {255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(55, 30), {0, 0, 0}));

  // Corners given turned a quarter clockwise: the top-left corner of the
  // picture now sits top-right.
  ASSERT_EQ(DrawImageQuadF(150, 10, 150, 50, 110, 50, 110, 10, image, 1), 0);
  EXPECT_TRUE(Near(Pixel(145, 15), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(145, 45), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(115, 45), {0, 0, 255}));

  // A one-pixel strip, as the life bars draw them.
  int white = LoadImage(MakeSolidPng(Path("white.png"), 4, 4, kWhite).c_str());
  DrawImageQuadF(16, 143, 24, 143, 24, 144, 16, 144, white, 1);
  EXPECT_TRUE(Near(Pixel(20, 143), {255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(20, 142), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(20, 144), {0, 0, 0}));
}

// Life bars: one quad per unit, stacked upwards from y 144 in a 128-px bar,
// each 128 / units px tall. Every row a unit overlaps is lit, every other row
// stays dark, whatever the units' size.
TEST_F(SdlKitTest, StacksOfSubPixelQuadsFillEveryRowTheyOverlap) {
  int white = LoadImage(MakeSolidPng(Path("white.png"), 8, 4, kWhite).c_str());
  struct Case {
    int units, filled;
    int first_lit;  // the top row lit; rows first_lit..143 are lit
  };
  const Case cases[] = {
      // units  filled  first row
      {256,     256,    16},   // 0.5 px each: the first boss's full bar
      {448,     448,    16},   // 0.29 px each: stage 4, full
      {448,     300,    58},   // top edge at 58.29
      {448,     1,      143},  // one unit of 0.29 px still shows
      {256,     1,      143},
      {320,     5,      142},  // 2 px exactly: rows 142 and 143, not 141
      {128,     128,    16},   // whole pixels stay as they are
      {448,     0,      144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.filled << " of " << c.units);
    ClearScreen();
    float h = 128.0f / c.units;
    for (int j = 0; j < c.filled; j++) {
      float top = 144 - h * (j + 1), bottom = 144 - h * j;
      ASSERT_EQ(DrawImageQuadF(16, top, 24, top, 24, bottom, 16, bottom, white, 1), 0);
    }
    std::vector<uint32_t> column(140);
    ASSERT_EQ(ReadBackBuffer(20, 10, 1, 140, column.data()), 0);
    for (int y = 10; y < 150; y++) {
      bool lit = RgbOf(column[(size_t)y - 10]).r > 200;
      ASSERT_EQ(lit, y >= c.first_lit && y < 144) << "row " << y;
    }
    EXPECT_TRUE(Near(Pixel(15, 143), {0, 0, 0}));  // no wider than 8 px
    EXPECT_TRUE(Near(Pixel(24, 143), {0, 0, 0}));
  }

  // The same thin strip with its corners given from another corner, and a
  // thin upright one: still the pixels overlapped.
  ClearScreen();
  DrawImageQuadF(58, 40.2f, 50, 40.2f, 50, 40.5f, 58, 40.5f, white, 1);
  DrawImageQuadF(70.4f, 30, 70.4f, 38, 70.7f, 38, 70.7f, 30, white, 1);
  EXPECT_TRUE(Near(Pixel(54, 40), {255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(54, 39), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(54, 41), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(70, 34), {255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(69, 34), {0, 0, 0}));
  EXPECT_TRUE(Near(Pixel(71, 34), {0, 0, 0}));
}

// Clears to `ground` (x 0..99, y 0..39) and draws an 8 x 8 `image` under the
// blend mode (and the brightness) once with each kind of drawing, from x 10,
// 30, 50 and (turned) 90 at y 10. The blend mode stays set; the brightness goes back to full.
static void DrawEveryWay(unsigned ground, int mode, int param, int image, int transparent,
                         Rgb brightness = {255, 255, 255}) {
  ClearScreen();
  SetBlendMode(BLEND_NONE, 0);
  DrawBox(0, 0, 100, 40, ground, 1);
  SetBlendMode(mode, param);
  SetDrawBrightness(brightness.r, brightness.g, brightness.b);
  DrawImage(10, 10, image, transparent);
  DrawImageQuad(30, 10, 38, 10, 38, 18, 30, 18, image, transparent);
  DrawImageRotated(54.0f, 14.0f, 1.0, 0.0, image, transparent);
  DrawImageRotated(94.0f, 14.0f, 1.0, M_PI, image, transparent, 1);  // turned over top to bottom
  SetDrawBrightness(255, 255, 255);
}

// A picture of (200, 100, 0) at half its own alpha (128) over (0, 0, 100):
// its alpha counts once, times the blend parameter (a doubled alpha would
// give a quarter where a half belongs).
TEST_F(SdlKitTest, HalfTransparentPicturesCountTheirAlphaOnceInEveryBlendMode) {
  int image = LoadImage(MakeSolidPng(Path("half.png"), 8, 8, 0x80C86400).c_str());
  struct Case {
    int mode, param, transparent;
    Rgb want;
  };
  const Case cases[] = {
      // mode         param  transparent  result
      {BLEND_NONE,    0,     1,           {100, 50, 50}},
      {BLEND_NONE,    0,     0,           {200, 100, 0}},  // drawn opaque: its alpha is left out
      {BLEND_ALPHA,   255,   1,           {100, 50, 50}},
      {BLEND_ALPHA,   128,   1,           {50, 25, 75}},
      {BLEND_ADD,     255,   1,           {100, 50, 100}},
      {BLEND_ADD,     128,   1,           {50, 25, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " param " << c.param << " transparent "
                                      << c.transparent);
    DrawEveryWay(MakeColor(0, 0, 100), c.mode, c.param, image, c.transparent);
    for (int x : {14, 34, 54, 94}) {
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_TRUE(Near(Pixel(x, 14), c.want));
    }
  }
}

// Brightness tints the picture first; the blend then mixes the tinted colour
// with what is below. White over (0, 0, 100) at brightness (128, 64, 255).
TEST_F(SdlKitTest, BrightnessTintsBeforeTheBlend) {
  int image = LoadImage(MakeSolidPng(Path("white.png"), 8, 8, kWhite).c_str());
  struct Case {
    int mode, param;
    Rgb want;
  };
  const Case cases[] = {
      // mode         param  result
      {BLEND_NONE,    0,     {128, 64, 255}},
      {BLEND_ALPHA,   128,   {64, 32, 178}},
      {BLEND_ADD,     128,   {64, 32, 228}},
      {BLEND_ADD,     255,   {128, 64, 255}},  // 100 + 255 saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " param " << c.param);
    DrawEveryWay(MakeColor(0, 0, 100), c.mode, c.param, image, 1, {128, 64, 255});
    for (int x : {14, 34, 54, 94}) {
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_TRUE(Near(Pixel(x, 14), c.want));
    }
  }
}

// A colour (200, 100, 0) drawn over a box of (0, 0, 100) by every kind of
// drawing, under each blend mode.
TEST_F(SdlKitTest, BlendModesWithTheirClampedParameter) {
  int image = LoadImage(MakeSolidPng(Path("orange.png"), 8, 8, 0xFFC86400).c_str());
  struct Case {
    int mode, param;
    Rgb want;
  };
  const Case cases[] = {
      // mode         param  result
      {BLEND_NONE,    0,     {200, 100, 0}},
      {BLEND_NONE,    77,    {200, 100, 0}},    // no blending: the parameter is unused
      {BLEND_ALPHA,   128,   {100, 50, 50}},
      {BLEND_ALPHA,   255,   {200, 100, 0}},
      {BLEND_ALPHA,   300,   {200, 100, 0}},    // clamped to 255
      {BLEND_ALPHA,   -40,   {0, 0, 100}},      // clamped to 0: nothing shows
      {BLEND_ADD,     128,   {100, 50, 100}},
      {BLEND_ADD,     255,   {200, 100, 100}},
      {BLEND_ADD,     999,   {200, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " param " << c.param);
    DrawEveryWay(MakeColor(0, 0, 100), c.mode, c.param, image, 1);
    DrawBox(70, 10, 78, 18, MakeColor(200, 100, 0), 1);
    for (int x : {14, 34, 54, 74, 94}) {
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_TRUE(Near(Pixel(x, 14), c.want));
    }
  }
}

TEST_F(SdlKitTest, BrightnessMultipliesEverythingDrawnAfterIt) {
  int image = LoadImage(MakeSolidPng(Path("white.png"), 8, 8, kWhite).c_str());
  int font = CreateFontToHandle("HGPｺﾞｼｯｸE", 40, 2, FONT_ANTIALIAS);
  struct Case {
    int r, g, b;
    Rgb want;
  };
  const Case cases[] = {
      // r     g     b      result
      {255,  255,  255,   {255, 255, 255}},
      {128,  255,  0,     {128, 255, 0}},
      {300,  -10,  64,    {255, 0, 64}},  // each clamped to 0..255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << "," << c.g << "," << c.b);
    ClearScreen();
    SetDrawBrightness(c.r, c.g, c.b);
    DrawImage(10, 10, image, 1);
    DrawImageRotated(34.0f, 14.0f, 1.0, 0.3, image, 1);
    DrawImageQuad(50, 10, 58, 10, 58, 18, 50, 18, image, 0);
    DrawBox(70, 10, 78, 18, MakeColor(255, 255, 255), 1);
    DrawTextWithFont(100, 0, MakeColor(255, 255, 255), font, "■");
    for (int x : {14, 34, 54, 74, 118}) {
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_TRUE(Near(Pixel(x, 14 + (x == 118) * 6), c.want));
    }
  }
}

// The picture's transparent pixels hold blue, hidden unless drawn opaque.
TEST_F(SdlKitTest, TransparentFlagLeavesOutOrKeepsThePicturesAlpha) {
  int image = LoadImage(MakePng(Path("holes.png"), 8, 8, [](int x, int) {
                          return x < 4 ? 0x000000FFu : kGreen;
                        }).c_str());
  struct Case {
    int mode, param, transparent;
    Rgb left, right;  // the transparent half, the solid half
  };
  const Case cases[] = {
      // mode         param  transparent  left              right
      {BLEND_NONE,    0,     1,           {255, 0, 0},      {0, 255, 0}},
      {BLEND_NONE,    0,     0,           {0, 0, 255},      {0, 255, 0}},
      {BLEND_ALPHA,   128,   1,           {255, 0, 0},      {127, 128, 0}},
      {BLEND_ALPHA,   128,   0,           {127, 0, 128},    {127, 128, 0}},
      {BLEND_ADD,     255,   1,           {255, 0, 0},      {255, 255, 0}},
      {BLEND_ADD,     255,   0,           {255, 0, 255},    {255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " transparent " << c.transparent);
    DrawEveryWay(MakeColor(255, 0, 0), c.mode, c.param, image, c.transparent);
    for (int x : {10, 30, 50, 90}) {
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_TRUE(Near(Pixel(x + 1, 14), c.left));
      EXPECT_TRUE(Near(Pixel(x + 6, 14), c.right));
    }
  }
}

// Two stretched copies of a black-and-white pair in one batch: the first
// nearest, the second bilinear. Each keeps its own filtering.
TEST_F(SdlKitTest, SmoothScalingAppliesFromTheNextDrawOn) {
  int image = LoadImage(MakePng(Path("pair.png"), 2, 1, [](int x, int) { return x ? kWhite : 0xFF000000u; }).c_str());
  SetSmoothScaling(0);
  DrawImageRotated(100.0f, 100.0f, 16.0, 0.0, image, 1);
  SetSmoothScaling(1);
  DrawImageRotated(100.0f, 200.0f, 16.0, 0.0, image, 1);
  SetSmoothScaling(0);
  int greys_nearest = 0, greys_smooth = 0;
  for (int x = 84; x < 116; x++) {
    Rgb sharp = Pixel(x, 100), soft = Pixel(x, 200);
    greys_nearest += sharp.r > 20 && sharp.r < 235;
    greys_smooth += soft.r > 20 && soft.r < 235;
  }
  EXPECT_EQ(greys_nearest, 0);
  EXPECT_GE(greys_smooth, 8);
}

TEST_F(SdlKitTest, BoxesFilledAndOutlined) {
  DrawBox(10, 10, 20, 16, MakeColor(0, 255, 0), 1);
  EXPECT_TRUE(Near(Pixel(10, 10), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(19, 15), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(20, 15), {0, 0, 0}));  // the right and bottom edges are outside
  EXPECT_TRUE(Near(Pixel(19, 16), {0, 0, 0}));
  DrawBox(40, 10, 50, 20, MakeColor(255, 0, 0), 0);
  EXPECT_TRUE(Near(Pixel(40, 15), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(49, 15), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(45, 10), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(45, 15), {0, 0, 0}));  // hollow
}

// The pause snapshot: the back buffer copied into an image, drawn back later
// after the screen was cleared.
TEST_F(SdlKitTest, ScreenImageHoldsACopyOfTheBackBuffer) {
  int image = LoadImage(MakePng(Path("quarters.png"), 64, 64, [](int x, int y) {
                          return y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kWhite : 0x80000000u | kBlue);
                        }).c_str());
  DrawBox(0, 0, 640, 480, MakeColor(40, 40, 40), 1);
  DrawImageRotated(320.0f, 240.0f, 3.0, 0.5, image, 1);
  DrawBox(0, 0, 1, 1, MakeColor(255, 255, 0), 1);
  DrawBox(639, 479, 640, 480, MakeColor(0, 255, 255), 1);
  static uint32_t before[SCREEN_W * SCREEN_H], after[SCREEN_W * SCREEN_H];
  ASSERT_EQ(ReadBackBuffer(0, 0, SCREEN_W, SCREEN_H, before), 0);

  int snapshot = MakeScreenImage(640, 480, 0);
  ASSERT_GT(snapshot, 0);
  ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, snapshot, 1), 0);
  ClearScreen();
  DrawImage(0, 0, snapshot, 0);
  ASSERT_EQ(ReadBackBuffer(0, 0, SCREEN_W, SCREEN_H, after), 0);
  int differing = 0;
  for (int i = 0; i < SCREEN_W * SCREEN_H; i++) differing += (before[i] & 0xFFFFFF) != (after[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0);

  // Drawn transparent over something else, the copy still covers it whole.
  ClearScreen();
  DrawBox(0, 0, 640, 480, MakeColor(255, 0, 255), 1);
  DrawImage(0, 0, snapshot, 1);
  EXPECT_TRUE(Near(Pixel(0, 0), {255, 255, 0}));
  EXPECT_TRUE(Near(Pixel(639, 479), {0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(320, 470), {40, 40, 40}));
}

TEST_F(SdlKitTest, DebugLogIsDrawnOverThePresentedFrame) {
  auto lit = [] {
    int count = 0;
    static uint32_t pixels[200 * 40];
    ReadBackBuffer(0, 0, 200, 40, pixels);
    for (uint32_t p : pixels) count += RgbOf(p).r > 200;
    return count;
  };
  FlipScreen();
  EXPECT_EQ(lit(), 0);
  ClearScreen();
  PrintDebug("effect設定エラー%d\n", 3);
  EXPECT_EQ(lit(), 0);  // not before the frame is presented
  FlipScreen();
  EXPECT_GT(lit(), 30);
}

// In a window the pacing's wait lays the frame on the window ahead of its
// present. What is presented must still be the whole frame with the debug log
// over it, and the next frame, drawn after the present without a wait, must
// draw into the back buffer and get the log over it in the present.
TEST_F(SdlKitTest, AFrameMadeReadyInThePacingWaitIsTheFramePresented) {
  if (!InAWindow()) GTEST_SKIP() << "headless there is no window to make ready";
  auto count = [](auto test) {
    static uint32_t pixels[200 * 40];
    ReadBackBuffer(0, 0, 200, 40, pixels);
    int n = 0;
    for (uint32_t p : pixels) n += test(RgbOf(p));
    return n;
  };
  auto blue = [](Rgb c) { return c.b > 200 && c.r < 50; };
  auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  ClearScreen();
  DrawBox(0, 0, 200, 40, MakeColor(0, 0, 255), 1);
  PrintDebug("effect設定エラー%d\n", 3);
  SleepMilliseconds(2);
  FlipScreen();
  EXPECT_GT(count(blue), 4000);
  EXPECT_GT(count(white), 30);  // the log went over the frame before it was laid out

  ClearScreen();
  DrawBox(0, 0, 200, 40, MakeColor(0, 0, 255), 1);
  EXPECT_EQ(count(white), 0);  // drawn into the back buffer, not laid out yet
  FlipScreen();                // a late frame: no wait
  EXPECT_GT(count(blue), 4000);
  EXPECT_GT(count(white), 30);
}

TEST_F(SdlKitTest, LetterboxKeepsTheAspect) {
  struct Case {
    int w, h;
    SDL_Rect want;
  };
  const Case cases[] = {
      // output        x    y    w     h
      {640, 480,     {0,   0,   640,  480}},
      {1920, 1080,   {240, 0,   1440, 1080}},
      {800, 800,     {0,   100, 800,  600}},
      {1280, 960,    {0,   0,   1280, 960}},
  };
  for (const Case& c : cases) {
    SDL_Rect r = LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

// Sharp fills at the aspect from a whole multiple at least as large (nearest)
// scaled down linearly; pixel shows the largest whole multiple that fits,
// nearest; smooth fills at the aspect, linearly. Below one multiple each
// shrinks to fit, linearly.
TEST(Display, WhereThePictureLandsForEachFilter) {
  enum { SHARP = KIT_FILTER_SHARP, PIXEL = KIT_FILTER_PIXEL, SMOOTH = KIT_FILTER_SMOOTH };
  struct Case {
    int w, h, filter;
    SDL_Rect want;
    bool nearest;
    int multiple;
  };
  const Case cases[] = {
      // output     filter   x    y    w     h      nearest  enlarged first
      {640, 480,    SHARP,  {0,   0,   640,  480},  true,  1},
      {640, 480,    PIXEL,  {0,   0,   640,  480},  true,  1},
      {640, 480,    SMOOTH, {0,   0,   640,  480},  false, 1},
      {1366, 768,   SHARP,  {171, 0,   1024, 768},  false, 2},  // a laptop: 2 x to 1280 x 960, then down
      {1366, 768,   PIXEL,  {363, 144, 640,  480},  true,  1},
      {1366, 768,   SMOOTH, {171, 0,   1024, 768},  false, 1},
      {1920, 1080,  SHARP,  {240, 0,   1440, 1080}, false, 3},
      {1920, 1080,  PIXEL,  {320, 60,  1280, 960},  true,  1},
      {1920, 1080,  SMOOTH, {240, 0,   1440, 1080}, false, 1},
      {1280, 960,   SHARP,  {0,   0,   1280, 960},  true,  1},  // a whole multiple: no second step
      {2560, 1600,  SHARP,  {213, 0,   2133, 1600}, false, 4},
      {2560, 1600,  PIXEL,  {320, 80,  1920, 1440}, true,  1},  // a high-DPI laptop: 3 x
      {3840, 2160,  PIXEL,  {640, 120, 2560, 1920}, true,  1},
      {1000, 500,   PIXEL,  {180, 10,  640,  480},  true,  1},
      {1000, 500,   SMOOTH, {167, 0,   666,  500},  false, 1},
      {639, 480,    SHARP,  {0,   0,   639,  479},  false, 1},  // smaller than the picture
      {639, 480,    PIXEL,  {0,   0,   639,  479},  false, 1},
      {400, 300,    PIXEL,  {0,   0,   400,  300},  false, 1},
      {1279, 959,   PIXEL,  {319, 239, 640,  480},  true,  1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " filter " << c.filter);
    BackBufferPlace place = PlaceBackBuffer(c.w, c.h, c.filter);
    EXPECT_EQ(place.rect.x, c.want.x);
    EXPECT_EQ(place.rect.y, c.want.y);
    EXPECT_EQ(place.rect.w, c.want.w);
    EXPECT_EQ(place.rect.h, c.want.h);
    EXPECT_EQ(place.nearest, c.nearest);
    EXPECT_EQ(place.multiple, c.multiple);
  }
}

TEST(Display, TheWindowScaleFitsTheScreen) {
  struct Case {
    int wanted, usable_w, usable_h, want;
  } cases[] = {
      {1, 1920, 1080, 1}, {2, 1920, 1080, 2}, {3, 1920, 1080, 2}, {4, 3840, 2160, 4},
      {4, 2560, 1440, 3}, {2, 1280, 960, 2},  {2, 1279, 960, 1},  {3, 600, 400, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowScale(c.wanted, c.usable_w, c.usable_h), c.want)
        << c.wanted << " on " << c.usable_w << "x" << c.usable_h;
}

class NoDrawTest : public SdlKitTest {
 protected:
  void SetUp() override {
    nodraw_ = 1;
    SdlKitTest::SetUp();
  }
};

TEST_F(NoDrawTest, DrawingDoesNothingButImagesStillLoad) {
  int image = LoadImage(MakeSolidPng(Path("white.png"), 6, 5, kWhite).c_str());
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(image, &w, &h), 0);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 5);
  DrawImage(0, 0, image, 1);
  DrawBox(0, 0, 10, 10, MakeColor(255, 255, 255), 1);
  FlipScreen();
  EXPECT_TRUE(Near(Pixel(2, 2), {0, 0, 0}));
}
