// The pad through SDL's virtual joysticks: the default layout, the player's
// bindings, extra mappings, a pad SDL has no mapping for, and pads plugged in
// and out during play.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"

enum { PAD_DOWN = 1 << 0, PAD_LEFT = 1 << 1, PAD_RIGHT = 1 << 2, PAD_UP = 1 << 3, PAD_SHOT = 1 << 4,
       PAD_SKIP = 1 << 5, PAD_JUMP = 1 << 6, PAD_SPECIAL = 1 << 7, PAD_PAUSE = 1 << 10 };

// What the game reads with one input of a virtual pad held.
struct Held {
  enum { BUTTON, AXIS, HAT } kind;
  int index, value;
};

class PadTest : public ::testing::Test {
 protected:
  void Start(const KitHostConfig& config) {
    // The window of a dummy display never has the focus, and pads speak only
    // to a focused game unless told otherwise.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    KitConfigure(config);
    ChangeWindowMode(1);
    ASSERT_EQ(KitInit(), 0);
  }
  void TearDown() override {
    for (SDL_Joystick* j : handles_) SDL_JoystickClose(j);
    KitEnd();
  }

  // A virtual pad plugged in during play; returns its device index.
  SDL_Joystick* Plug(SDL_JoystickType type, int axes, int buttons, int hats) {
    int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    handles_.push_back(j);
    PumpMessages();
    return j;
  }
  void Unplug(SDL_Joystick* j) {
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); i++)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    PumpMessages();
  }

  static int Read(SDL_Joystick* j, Held held) {
    Set(j, held, true);
    PumpMessages();
    int mask = ReadPadState(1);
    Set(j, held, false);
    PumpMessages();
    EXPECT_EQ(ReadPadState(1), 0) << "released";
    return mask;
  }

  static void Set(SDL_Joystick* j, Held held, bool on) {
    if (held.kind == Held::BUTTON) SDL_JoystickSetVirtualButton(j, held.index, on ? 1 : 0);
    if (held.kind == Held::AXIS) SDL_JoystickSetVirtualAxis(j, held.index, (Sint16)(on ? held.value : 0));
    if (held.kind == Held::HAT) SDL_JoystickSetVirtualHat(j, held.index, (Uint8)(on ? held.value : 0));
  }

  std::vector<SDL_Joystick*> handles_;
};

static Held Button(int b) { return {Held::BUTTON, b, 1}; }
static Held Axis(int a, int value) { return {Held::AXIS, a, value}; }

// A pad SDL knows: the face buttons by place, Start, the d-pad and the left
// stick past half-way.
TEST_F(PadTest, DefaultLayoutOfAMappedPad) {
  Start(KitHostConfig());
  SDL_Joystick* pad = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  struct {
    Held held;
    int mask;
  } cases[] = {
      {Button(SDL_CONTROLLER_BUTTON_A), PAD_JUMP},
      {Button(SDL_CONTROLLER_BUTTON_X), PAD_SHOT},
      {Button(SDL_CONTROLLER_BUTTON_B), PAD_SPECIAL},
      {Button(SDL_CONTROLLER_BUTTON_Y), PAD_SKIP},
      {Button(SDL_CONTROLLER_BUTTON_START), PAD_PAUSE},
      {Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), PAD_LEFT},
      {Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PAD_RIGHT},
      {Button(SDL_CONTROLLER_BUTTON_DPAD_UP), PAD_UP},
      {Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), PAD_DOWN},
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000), PAD_LEFT},
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), PAD_RIGHT},
      {Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000), PAD_UP},
      {Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), PAD_DOWN},
      {Axis(SDL_CONTROLLER_AXIS_LEFTX, -10000), 0},  // not yet half-way
      {Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 0},
      {Button(SDL_CONTROLLER_BUTTON_BACK), 0},
      {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.held.index << " value " << c.held.value);
    EXPECT_EQ(Read(pad, c.held), c.mask);
  }
}

