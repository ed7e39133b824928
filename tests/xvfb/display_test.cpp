// The SDL kit in a real X window (run under xvfb-run on a 1920 x 1080
// screen): the window's size from the scale, the picture laid on a resized
// window as the filter says, read back from the X server itself, and the
// full-screen toggle keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"
#include "sdl/sdl_test_support.h"

// Xlib's macros (None, Bool, Status) would clash with the test framework's
// names, so it comes last.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

Window XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_GetWindowWMInfo(window, &info);
  return info.info.x11.window;
}

// The window as the X server has it: where it is on the screen and its size.
SDL_Rect XGeometry(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, XWindowOf(window), &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, XWindowOf(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// A virtual X server busy closing the last test's window now and then
// refuses the next connection at once; a moment later it takes it.
int StartKit() {
  int started = KitInit();
  for (int tries = 0; started != 0 && tries < 5; tries++) {
    SDL_Delay(200);
    started = KitInit();
  }
  return started;
}

// Lets the X server and SDL catch up with what was asked of them.
void Settle() {
  for (int i = 0; i < 10; i++) {
    PumpMessages();
    XSync(XDisplayOf(screen.window), False);
    SDL_Delay(20);
  }
}

// What the screen shows over the window, row by row, as 0xRRGGBB.
struct Grab {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  Rgb At(int x, int y) const { return RgbOf(pixels[(size_t)y * (size_t)w + (size_t)x]); }
};

Grab GrabWindow() {
  Display* display = XDisplayOf(screen.window);
  XSync(display, False);
  SDL_Rect at = XGeometry(screen.window);
  Grab grab;
  XImage* image = XGetImage(display, DefaultRootWindow(display), at.x, at.y, (unsigned)at.w, (unsigned)at.h,
                            AllPlanes, ZPixmap);
  if (!image) return grab;
  grab.w = at.w;
  grab.h = at.h;
  for (int y = 0; y < at.h; y++)
    for (int x = 0; x < at.w; x++) grab.pixels.push_back((uint32_t)XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return grab;
}

class WindowTest : public ::testing::Test {
 protected:
  void Open(int scale, int filter) {
    dir_ = TestDir();
    KitHostConfig config;
    config.data_root = dir_.c_str();
    config.scale = scale;
    config.filter = filter;
    KitConfigure(config);
    ChangeWindowMode(1);
    ASSERT_EQ(StartKit(), 0);
    ASSERT_NE(screen.window, nullptr);
    ASSERT_NE(XDisplayOf(screen.window), nullptr) << "not an X11 window";
    ASSERT_EQ(SetDrawTargetBack(-2), 0);
    Settle();
  }
  void TearDown() override {
    KitEnd();
    ChangeWindowMode(0);
  }
  std::string dir_;
};

TEST_F(WindowTest, TheScaleSetsTheWindowSizeAsFarAsTheScreenAllows) {
  struct Case {
    int scale, w, h;
  } cases[] = {{1, 640, 480}, {2, 1280, 960}, {3, 1280, 960}, {4, 1280, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Open(c.scale, KIT_FILTER_SHARP);
    SDL_Rect x = XGeometry(screen.window);
    EXPECT_EQ(x.w, c.w);
    EXPECT_EQ(x.h, c.h);
    int w = 0, h = 0;
    SDL_GetWindowSize(screen.window, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    KitEnd();
  }
}

// A picture, white on the left half and red on the right, with a one-pixel
// black line at x = 100, shown in a window the player made 1400 x 1000.
class ResizedWindowTest : public WindowTest {
 protected:
  Grab Show(int filter) {
    Open(1, filter);
    int image = LoadImage(MakePng(dir_ + "/halves.png", 640, 480, [](int x, int) -> uint32_t {
                            if (x == 100) return 0xFF000000;
                            return x < 320 ? 0xFFFFFFFF : 0xFFFF0000;
                          }).c_str(),
                          0);
    EXPECT_GT(image, 0);
    SDL_SetWindowSize(screen.window, 1400, 1000);
    SDL_SetWindowPosition(screen.window, 100, 40);
    Settle();
    SDL_Rect x = XGeometry(screen.window);
    EXPECT_EQ(x.w, 1400);
    EXPECT_EQ(x.h, 1000);
    // A few frames, as the game would run: the GL drawable may catch up with
    // the new size only at the next buffer swap.
    for (int frame = 0; frame < 3; frame++) {
      PumpMessages();
      ClearScreen();
      DrawImage(0, 0, image, 0);
      FlipScreen();
      SDL_Delay(20);
    }
    return GrabWindow();
  }
};

const Rgb kBlack = {0, 0, 0}, kWhite = {255, 255, 255}, kRed = {255, 0, 0};

// The picture filling the height at its aspect: 1333 x 1000 at x = 33, bars
// left and right.
void ExpectFillsTheHeight(const Grab& g) {
  ASSERT_EQ(g.w, 1400);
  EXPECT_TRUE(Near(g.At(31, 500), kBlack));
  EXPECT_TRUE(Near(g.At(36, 0), kWhite));
  EXPECT_TRUE(Near(g.At(36, 999), kWhite));
  EXPECT_TRUE(Near(g.At(1363, 500), kRed));
  EXPECT_TRUE(Near(g.At(1368, 500), kBlack));
}

// Pixel: twice the picture (1280 x 960) centred at (60, 20), every source
// pixel two by two screen pixels, black bars all round.
TEST_F(ResizedWindowTest, PixelShowsAWholeMultipleWithCrispPixels) {
  Grab g = Show(KIT_FILTER_PIXEL);
  ASSERT_EQ(g.w, 1400);

  for (int y : {0, 19, 980, 999}) EXPECT_TRUE(Near(g.At(700, y), kBlack)) << "bar row " << y;
  for (int x : {0, 59, 1340, 1399}) EXPECT_TRUE(Near(g.At(x, 500), kBlack)) << "bar column " << x;
  EXPECT_TRUE(Near(g.At(60, 20), kWhite));
  EXPECT_TRUE(Near(g.At(1339, 979), kRed));
  // The line: exactly screen columns 260 and 261, with no shading beside it.
  for (int y : {20, 500, 979}) {
    EXPECT_TRUE(Near(g.At(259, y), kWhite, 0));
    EXPECT_TRUE(Near(g.At(260, y), kBlack, 0));
    EXPECT_TRUE(Near(g.At(261, y), kBlack, 0));
    EXPECT_TRUE(Near(g.At(262, y), kWhite, 0));
  }
  // The border between the halves: source column 320 starts at 60 + 640.
  EXPECT_TRUE(Near(g.At(699, 500), kWhite, 0));
  EXPECT_TRUE(Near(g.At(700, 500), kRed, 0));
}

// Smooth: the picture fills the height (1333 x 1000 at x = 33), filtered, so
// the thin line is spread over shades of grey.
TEST_F(ResizedWindowTest, SmoothFillsTheWindowAtTheAspect) {
  Grab g = Show(KIT_FILTER_SMOOTH);
  ExpectFillsTheHeight(g);
  if (HasFatalFailure()) return;
  int greys = 0, darkest = 255;
  for (int x = 230; x < 256; x++) {
    Rgb p = g.At(x, 500);
    if (p.r > 20 && p.r < 235) greys++;
    darkest = std::min(darkest, p.r);
  }
  EXPECT_GE(greys, 1) << "no shading: not filtered";
  EXPECT_LT(darkest, 128) << "the line is lost";
}

// The thin line's columns across row 500 of the window: how dark it gets and
// how many shades of grey spread it.
struct LineProfile {
  int darkest = 255, greys = 0;
};
LineProfile ProfileOfTheLine(const Grab& g) {
  LineProfile p;
  for (int x = 230; x < 256; x++) {
    Rgb c = g.At(x, 500);
    if (c.r > 20 && c.r < 235) p.greys++;
    p.darkest = std::min(p.darkest, c.r);
  }
  return p;
}

// Sharp: the picture fills the height as smooth does (1333 x 1000 at x = 33),
// but from three times the picture with crisp pixels, so the thin line keeps
// a black core and fewer greys than smooth gives it.
TEST_F(ResizedWindowTest, SharpFillsTheWindowAndStaysCrisperThanSmooth) {
  Grab sharp = Show(KIT_FILTER_SHARP);
  ExpectFillsTheHeight(sharp);
  if (HasFatalFailure()) return;
  KitEnd();
  Grab smooth = Show(KIT_FILTER_SMOOTH);
  LineProfile s = ProfileOfTheLine(sharp), m = ProfileOfTheLine(smooth);
  EXPECT_LT(s.darkest, 20) << "sharp loses the line's core";
  EXPECT_LT(s.darkest, m.darkest);
  EXPECT_LE(s.greys, m.greys);
}

// Full screen on the screen the test runs on (under a window manager): the
// picture is as high as the screen, 4:3, centred, and sharp.
TEST_F(WindowTest, FullScreenFillsTheScreensHeight) {
  dir_ = TestDir();
  KitHostConfig config;
  config.data_root = dir_.c_str();
  KitConfigure(config);
  ChangeWindowMode(0);
  ASSERT_EQ(StartKit(), 0);
  ASSERT_EQ(SetDrawTargetBack(-2), 0);
  Display* display = XDisplayOf(screen.window);
  ASSERT_NE(display, nullptr);
  int screen_w = DisplayWidth(display, DefaultScreen(display)), screen_h = DisplayHeight(display, DefaultScreen(display));
  struct Case {
    int screen_w, screen_h;
    SDL_Rect picture;
  } cases[] = {{1366, 768, {171, 0, 1024, 768}}, {1920, 1080, {240, 0, 1440, 1080}}};
  const Case* c = nullptr;
  for (const Case& k : cases)
    if (k.screen_w == screen_w && k.screen_h == screen_h) c = &k;
  if (!c) GTEST_SKIP() << "not a screen of the table: " << screen_w << "x" << screen_h;
  int image = LoadImage(MakePng(dir_ + "/halves.png", 640, 480, [](int x, int) -> uint32_t {
                          if (x == 100) return 0xFF000000;
                          return x < 320 ? 0xFFFFFFFF : 0xFFFF0000;
                        }).c_str(),
                        0);
  // The window manager takes a moment to give the window the whole screen.
  SDL_Rect at = {};
  for (int tries = 0; tries < 100 && (at.w != screen_w || at.h != screen_h); tries++) {
    PumpMessages();
    ClearScreen();
    DrawImage(0, 0, image, 0);
    FlipScreen();
    Settle();
    at = XGeometry(screen.window);
  }
  ASSERT_EQ(at.w, screen_w);
  ASSERT_EQ(at.h, screen_h);
  Grab g = GrabWindow();
  // The picture's edges: across the middle row, then down a white column.
  int left = g.w, right = -1, top = g.h, bottom = -1;
  for (int x = 0; x < g.w; x++)
    if (!Near(g.At(x, g.h / 2), kBlack, 40)) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, left);
  for (int y = 0; y < g.h; y++)
    if (!Near(g.At(left + 8, y), kBlack, 40)) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR(left, c->picture.x, 1);
  EXPECT_NEAR(right - left + 1, c->picture.w, 2);
  EXPECT_EQ(top, c->picture.y);
  EXPECT_EQ(bottom - top + 1, c->picture.h);
  // Source column 100 keeps a black core, one screen column at least.
  int core = 0;
  for (int x = left; x < left + c->picture.w / 4; x++) core += Near(g.At(x, c->picture.h / 2), kBlack, 20);
  EXPECT_GE(core, 1);
}

void PressKey(SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
  SDL_Event event = {};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(screen.window);
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
  PumpMessages();
}

bool FullScreen() {
  return (SDL_GetWindowFlags(screen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// F11 and Alt+Enter switch in and out of borderless full screen whenever
// they are pressed; Enter alone, or a key held down and repeating, does not.
TEST_F(WindowTest, F11AndAltEnterToggleFullScreen) {
  Open(1, KIT_FILTER_SHARP);
  ASSERT_FALSE(FullScreen());
  struct Step {
    SDL_Scancode code;
    Uint16 mod;
    Uint8 repeat;
    bool full_after;
  } steps[] = {
      {SDL_SCANCODE_F11, KMOD_NONE, 0, true},      {SDL_SCANCODE_F11, KMOD_NONE, 1, true},
      {SDL_SCANCODE_F11, KMOD_NONE, 0, false},     {SDL_SCANCODE_RETURN, KMOD_NONE, 0, false},
      {SDL_SCANCODE_RETURN, KMOD_LALT, 0, true},   {SDL_SCANCODE_RETURN, KMOD_RALT, 0, false},
      {SDL_SCANCODE_KP_ENTER, KMOD_LALT, 0, true}, {SDL_SCANCODE_Z, KMOD_LALT, 0, true},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, 0, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    PressKey(s.code, s.mod, s.repeat);
    Settle();
    EXPECT_EQ(FullScreen(), s.full_after);
  }
  // Drawing goes on through the switches.
  ClearScreen();
  EXPECT_EQ(FlipScreen(), 0);
}

// The scale changed while the game runs: the window takes the new size at
// once, as far as the screen allows.
TEST_F(WindowTest, TheScaleChangesTheWindowAtOnce) {
  Open(1, KIT_FILTER_SHARP);
  for (int scale : {2, 1, 4}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(SetWindowScale(scale), 0);
    Settle();
    SDL_Rect x = XGeometry(screen.window);
    EXPECT_EQ(x.w, scale == 1 ? 640 : 1280);
    EXPECT_EQ(x.h, scale == 1 ? 480 : 960);
  }
  EXPECT_EQ(SetWindowScale(5), -1);
}

// Started full screen, a toggle gives the window of the scale's size.
TEST_F(WindowTest, AFullScreenStartTogglesToTheScaledWindow) {
  dir_ = TestDir();
  KitHostConfig config;
  config.data_root = dir_.c_str();
  config.scale = 2;
  KitConfigure(config);
  ChangeWindowMode(0);
  ASSERT_EQ(StartKit(), 0);
  Settle();
  EXPECT_TRUE(FullScreen());
  PressKey(SDL_SCANCODE_F11, KMOD_NONE);
  Settle();
  EXPECT_FALSE(FullScreen());
  SDL_Rect x = XGeometry(screen.window);
  EXPECT_EQ(x.w, 1280);
  EXPECT_EQ(x.h, 960);
}

}  // namespace
