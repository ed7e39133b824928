// The SDL kit's devices, clock, message boxes and replays in a headless run.
#include "sdl/sdl_test_support.h"

#include <cstdio>
#include <cstring>

#include "kit/common/kit_common.h"

TEST_F(SdlKitTest, HeadlessClockMovesOnlyWhenSleeping) {
  EXPECT_EQ(GetMilliseconds(0), 0);
  SleepMilliseconds(16);
  SleepMilliseconds(0);
  SleepMilliseconds(-5);
  EXPECT_EQ(GetMilliseconds(0), 16);
  SleepMilliseconds(17);
  EXPECT_EQ(GetMilliseconds(0), 33);
}

// In a window the clock is real. A sleep of n ms must end as the millisecond
// clock turns to n more, not n ms after a random fraction of the current
// millisecond, or the frames miss their due times by up to a millisecond
// each. Started at scattered points within a millisecond, such a sleep lasts
// less than n ms of real time whenever the system wakes it promptly; a sleep
// of n full milliseconds from its call never does. Neither may end before
// the clock has moved on by n.
TEST_F(SdlKitTest, ASleepInAWindowEndsAsTheClockTurns) {
  if (!InAWindow()) GTEST_SKIP() << "the headless clock is virtual";
  int early = 0, short_of_n = 0;
  for (int i = 0; i < 40; i++) {
    Uint64 spin_until = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * (uint64_t)(i * 37 % 100) / 100000;
    while (SDL_GetPerformanceCounter() < spin_until) {
    }
    int before = GetMilliseconds(0);
    Uint64 start = SDL_GetPerformanceCounter();
    SleepMilliseconds(4);
    double real_ms = (double)(SDL_GetPerformanceCounter() - start) * 1000 / (double)SDL_GetPerformanceFrequency();
    early += GetMilliseconds(0) < before + 4;
    short_of_n += real_ms < 4.0;
  }
  EXPECT_EQ(early, 0);
  EXPECT_GE(short_of_n, 1);
}

TEST_F(SdlKitTest, HeadlessMessageBoxesAnswerAtOnceAndAreNoted) {
  EXPECT_EQ(ShowMessageBox("マップファイルが開けません", "エラー", MB_OK), ID_OK);
  EXPECT_EQ(ShowMessageBox("フルスクリーンモードで起動しますか？", "スクリーン設定", MB_YESNO | MB_ICONQUESTION), ID_NO);
  ASSERT_EQ(KitFrameMessageCount(KIT_MSG_BOX), 2);
  EXPECT_STREQ(KitFrameMessage(KIT_MSG_BOX, 0), reinterpret_cast<const char*>(u8"マップファイルが開けません"));
}

TEST(KeyCodes, EveryGameKeyHasAnSdlKey) {
  for (int k = 0; k < RKEY_COUNT; k++) {
    int dik = ReplayKeyScanCode(k);
    bool found = false;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; sdl++) found |= DirectInputCode((SDL_Scancode)sdl) == dik;
    EXPECT_TRUE(found) << "replay key " << k << " scan code " << dik;
  }
  // A few from the rest of the keyboard, against DirectInput's numbers.
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_RETURN), 0x1C);
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_SPACE), 0x39);
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_A), 0x1E);
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_F12), 0x58);
  EXPECT_EQ(DirectInputCode(SDL_SCANCODE_RCTRL), 0x9D);
}

// Keys of frame n come from the replay after n presented frames.
TEST_F(SdlKitTest, ReplayGivesTheKeysOfEachFrame) {
  static Replay replay;
  char error[128];
  ASSERT_TRUE(ParseReplay("2 shot,left\n1 pause,pad4\n", &replay, error, sizeof error)) << error;
  KitUseReplay(&replay);
  unsigned char keys[256];
  for (int frame = 0; frame < 4; frame++) {
    SCOPED_TRACE(frame);
    ReadKeyboardState(keys);
    int pad = ReadPadState(1);
    EXPECT_EQ(keys[KEY_Z], frame < 2);
    EXPECT_EQ(keys[KEY_LEFT], frame < 2);
    EXPECT_EQ(keys[KEY_ESCAPE], frame == 2);
    EXPECT_EQ(keys[KEY_X], 0);
    EXPECT_EQ(pad, frame == 2 ? 1 << 4 : 0);
    FlipScreen();
  }
  KitUseReplay(nullptr);
}

// A live run with no key down records one entry covering its frames.
TEST_F(SdlKitTest, RecordingWritesEveryFrameWithItsSeed) {
  std::string path = Path("run.txt");
  KitRecordTo(path.c_str(), 1234);
  unsigned char keys[256];
  for (int frame = 0; frame < 5; frame++) {
    ReadKeyboardState(keys);
    ReadPadState(1);
    FlipScreen();
  }
  FlipScreen();  // a frame that read no input is recorded as well
  KitEnd();
  static Replay replay;
  char error[128];
  ASSERT_TRUE(LoadReplayFile(path.c_str(), &replay, error, sizeof error)) << error;
  EXPECT_EQ(replay.has_seed, 1);
  EXPECT_EQ(replay.seed, 1234u);
  EXPECT_EQ(replay.total_frames, 6);
}

