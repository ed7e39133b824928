// Rebinding by pressing, in the real program: the game runs in a window on a
// virtual X screen under a window manager, and the test presses real keys
// through the X server's test extension, as a player's keyboard would. The
// options screen binds J to jump in place of X; in play J jumps and X does
// not, and the settings file says so afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Xlib's macros (None, Bool, Status) would clash with the test framework's
// names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

std::string ReadAll(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// A window may go between finding it and asking about it (the game's start
// may make one before its own): such a request simply fails.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The shown window titled `name`, under whatever frames the window manager
// put around it.
Window FindWindow(Display* display, Window under, const char* name) {
  char* title = nullptr;
  if (XFetchName(display, under, &title) && title) {
    bool found = std::string(title) == name;
    XFree(title);
    XWindowAttributes attributes;
    if (found && XGetWindowAttributes(display, under, &attributes) && attributes.map_state == IsViewable)
      return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; i++) found = FindWindow(display, children[i], name);
  if (children) XFree(children);
  return found;
}

class Keyboard {
 public:
  explicit Keyboard(Display* display) : display_(display) {}
  void Hold(KeySym key, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
    XFlush(display_);
  }
  // Down for a tenth of a second: several frames of the game see it held.
  void Tap(KeySym key, int times = 1) {
    for (int i = 0; i < times; i++) {
      Hold(key, true);
      usleep(100000);
      Hold(key, false);
      usleep(100000);
    }
  }

 private:
  Display* display_;
};

// The frames of a recording during which jump was held, as stretches
// (first frame, frames).
std::vector<std::pair<long long, long long>> JumpStretches(const std::string& replay) {
  std::vector<std::pair<long long, long long>> stretches;
  std::istringstream lines(replay);
  std::string line;
  long long frame = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("seed", 0) == 0) continue;
    std::istringstream entry(line);
    long long count = 0;
    std::string keys;
    entry >> count >> keys;
    bool jump = ("," + keys + ",").find(",jump,") != std::string::npos;
    if (jump && !stretches.empty() && stretches.back().first + stretches.back().second == frame)
      stretches.back().second += count;
    else if (jump)
      stretches.push_back({frame, count});
    frame += count;
  }
  return stretches;
}

// The phase of the last whole line of the trace written so far (the game
// writes a line a frame; the file fills as the game goes), -1 for none yet.
int PhaseNow(const std::string& trace_path) {
  std::string trace = ReadAll(trace_path);
  size_t end = trace.rfind('\n');
  if (end == std::string::npos) return -1;
  size_t start = trace.rfind('\n', end - 1);
  std::string line = trace.substr(start == std::string::npos ? 0 : start + 1, end);
  size_t at = line.find("\"func_state\":");
  return at == std::string::npos ? -1 : atoi(line.c_str() + at + 13);
}

// The player's vertical speed in each frame of the trace.
std::vector<double> VerticalSpeeds(const std::string& trace) {
  std::vector<double> speeds;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    size_t player = line.find("\"player\":{");
    size_t vy = line.find("\"vy\":", player);
    speeds.push_back(player == std::string::npos || vy == std::string::npos ? 0 : atof(line.c_str() + vy + 5));
  }
  return speeds;
}

