// The window closed in every kind of moment, and the devices a player may
// lack or pull out. Each case runs as a program of its own (a child
// process), so its exit status and, in the sanitizer build, the leak check
// at its end speak for it.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/main_loop.h"
#include "core/input.h"
#include "drive/drive.h"
#include "kit/replay.h"
#include "player/player.h"

namespace {

const uint16_t kRight = 1 << RKEY_RIGHT, kShot = 1 << RKEY_SHOT, kPause = 1 << RKEY_PAUSE;

// Runs `body` in a child process; its exit status (0 when it ran through).
// The child reports a failed step with exit status 3 and a line on stderr.
int InChild(const std::function<void()>& body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    body();
    exit(0);  // through the sanitizer build's leak check
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define CHILD_CHECK(condition)                                                            \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      fprintf(stderr, "%s:%d: %s failed (func_state %d)\n", __FILE__, __LINE__, #condition, \
              func_state);                                                                \
      _exit(3);                                                                           \
    }                                                                                     \
  } while (0)

// Headless without drawing: pictures and sounds load all the same, so every
// one of them is there to let go of.
void StartHeadless() {
  DriveOptions options;
  options.data_root = DATA_DIR;
  options.draw = 0;
  CHILD_CHECK(DriveStart(options) == 0);
}

// The game brought to a moment, as a player (or a shortcut the game itself
// takes) would bring it there.
struct Moment {
  const char* name;
  FuncState state;
  void (*reach)();
};

void ToTitle() { CHILD_CHECK(DriveTapUntilState(STATE_TITLE_10, kShot, 1000)); }

void ToConversation() {
  ToTitle();
  CHILD_CHECK(DriveTapUntilState(STATE_LOAD_STAGE_11, kShot, 100));
  CHILD_CHECK(DriveUntilState(STATE_OPENING_CONVERSATION_20, 0, 100));
  for (int f = 0; f < 30; f++) {
    DriveHold(0);
    CHILD_CHECK(!DriveFrame());
  }
}

void ToPlay() {
  ToTitle();
  CHILD_CHECK(DriveTapUntilState(STATE_PLAY_30, kShot, 3000));
  for (int f = 0; f < 100; f++) {
    DriveHold(f % 3 ? kRight : kRight | kShot);
    CHILD_CHECK(!DriveFrame());
  }
}

void ToPauseMenu() {
  ToPlay();
  DriveHold(kPause);
  CHILD_CHECK(!DriveFrame());
  CHILD_CHECK(DriveUntilState(STATE_PAUSED_PLAY_300, 0, 2));
  DriveHold(0);
  CHILD_CHECK(!DriveFrame());
}

void ToBossFight() {
  ToPlay();
  CHILD_CHECK(DriveToBossFight(4000));
  for (int f = 0; f < 60; f++) {
    DriveHold(f % 2 ? kShot : 0);
    CHILD_CHECK(!DriveFrame());
  }
}

void ToGameOver() {
  ToPlay();
  player.lives = 0;
  player.hp = -1;
  CHILD_CHECK(DriveUntilState(STATE_GAME_OVER_PICTURE_101, 0, 400));
  for (int f = 0; f < 30; f++) {
    DriveHold(0);
    CHILD_CHECK(!DriveFrame());
  }
}

void ToEnding() {
  ToTitle();
  stage_index = 3;
  func_state = STATE_NEXT_STAGE_62;  // the last stage cleared
  CHILD_CHECK(DriveUntilState(STATE_ENDING_PART1_80, 0, 10));
  for (int f = 0; f < 30; f++) {
    DriveHold(0);
    CHILD_CHECK(!DriveFrame());
  }
}

void ToEndPicture() {
  ToEnding();
  CHILD_CHECK(DriveTapUntilState(STATE_END_PICTURE_90, kShot, 6000));
}

const Moment kMoments[] = {
    {"title", STATE_TITLE_10, ToTitle},
    {"conversation", STATE_OPENING_CONVERSATION_20, ToConversation},
    {"play", STATE_PLAY_30, ToPlay},
    {"boss fight", STATE_BOSS_FIGHT_50, ToBossFight},
    {"pause menu", STATE_PAUSED_PLAY_300, ToPauseMenu},
    {"game over", STATE_GAME_OVER_PICTURE_101, ToGameOver},
    {"ending", STATE_ENDING_PART1_80, ToEnding},
    {"end picture", STATE_END_PICTURE_90, ToEndPicture},
};

// Closing the window: the next pass of the loop ends the program, before any
// more of the game runs, and the kit lets go of everything.
void CloseAndEnd(FuncState state) {
  CHILD_CHECK(func_state == state);
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  CHILD_CHECK(SDL_PushEvent(&quit) == 1);
  int states_before = func_state;
  CHILD_CHECK(DriveFrame() == 1);
  CHILD_CHECK(func_state == states_before);
  DriveEnd();
  CHILD_CHECK(SDL_WasInit(0) == 0);
}

TEST(WindowClosed, InEveryKindOfMomentTheProgramEndsWithinAFrame) {
  for (const Moment& m : kMoments) {
    int status = InChild([&m] {
      StartHeadless();
      m.reach();
      CloseAndEnd(m.state);
    });
    EXPECT_EQ(status, 0) << "closing in the " << m.name;
  }
}