TEST_F(PadTest, BindingsMoveTheGameKeys) {
  KitHostConfig config;
  config.bindings.pad[RKEY_JUMP][0] = KitPadInputFromName("b");
  config.bindings.pad[RKEY_JUMP][1] = KitPadInputFromName("righttrigger");
  config.bindings.pad[RKEY_SPECIAL][0] = KitPadInputFromName("a");
  config.bindings.pad[RKEY_LEFT][1] = KitPadInputFromName("-rightx");
  Start(config);
  SDL_Joystick* pad = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  EXPECT_EQ(Read(pad, Button(SDL_CONTROLLER_BUTTON_B)), PAD_JUMP);
  EXPECT_EQ(Read(pad, Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)), PAD_JUMP);
  EXPECT_EQ(Read(pad, Button(SDL_CONTROLLER_BUTTON_A)), PAD_SPECIAL);
  EXPECT_EQ(Read(pad, Axis(SDL_CONTROLLER_AXIS_RIGHTX, -30000)), PAD_LEFT);
  EXPECT_EQ(Read(pad, Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)), 0);  // the stick was replaced
  EXPECT_EQ(Read(pad, Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)), PAD_LEFT);
}

// A pad without a mapping is read by the common raw layout: buttons 0..3 as
// the face buttons, the first hat as the d-pad, the first two axes as the
// stick.
TEST_F(PadTest, APadWithoutAMappingStillPlays) {
  Start(KitHostConfig());
  testing::internal::CaptureStderr();
  SDL_Joystick* pad = Plug(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no mapping"), std::string::npos) << said;
  EXPECT_EQ(Read(pad, Button(0)), PAD_JUMP);
  EXPECT_EQ(Read(pad, Button(1)), PAD_SPECIAL);
  EXPECT_EQ(Read(pad, Button(2)), PAD_SHOT);
  EXPECT_EQ(Read(pad, Button(3)), PAD_SKIP);
  EXPECT_EQ(Read(pad, Button(7)), PAD_PAUSE);
  EXPECT_EQ(Read(pad, {Held::HAT, 0, SDL_HAT_LEFT}), PAD_LEFT);
  EXPECT_EQ(Read(pad, {Held::HAT, 0, SDL_HAT_RIGHTDOWN}), PAD_RIGHT | PAD_DOWN);
  EXPECT_EQ(Read(pad, Axis(1, -30000)), PAD_UP);
  EXPECT_EQ(Read(pad, Button(11)), 0);
}

// The first pad plugged in is read; unplugging it hands over to the next,
// and a pad plugged in later is picked up.
TEST_F(PadTest, PadsComeAndGoDuringPlay) {
  Start(KitHostConfig());
  EXPECT_EQ(ReadPadState(1), 0);
  SDL_Joystick* first = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* second = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  EXPECT_EQ(Read(first, Button(SDL_CONTROLLER_BUTTON_A)), PAD_JUMP);
  EXPECT_EQ(Read(second, Button(SDL_CONTROLLER_BUTTON_A)), 0);
  Unplug(first);
  EXPECT_EQ(Read(second, Button(SDL_CONTROLLER_BUTTON_A)), PAD_JUMP);
  Unplug(second);
  EXPECT_EQ(ReadPadState(1), 0);
  SDL_Joystick* third = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  EXPECT_EQ(Read(third, Button(SDL_CONTROLLER_BUTTON_START)), PAD_PAUSE);
}

// Extra mappings, from a file named in the settings or from
// SDL_GAMECONTROLLERCONFIG, reach SDL with the kit. (SDL applies them to real
// devices only: its virtual pads always keep their own.)
TEST_F(PadTest, ExtraMappingsFromAFileOrTheEnvironment) {
  const char* guid = "03000000aa5500006b1d000000000000";
  std::string mapping = std::string(guid) + ",Odd pad,a:b5,x:b4,start:b9,dpleft:h0.8,leftx:a0,lefty:a1,";
  for (bool from_file : {true, false}) {
    SCOPED_TRACE(from_file ? "file" : "environment");
    KitHostConfig config;
    std::string path = testing::TempDir() + "grelvane-mappings.txt";
    if (from_file) {
      std::ofstream(path) << "# my pads\n" << mapping << "platform:Linux,\n";
      config.pad_mappings = path.c_str();
    } else {
      setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    }
    Start(config);
    char* known = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(known, nullptr);
    EXPECT_NE(std::string(known).find("Odd pad,a:b5"), std::string::npos) << known;
    SDL_free(known);
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    KitEnd();
  }
  Start(KitHostConfig());  // for TearDown
}

TEST_F(PadTest, AnUnreadableMappingsFileIsSaidAndIgnored) {
  KitHostConfig config;
  config.pad_mappings = "/nonexistent/mappings.txt";
  testing::internal::CaptureStderr();
  Start(config);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent/mappings.txt"), std::string::npos) << said;
  SDL_Joystick* pad = Plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  EXPECT_EQ(Read(pad, Button(SDL_CONTROLLER_BUTTON_A)), PAD_JUMP);
}