// No display and no terminal to ask on: the start-up question falls back to
// its No (a window), an OK box to OK; both are noted for the trace.
TEST(MessageBoxWithoutDisplay, QuestionAnswersNoAndIsNoted) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
  KitConfigure(KitHostConfig());
  EXPECT_EQ(ShowMessageBox("フルスクリーンモードで起動しますか？", "スクリーン設定", MB_YESNO | MB_ICONQUESTION), ID_NO);
  EXPECT_EQ(ShowMessageBox("read error", "エラー", MB_OK), ID_OK);
  EXPECT_EQ(KitFrameMessageCount(KIT_MSG_BOX), 2);
}

// Two runs in one program: the second starts as a fresh program does,
// whatever the first counted, reported, replayed or drew.
TEST(KitRestart, KitEndLeavesNothingBehind) {
  std::string dir = TestDir();
  KitHostConfig config;
  config.headless = 1;
  config.data_root = dir.c_str();
  std::string long_line(300, 'W');  // too long for the text cache's keys
  static Replay replay;
  char error[128];
  ASSERT_TRUE(ParseReplay("5 left\n", &replay, error, sizeof error)) << error;
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    KitConfigure(config);
    ASSERT_EQ(KitInit(), 0);
    ASSERT_EQ(SetDrawTargetBack(-2), 0);
    if (run == 1) {
      EXPECT_EQ(KitFrameNumber(), 0);
      EXPECT_EQ(KitFrameMessageCount(KIT_MSG_DEBUG), 0);
      EXPECT_EQ(KitFrameMessageCount(KIT_MSG_BOX), 0);
      EXPECT_EQ(DebugLogLineCount(), 0);
      EXPECT_EQ(KitActiveReplay(), nullptr);
      unsigned char keys[256];
      ReadKeyboardState(keys);
      EXPECT_EQ(keys[KEY_LEFT], 0);
    }

    DrawText(0, 100, MakeColor(255, 255, 255), "%s", long_line.c_str());
    uint32_t row[200];
    ASSERT_EQ(ReadBackBuffer(0, 108, 200, 1, row), 0);
    int lit = 0;
    for (uint32_t p : row) lit += RgbOf(p).r > 200;
    EXPECT_GT(lit, 10);

    KitUseReplay(&replay);
    PrintDebug("read error\n");
    ShowMessageBox("read error", "エラー", MB_OK);
    for (int frame = 0; frame < 3; frame++) FlipScreen();
    KitEnd();
  }
}

// F12 writes the picture on the screen into the player's screenshot folder,
// making the folder, never over an earlier picture, and says where.
TEST(PlayerScreenshots, F12SavesThePictureAndSaysWhere) {
  std::string dir = TestDir();
  std::string shots = dir + "/data/grelvane/screenshots";
  KitHostConfig config;
  config.headless = 1;
  config.data_root = dir.c_str();
  config.screenshot_dir = shots.c_str();
  KitConfigure(config);
  ASSERT_EQ(KitInit(), 0);
  ASSERT_EQ(SetDrawTargetBack(-2), 0);
  int image = LoadImage(MakeSolidPng(dir + "/green.png", 640, 480, 0xFF00C000).c_str(), 0);
  DrawImage(0, 0, image, 0);
  FlipScreen();
  auto press = [](SDL_Scancode code, Uint8 repeat) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.repeat = repeat;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
    testing::internal::CaptureStderr();
    PumpMessages();
    return testing::internal::GetCapturedStderr();
  };
  std::string said = press(SDL_SCANCODE_F12, 0);
  std::string said_again = press(SDL_SCANCODE_F12, 0);
  EXPECT_EQ(press(SDL_SCANCODE_F12, 1), "");  // held down: no more pictures
  EXPECT_EQ(press(SDL_SCANCODE_F11, 0), "");
  KitEnd();

  const std::string prefix = "grelvane: screenshot saved to " + shots + "/grelvane-";
  ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
  ASSERT_EQ(said_again.rfind(prefix, 0), 0u) << said_again;
  std::string first = said.substr(said.find(shots), said.size() - said.find(shots) - 1);
  std::string second = said_again.substr(said_again.find(shots), said_again.size() - said_again.find(shots) - 1);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr) << path;
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_TRUE(Near(RgbOf(((uint32_t*)rgb->pixels)[240 * rgb->w + 320]), {0, 192, 0}));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
  }
}
