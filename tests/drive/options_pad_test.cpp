// A player with only a pad: the real game over the SDL kit with one of SDL's
// virtual pads plugged in, the options screen opened with Back, a button
// rebound by pressing it, and the new binding at work in the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/input.h"
#include "core/settings.h"
#include "app/program.h"
#include "drive/drive.h"
#include "kit/kit.h"
#include "scene/options_screen.h"

namespace {

class OptionsWithAPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window of a dummy display never has the focus; pads speak to it anyway.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    path_ = testing::TempDir() + "grelvane-pad-options-" + std::to_string(getpid()) + "/settings.ini";
    unlink(path_.c_str());
    DriveOptions options;
    options.data_root = DATA_DIR;
    options.headless = 0;
    ASSERT_EQ(DriveStart(options), 0);
    SetUpOptionsScreen(DefaultSettings(), path_.c_str());
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    DriveEnd();
  }
  void Plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr);
    DriveFrame();
    ASSERT_EQ(PadConnected(), 1);
  }
  void Hold(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0); }
  // Pressed for one pass of the loop and let go for the next.
  void Tap(SDL_GameControllerButton button, int times = 1) {
    for (int i = 0; i < times; i++) {
      Hold(button, true);
      DriveFrame();
      Hold(button, false);
      DriveFrame();
    }
  }
  std::string path_;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(OptionsWithAPad, BackOpensItAndAButtonIsReboundByPressingIt) {
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, KeyBit(RKEY_SHOT), 1200));
  DriveUseDevices();
  Plug();
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  ASSERT_TRUE(OptionsScreenIsOpen());
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13);  // to "pad controls"
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(ViewOptionsScreen().page, PAGE_PAD);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 4);  // to "jump"
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(ViewOptionsScreen().waiting, 1);
  Tap(SDL_CONTROLLER_BUTTON_Y);  // skip's only button: skip gets the one jump gives up
  EXPECT_EQ(ViewOptionsScreen().now->bindings.pad[RKEY_JUMP][0], KitPadInputFromName("y"));
  EXPECT_EQ(ViewOptionsScreen().now->bindings.pad[RKEY_SKIP][0], KitPadInputFromName("a"));
  Tap(SDL_CONTROLLER_BUTTON_B, 2);
  EXPECT_FALSE(OptionsScreenIsOpen());
  EXPECT_EQ(func_state, STATE_TITLE_10);

  std::stringstream written;
  written << std::ifstream(path_).rdbuf();
  EXPECT_EQ(written.str(), "[pad]\nskip = a\njump = y\n");

  // In the game the new button jumps and the old one skips.
  Hold(SDL_CONTROLLER_BUTTON_Y, true);
  DriveFrame();
  EXPECT_GT(CheckStatePad(btn_jump), 0);
  EXPECT_EQ(CheckStatePad(btn_skip), 0);
  Hold(SDL_CONTROLLER_BUTTON_Y, false);
  Hold(SDL_CONTROLLER_BUTTON_A, true);
  DriveFrame();
  EXPECT_EQ(CheckStatePad(btn_jump), 0);
  EXPECT_GT(CheckStatePad(btn_skip), 0);
  Hold(SDL_CONTROLLER_BUTTON_A, false);
}

// A language chosen on the screen during a recorded run goes into the
// recording as a change before the keys of the frame after the screen; the
// screen's own still frames are no frames of the recording.
TEST(OptionsInARecording, ALanguageChosenOnTheScreenIsRecordedAtItsFrame) {
  std::string path = testing::TempDir() + "grelvane-options-recording-" + std::to_string(getpid()) + ".replay";
  DriveOptions options;
  options.data_root = DATA_DIR;
  ASSERT_EQ(DriveStart(options), 0);
  SetUpOptionsScreen(DefaultSettings(), "");
  ASSERT_TRUE(DriveTapUntilState(STATE_TITLE_10, KeyBit(RKEY_SHOT), 1200));
  DriveUseDevices();
  StartRecording(path.c_str(), 1);
  auto press = [](SDL_Scancode key) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
    DriveFrame();
  };
  DriveFrame();
  DriveFrame();
  press(SDL_SCANCODE_F1);
  press(SDL_SCANCODE_RIGHT);
  ASSERT_TRUE(OptionsScreenIsOpen());
  press(SDL_SCANCODE_ESCAPE);  // left: the game's third frame runs in this pass
  EXPECT_FALSE(OptionsScreenIsOpen());
  DriveFrame();
  DriveEnd();
  std::stringstream replay;
  replay << std::ifstream(path).rdbuf();
  EXPECT_NE(replay.str().find("\nlang ja\n"), std::string::npos) << replay.str();
  // Two frames, the change, the frame of the leaving pass and one more.
  EXPECT_NE(replay.str().find("\n2 -\nat 2 lang en\n2 -\n"), std::string::npos) << replay.str();
  unlink(path.c_str());
}

}  // namespace