// The last whole line of a file that is being written ("" for none).
std::string LastLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0) return "";
  std::streamoff from = size > 65536 ? size - 65536 : 0;
  std::string tail((size_t)(size - from), '\0');
  in.seekg(from);
  in.read(&tail[0], (std::streamsize)tail.size());
  size_t end = tail.rfind('\n');
  if (end == std::string::npos) return "";
  size_t start = tail.rfind('\n', end ? end - 1 : 0);
  start = start == std::string::npos || end == 0 ? 0 : start + 1;
  return tail.substr(start, end - start);
}

bool LineInState(const std::string& line, FuncState state) {
  return line.find("\"func_state\":" + std::to_string((int)state) + ",") != std::string::npos;
}

// The real program in a window (SDL's dummy driver, frames at the real
// clock), told to close the way a desktop closes a window (SDL turns SIGTERM
// into the quit event) once the trace shows it in a menu that waits: it ends
// with status 0 where it stands.
TEST(WindowClosed, TheRealProgramEndsWithStatusZero) {
  struct Case {
    const char* name;
    std::string replay;
    FuncState state;
  };
  // The splash confirmed; then the title's first item chosen, the opening
  // conversation tapped through, and the pause key.
  std::string to_pause = "seed 1\n1 -\n1 shot\n";
  for (int i = 0; i < 150; i++) to_pause += "1 -\n1 shot\n";
  to_pause += "5 -\n1 pause\n";
  const Case cases[] = {
      {"title", "seed 1\n1 -\n1 shot\n", STATE_TITLE_10},
      {"pause menu", to_pause, STATE_PAUSED_PLAY_300},
  };
  for (const Case& c : cases) {
    char dir_template[] = "/tmp/grelvane-close-XXXXXX";
    std::string dir = mkdtemp(dir_template);
    std::ofstream(dir + "/keys.replay") << c.replay;
    std::string trace = dir + "/trace.jsonl";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      if (!freopen("stderr.txt", "w", stderr)) _exit(127);
      // Bounded, so that a program that does not close ends all the same.
      execl(GRELVANE_BIN, GRELVANE_BIN, "--window", "--data", DATA_DIR, "--replay", "keys.replay",
            "--frames", "3600", "--trace", trace.c_str(), (char*)nullptr);
      _exit(127);
    }
    bool there = false;
    for (int tries = 0; tries < 400 && !there; tries++) {
      usleep(50 * 1000);
      there = LineInState(LastLine(trace), c.state);
    }
    EXPECT_TRUE(there) << c.name << " never reached: " << LastLine(trace).substr(0, 120);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << c.name << ": ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    std::string last = LastLine(trace);
    EXPECT_TRUE(LineInState(last, c.state)) << c.name << ": the last frame was " << last.substr(0, 120);
    EXPECT_LT(last.find("\"frame\":"), last.size());
    for (const char* file : {"/keys.replay", "/trace.jsonl", "/stderr.txt", "/txt.txt"})
      remove((dir + file).c_str());
    rmdir(dir.c_str());
  }
}

// ---- devices --------------------------------------------------------------------------

// A window on SDL's dummy video driver with real devices: the sound device
// as the environment gives it, pads as they come and go. The frames are
// paced in real time here, so these runs stay short.
void StartWindowed() {
  DriveOptions options;
  options.data_root = DATA_DIR;
  options.headless = 0;
  CHILD_CHECK(DriveStart(options) == 0);
}

void PlayFrames(int frames) {
  for (int f = 0; f < frames; f++) {
    DriveHold(f % 3 ? kRight : kRight | kShot);
    CHILD_CHECK(!DriveFrame());
  }
}

TEST(Devices, NoAudioDeviceNorPadTheGamePlaysSilentlyOnTheKeys) {
  int status = InChild([] {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    StartWindowed();
    CHILD_CHECK(SDL_NumJoysticks() == 0);
    CHILD_CHECK(DriveTapUntilState(STATE_PLAY_30, kShot, 600));
    PlayFrames(60);
    DriveEnd();
  });
  EXPECT_EQ(status, 0);
}

// A virtual pad with every button and axis of a game controller, by a
// vendor no mapping names, so SDL maps it by its own layout.
int AttachPad() {
  SDL_VirtualJoystickDesc desc = {};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x1209;
  desc.product_id = 0x0001;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "test pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

// A pad plugged in mid-game is read; pulled out while a button is down, the
// game goes on and the button counts as let go; plugged in again, it is read
// again.
TEST(Devices, APadPluggedInAndPulledOutMidGame) {
  int status = InChild([] {
    // The dummy window never has the focus that SDL otherwise asks of pad input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    StartWindowed();
    CHILD_CHECK(DriveTapUntilState(STATE_PLAY_30, kShot, 600));
    DriveUseDevices();
    for (int round = 0; round < 2; round++) {
      int device = AttachPad();
      CHILD_CHECK(device >= 0);
      SDL_Joystick* stick = SDL_JoystickOpen(device);
      CHILD_CHECK(stick != nullptr);
      PlayFrames(2);  // the kit takes the pad when told it came
      CHILD_CHECK(pad_count[btn_shot] == 0);
      // The left face button shoots.
      CHILD_CHECK(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1) == 0);
      PlayFrames(3);
      CHILD_CHECK(pad_count[btn_shot] == 3);
      SDL_JoystickClose(stick);
      CHILD_CHECK(SDL_JoystickDetachVirtual(device) == 0);
      PlayFrames(1);
      CHILD_CHECK(pad_count[btn_shot] == 0);
      PlayFrames(30);
      CHILD_CHECK(func_state == STATE_PLAY_30);
    }
    DriveEnd();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