TEST(RebindingInTheProgram, TheNewKeyJumpsAndTheOldOneNoLonger) {
  char dir_template[] = "/tmp/grelvane-rebind-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  mkdir((dir + "/config").c_str(), 0755);
  mkdir((dir + "/config/grelvane").c_str(), 0755);
  std::ofstream(dir + "/config/grelvane/settings.ini") << "# mine\n[display]\nmode = window\n";

  pid_t game = fork();
  if (game == 0) {
    chdir(dir.c_str());
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    std::string data = std::string(FIXTURE_DIR) + "/play";
    execl(GRELVANE_BIN, GRELVANE_BIN, "--data", data.c_str(), "--seed", "1", "--trace", "trace.jsonl", "--record",
          "run.replay", (char*)nullptr);
    _exit(127);
  }
  // A virtual X server busy with the game's window may refuse a moment.
  Display* display = XOpenDisplay(nullptr);
  for (int i = 0; i < 20 && !display; i++) usleep(100000), display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetErrorHandler(IgnoreXErrors);
  Window window = 0;
  for (int i = 0; i < 200 && !window; i++) {
    window = FindWindow(display, DefaultRootWindow(display), "Grelvane");
    if (!window) usleep(50000);
  }
  ASSERT_NE(window, 0u) << "no game window";
  usleep(500000);
  // The window manager may still be settling the new window: the focus is
  // given again whenever the game seems not to hear the keys.
  auto focus = [&]() {
    Window shown = FindWindow(display, DefaultRootWindow(display), "Grelvane");
    if (shown) XSetInputFocus(display, shown, RevertToParent, CurrentTime);
    XSync(display, False);
  };
  focus();
  Keyboard keys(display);

  const std::string trace = dir + "/trace.jsonl";
  // Taps `key` until the game is in `phase`. The trace reaches the file some
  // frames late (it is written a buffer at a time), so after each tap the
  // game is given time to show where it is before the next: a tap too many
  // at the title would start a game.
  auto tap_until = [&](KeySym key, int phase) {
    for (int i = 0; i < 30; i++) {
      if (PhaseNow(trace) == phase) return true;
      if (i % 5 == 4) focus();
      keys.Tap(key);
      for (int wait = 0; wait < 15 && PhaseNow(trace) != phase; wait++) usleep(100000);
    }
    return PhaseNow(trace) == phase;
  };
  ASSERT_TRUE(tap_until(XK_z, 10)) << "not at the title, in phase " << PhaseNow(trace);
  usleep(300000);
  keys.Tap(XK_F1);
  keys.Tap(XK_Down, 12);  // "keyboard controls"
  keys.Tap(XK_Return);
  keys.Tap(XK_Down, 4);  // "jump"
  keys.Tap(XK_Return);
  keys.Tap(XK_j);
  keys.Tap(XK_Escape, 2);  // back to the main page, and out
  usleep(300000);
  // Start, and the one-line opening conversation.
  ASSERT_TRUE(tap_until(XK_z, 30)) << "not in play, in phase " << PhaseNow(trace);
  usleep(500000);
  // X held (jump's old key), then J (its new one).
  keys.Hold(XK_x, true);
  usleep(600000);
  keys.Hold(XK_x, false);
  usleep(600000);
  keys.Hold(XK_j, true);
  usleep(600000);
  keys.Hold(XK_j, false);
  usleep(800000);
  // Quit from the pause menu, so the trace and the recording are written.
  ASSERT_TRUE(tap_until(XK_Escape, 300)) << "not paused, in phase " << PhaseNow(trace);
  keys.Tap(XK_Down, 2);
  keys.Tap(XK_z);
  int status = -1;
  for (int i = 0; i < 100 && waitpid(game, &status, WNOHANG) == 0; i++) usleep(100000);
  if (waitpid(game, &status, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    FAIL() << "the game did not quit from its pause menu";
  }
  XCloseDisplay(display);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::string settings = ReadAll(dir + "/config/grelvane/settings.ini");
  EXPECT_EQ(settings, "# mine\n[display]\nmode = window\n\n[keys]\njump = J\n");
  // The game's keys as recorded: jump held once, while J was; X gave none.
  std::string replay = ReadAll(dir + "/run.replay");
  std::vector<std::pair<long long, long long>> jumps = JumpStretches(replay);
  ASSERT_EQ(jumps.size(), 1u) << replay;
  EXPECT_GT(jumps[0].second, 10) << "J held for 0.6 s";
  // And the player jumped then, and not before.
  std::vector<double> vy = VerticalSpeeds(ReadAll(dir + "/trace.jsonl"));
  ASSERT_GT((long long)vy.size(), jumps[0].first + 5);
  bool rose_before = false, rose_then = false;
  for (long long f = 0; f < (long long)vy.size(); f++) {
    if (vy[(size_t)f] >= 0) continue;
    if (f < jumps[0].first) rose_before = true;
    else if (f <= jumps[0].first + 3) rose_then = true;
  }
  EXPECT_FALSE(rose_before) << "the player rose before J was held";
  EXPECT_TRUE(rose_then) << "J did not make the player jump";
}

}  // namespace
