// Every data file of the shipped tree taken away in turn, cut short, and
// replaced by garbage: the real game (headless over the SDL kit) runs
// through the frames that read the file and on past them without a crash,
// doing what the game does with such data: nothing drawn or played, the
// message box for a missing map or stage picture, "read error" for a missing
// placement file or script. The runs skip drawing (pictures still load, and
// the game asks their sizes as ever): what the kit draws for a picture that
// did not load is the kit tests' matter, and drawing would take most of the
// time.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/game_options.h"
#include "core/texts.h"
#include "drive/drive.h"
#include "kit/common/kit_common.h"
#include "kit/replay.h"
#include "player/player.h"

namespace {

const uint16_t kRight = 1 << RKEY_RIGHT, kShot = 1 << RKEY_SHOT, kJump = 1 << RKEY_JUMP,
               kSpecial = 1 << RKEY_SPECIAL, kPause = 1 << RKEY_PAUSE, kSkip = 1 << RKEY_SKIP;
// Confirming with the fast-forward held: conversations go by quickly.
const uint16_t kOnward = kShot | kSkip;

// ---- the data tree ------------------------------------------------------------------

// The shipped files, relative to the data root ("dat/csv/stage0.csv").
void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>* out) {
  DIR* dir = opendir((root + "/" + relative).c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string path = relative + "/" + e->d_name;
    struct stat st;
    if (stat((root + "/" + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) ListFiles(root, path, out);
    else out->push_back(path);
  }
  closedir(dir);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of the shipped tree made of links, in which one file at a time is
// taken away or replaced.
//
// The two halves of each stage picture are 15-megapixel pictures that the
// stage load cuts into 96 screen-sized cells; that alone would outweigh
// everything else a run does. In the runs about other files they are left
// out, as a missing picture: nothing of the stage picture is drawn, and
// stages 3 and 4 show their load-error box for it (counted by the checks).
class DataTree {
 public:
  DataTree() {
    char dir[] = "/tmp/grelvane-damage-XXXXXX";
    root_ = mkdtemp(dir);
    ListFiles(DATA_DIR, "dat", &files_);
    for (const std::string& f : files_) {
      MakeFolders(f);
      Restore(f);
    }
  }
  ~DataTree() {
    for (const std::string& f : files_) unlink((root_ + "/" + f).c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) rmdir((root_ + "/" + *it).c_str());
    rmdir(root_.c_str());
  }
  const std::string& root() const { return root_; }
  const std::vector<std::string>& files() const { return files_; }

  void Remove(const std::string& f) { unlink((root_ + "/" + f).c_str()); }
  void Replace(const std::string& f, const std::string& bytes) {
    Remove(f);
    std::ofstream(root_ + "/" + f, std::ios::binary) << bytes;
  }
  // Back to the shipped file; a stage picture back to being left out.
  void Restore(const std::string& f) {
    Remove(f);
    if (IsStagePicture(f)) return;
    if (symlink((std::string(DATA_DIR) + "/" + f).c_str(), (root_ + "/" + f).c_str()) != 0)
      ADD_FAILURE() << "cannot link " << f;
  }
  static bool IsStagePicture(const std::string& f) { return f.find("/haikei") != std::string::npos; }

 private:
  void MakeFolders(const std::string& f) {
    for (size_t at = f.find('/'); at != std::string::npos; at = f.find('/', at + 1)) {
      std::string folder = f.substr(0, at);
      if (mkdir((root_ + "/" + folder).c_str(), 0700) == 0) folders_.push_back(folder);
    }
  }
  std::string root_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

// ---- what happens to a file ---------------------------------------------------------

enum Damage { MISSING, TRUNCATED, GARBAGE };
const char* const kDamageNames[] = {"missing", "truncated", "garbage"};

// The first half of the file, or garbage of the same length (at least a few
// hundred bytes): bytes of every value, line feeds and commas among them.
std::string Damaged(const std::string& bytes, Damage damage) {
  if (damage == TRUNCATED) return bytes.substr(0, bytes.size() / 2);
  size_t n = bytes.size() < 512 ? 512 : bytes.size() < 65536 ? bytes.size() : 65536;
  std::string garbage(n, '\0');
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < n; i++) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    garbage[i] = (char)(x % 7 == 0 ? ",\n/X"[x % 4] : x >> 24);
  }
  return garbage;
}

// Where in the game a file is read, and so how far a run must go:
// - TITLE: boot, splash and title menu (title pictures, sounds, title music);
// - SCENES: the ending, its conversations and the end picture (portraits,
//   text box, ending pictures and scripts);
// - GAME_OVER: the game-over picture;
// - PLAY: stage 1 with shots, a special attack and a pause (the player's and
//   the effects' pictures);
// - STAGE: a stage from its load through its conversations, play, the boss
//   entrance and fight to the victory conversation (everything a stage
//   reads: pictures, map, placements, scripts, music).
// The first four are read at boot, so those runs boot afresh; stage runs
// start from a game already at the title.
enum Part { TITLE, SCENES, GAME_OVER, PLAY, STAGE };
struct Reader {
  Part part;
  int stage;  // 0..3 for STAGE
  int language = LANGUAGE_JA;  // the language the run plays in
};

Reader ReaderOf(const std::string& f) {
  int n = 0, m = 0;
  if (sscanf(f.c_str(), "dat/csv/en/0_%d_%d.csv", &n, &m) == 2)
    return n < 4 ? Reader{STAGE, n, LANGUAGE_EN} : Reader{SCENES, 0, LANGUAGE_EN};
  if (sscanf(f.c_str(), "dat/mapdat/stage%dmap.txt", &n) == 1) return {STAGE, n - 1};
  if (sscanf(f.c_str(), "dat/img/stage%d/", &n) == 1) return {STAGE, n - 1};
  if (sscanf(f.c_str(), "dat/csv/stage%d.csv", &n) == 1) return {STAGE, n};
  if (sscanf(f.c_str(), "dat/csv/0_%d_%d.csv", &n, &m) == 2)
    return n < 4 ? Reader{STAGE, n} : Reader{SCENES, 0};
  if (sscanf(f.c_str(), "dat/bgm/stg_%d.ogg", &n) == 1) return {STAGE, n};
  if (sscanf(f.c_str(), "dat/bgm/boss_%d.ogg", &n) == 1) return {STAGE, n};
  // Read at every stage load, with the stage's own pictures.
  if (f == "dat/img/char/enemy_bullet.png" || f == "dat/img/char/bosshp.png" ||
      f == "dat/img/char/boss_hpbox.png")
    return {STAGE, 0};
  if (f == "dat/img/title/gameover.png") return {GAME_OVER, 0};
  if (f.find("dat/img/adv/") == 0 || f == "dat/img/title/fin.png") return {SCENES, 0};
  if (f.find("dat/img/char/") == 0) return {PLAY, 0};
  return {TITLE, 0};
}

// ---- the runs -----------------------------------------------------------------------

// Everything the frames reported, and whether the run got as far as it should.
struct RunReport {
  std::vector<std::string> boxes, debug;
  bool reached_end = false;
  std::string stopped;  // where it stopped short
};

class Tour {
 public:
  explicit Tour(RunReport* run) : run_(run) {}

  void Frame(uint16_t keys) {
    if (stopped_) return;
    DriveHold(keys);
    if (DriveFrame()) Stop("the program ended");
    Collect();
  }
  bool Until(FuncState state, uint16_t keys, int limit, bool tap) {
    for (int i = 0; i < limit && !stopped_; i++) {
      if (func_state == state) return true;
      Frame(tap && i % 2 ? 0 : keys);
    }
    if (func_state != state) Stop("waiting for state " + std::to_string(state));
    return func_state == state;
  }
  void Play(int frames) {
    for (int f = 0; f < frames && !stopped_; f++) {
      uint16_t keys = kRight | (f % 40 < 10 ? kJump : 0) | (f % 4 < 2 ? kShot : 0);
      if (f == 10) keys |= kSpecial;
      Frame(keys);
    }
  }
  void PauseAndResume() {
    Frame(kPause);
    Frame(0);
    Frame(kPause);
    Frame(0);
  }
  bool stopped() const { return stopped_; }

  // Boot, the splash confirmed: the title menu.
  bool ToTitle() { return Until(STATE_TITLE_10, kShot, 1000, true); }
  // From the title: the stage loaded, its opening conversation read through.
  bool StartStage(int stage) {
    stage_index = stage;  // the title starts stage 1; later stages follow cleared ones
    func_state = STATE_LOAD_STAGE_11;
    return Until(STATE_PLAY_30, kOnward, 2000, true);
  }

 private:
  void Collect() {
    std::string boxes = DriveFrameMessageBoxes(), debug = DriveFrameDebug();
    std::stringstream b(boxes), d(debug);
    std::string line;
    while (std::getline(b, line)) run_->boxes.push_back(line);
    while (std::getline(d, line)) run_->debug.push_back(line);
  }
  void Stop(const std::string& why) {
    if (!stopped_) run_->stopped = why + " (func_state " + std::to_string(func_state) + ")";
    stopped_ = true;
  }
  RunReport* run_;
  bool stopped_ = false;
};

// From the title: the stage's load and opening conversation, play with a
// pause, the checkpoint, the boss entrance and conversation, the fight and,
// once the boss is beaten, the victory conversation.
void StageTour(Tour* t, int stage) {
  if (!t->StartStage(stage)) return;
  t->Play(30);
  t->PauseAndResume();
  func_state = STATE_RESTART_AT_CHECKPOINT_32;  // play again from the checkpoint, as after a death past it
  t->Frame(0);
  player.x = 19890;  // past the boss gate: the entrance begins
  t->Until(STATE_BOSS_ENTRANCE_40, 0, 5, false);
  player.scroll_x = 19802;  // the view panned to the arena
  if (!t->Until(STATE_BOSS_FIGHT_50, kOnward, 2000, true)) return;
  t->Play(30);
  func_state = STATE_BOSS_DEFEATED_59;  // the boss beaten, as the boss update decides
  t->Until(STATE_STAGE_FADE_OUT_61, kOnward, 2000, true);
  t->Frame(0);
}

void TakeTour(Part part, int stage, RunReport* run) {
  Tour t(run);
  switch (part) {
    case TITLE:
      if (t.ToTitle()) {
        for (int f = 0; f < 6; f++) t.Frame(f % 2 ? 0 : 1 << RKEY_DOWN);
      }
      break;
    case SCENES:
      if (t.ToTitle()) {
        stage_index = 3;
        func_state = STATE_NEXT_STAGE_62;  // the last stage cleared: the ending
        if (t.Until(STATE_END_PICTURE_90, kOnward, 3000, true)) t.Until(STATE_SPLASH_1, kShot, 600, true);
      }
      break;
    case GAME_OVER:
      if (t.ToTitle()) {
        func_state = STATE_GAME_OVER_100;  // no life left, as the death sequence leaves it
        fade_level = 0;
        screen_timer = 0;
        if (t.Until(STATE_GAME_OVER_PICTURE_101, 0, 5, false)) {
          for (int f = 0; f < 30; f++) t.Frame(0);
          t.Until(STATE_SPLASH_1, kShot, 600, true);
        }
      }
      break;
    case PLAY:
      if (t.ToTitle() && t.StartStage(0)) {
        t.Play(60);
        t.PauseAndResume();
        t.Play(10);
      }
      break;
    case STAGE:
      StageTour(&t, stage);
      break;
  }
  run->reached_end = !t.stopped();
}

// ---- the processes --------------------------------------------------------------------

// A run is a program of its own, as a player's would be: a child process of a
// server that has started the game on the tree and brought it to a point
// (the kit started, or the title). The child reports its messages on a pipe;
// a crash or a sanitizer report shows in its exit status, which the server
// passes on.
class Server {
 public:
  Server(const std::string& root, bool at_title) {
    int commands[2], results[2];
    if (pipe(commands) != 0 || pipe(results) != 0) return;
    fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(commands[1]);
      close(results[0]);
      Serve(root, at_title, commands[0], results[1]);
    }
    close(commands[0]);
    close(results[1]);
    to_server_ = commands[1];
    from_server_ = fdopen(results[0], "r");
  }
  ~Server() {
    if (to_server_ >= 0) close(to_server_);
    if (from_server_) fclose(from_server_);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
  }

  // One run of `part`; its exit status in *status.
  RunReport Run(Reader reader, int* status) {
    RunReport run;
    *status = -1;
    std::string command = std::to_string(reader.part) + " " + std::to_string(reader.stage) + " " +
                          std::to_string(reader.language) + "\n";
    if (!from_server_ || write(to_server_, command.data(), command.size()) != (ssize_t)command.size()) {
      run.stopped = "the server is gone";
      return run;
    }
    char line[4096];
    while (fgets(line, sizeof line, from_server_)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.empty()) continue;
      std::string rest = text.substr(1);
      if (text[0] == 'B') run.boxes.push_back(rest);
      else if (text[0] == 'D') run.debug.push_back(rest);
      else if (text[0] == 'S') run.stopped = rest;
      else if (text[0] == 'E') run.reached_end = true;
      else if (text[0] == 'Z') {
        *status = atoi(rest.c_str());
        break;
      }
    }
    return run;
  }

 private:
  [[noreturn]] static void Serve(const std::string& root, bool at_title, int commands, int results) {
    DriveOptions options;
    options.data_root = root.c_str();
    options.draw = 0;
    bool started = DriveStart(options) == 0;
    if (started && at_title) {
      RunReport ignored;
      Tour t(&ignored);
      started = t.ToTitle();
    }
    FILE* in = fdopen(commands, "r");
    char line[64];
    while (fgets(line, sizeof line, in)) {
      int part = 0, stage = 0, language = LANGUAGE_JA;
      sscanf(line, "%d %d %d", &part, &stage, &language);
      fflush(nullptr);
      pid_t child = fork();
      if (child == 0) {
        RunReport run;
        // The language counts from the next text or conversation on, which
        // is as good as a game started in it for the files read later.
        game_options.language = language;
        if (started) TakeTour((Part)part, stage, &run);
        else run.stopped = "the game did not start";
        std::string out;
        for (const std::string& b : run.boxes) out += "B" + b + "\n";
        for (const std::string& d : run.debug) out += "D" + d + "\n";
        out += "S" + run.stopped + "\n";
        out += run.reached_end ? "E\n" : "";
        WriteAll(results, out);
        DriveEnd();
        exit(0);  // through the sanitizer build's leak check
      }
      int status = 0;
      waitpid(child, &status, 0);
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      WriteAll(results, "Z" + std::to_string(code) + "\n");
    }
    if (started) DriveEnd();
    exit(0);
  }
  static void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += (size_t)n;
    }
  }
  pid_t pid_ = -1;
  int to_server_ = -1;
  FILE* from_server_ = nullptr;
};

// ---- the cases -----------------------------------------------------------------------

// Files damaged together in one run, read by one part of the game.
struct Case {
  std::vector<std::string> files;
  Reader reader;
  std::string Name(Damage damage) const {
    std::string what = files[0];
    if (files.size() > 1) what = std::to_string(files.size()) + " files read with " + what;
    return what + " " + kDamageNames[damage];
  }
};

// The game's own readers (maps, placements, conversation scripts) read each
// file of theirs in its own run, however it is damaged.
bool ReadByTheGame(const std::string& f) { return f.find("dat/mapdat/") == 0 || f.find("dat/csv/") == 0; }

// Every file taken away has a run of its own: what the game does without
// each picture and sound. A picture or sound cut short or turned to garbage
// either fails to load, which is the missing file again, or loads as
// something else; the libraries read it the same way whichever it is. So
// those are damaged all at once for each part of the game that reads them:
// every such file goes through its loader in a few runs.
//
// Under the sanitizers a run costs several times as much (the leak check at
// its end most of all), so there every part of the game has one run for
// each kind of damage, with all of its files damaged at once. The game's
// own readers are fuzzed under the sanitizers file by file, and the normal
// build runs the cases above.
#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif

bool Grouped(const std::string& f, Damage damage) {
  return kSanitized || (damage != MISSING && !ReadByTheGame(f));
}

std::vector<Case> CasesOf(const std::vector<std::string>& files, Damage damage) {
  std::vector<Case> cases;
  for (const std::string& f : files) {
    Reader reader = ReaderOf(f);
    Case* group = nullptr;
    for (Case& c : cases) {
      bool same_part = c.reader.part == reader.part && c.reader.stage == reader.stage &&
                       c.reader.language == reader.language;
      if (same_part && Grouped(f, damage) && Grouped(c.files[0], damage)) group = &c;
    }
    if (group) group->files.push_back(f);
    else cases.push_back(Case{{f}, reader});
  }
  return cases;
}

// ---- what the game must report ------------------------------------------------------

// A text of the game as the kit reports it (UTF-8), up to its first number.
std::string Reported(int language, int id) {
  std::string text = Cp932ToUtf8(GameTextIn(language, id));
  return text.substr(0, text.find('%'));
}

// Messages the readers write about damaged data: the placement and segment
// tables refuse what does not fit.
bool ReaderComplaint(const std::string& line, int language) {
  for (int id : {TEXT_TOO_MANY_ENEMIES, TEXT_PLACEMENT_VALUE_LONG, TEXT_TOO_MANY_SEGMENTS})
    if (line.find(Reported(language, id)) == 0) return true;
  return false;
}


bool Damages(const Case& c, const std::string& f) {
  for (const std::string& g : c.files)
    if (g == f) return true;
  return false;
}

// Stages 3 and 4 report a first stage picture that cannot be used; in the
// runs about other files it is left out (see DataTree). *maybe when a cut
// picture may still decode in part.
bool ReportsStagePicture(const Case& c, Damage damage, bool* maybe) {
  *maybe = false;
  if (c.reader.part != STAGE || c.reader.stage < 2) return false;
  std::string first = "dat/img/stage" + std::to_string(c.reader.stage + 1) + "/haikei1.jpg";
  if (!Damages(c, first)) return true;
  *maybe = damage == TRUNCATED;
  return damage != TRUNCATED;
}

void CheckReports(const Case& c, Damage damage, const RunReport& run) {
  SCOPED_TRACE(c.Name(damage));
  bool map = Damages(c, "dat/mapdat/stage" + std::to_string(c.reader.stage + 1) + "map.txt");
  bool text_file = false;  // a placement file or a script
  for (const std::string& f : c.files) text_file |= f.find("dat/csv/") == 0;
  int language = c.reader.language;
  // The box: once for a missing map, once for a first stage picture of
  // stage 3 or 4 that cannot be used.
  bool maybe = false;
  size_t boxes = (damage == MISSING && map ? 1 : 0) + (ReportsStagePicture(c, damage, &maybe) ? 1 : 0);
  if (maybe) EXPECT_TRUE(run.boxes.size() == boxes || run.boxes.size() == boxes + 1) << run.boxes.size();
  else EXPECT_EQ(run.boxes.size(), boxes);
  for (const std::string& box : run.boxes) EXPECT_EQ(box, Reported(language, TEXT_LOAD_ERROR));
  // The debug line: "read error" for a missing placement file or script, the
  // readers' own complaints about damaged ones, nothing else.
  size_t read_errors = 0;
  for (const std::string& line : run.debug) {
    if (line == "read error") read_errors++;
    else EXPECT_TRUE(text_file && damage != MISSING && ReaderComplaint(line, language)) << line;
  }
  if (damage == MISSING && text_file) EXPECT_GE(read_errors, 1u);
  else EXPECT_EQ(read_errors, 0u);
}

class DamagedData : public testing::TestWithParam<Damage> {};

TEST_P(DamagedData, EveryFileInTurnTheGameRunsOnPastIt) {
  DataTree tree;
  ASSERT_GT(tree.files().size(), 100u) << "the shipped tree is missing";
  Server from_start(tree.root(), false), from_title(tree.root(), true);
  Damage damage = GetParam();
  for (const Case& c : CasesOf(tree.files(), damage)) {
    for (const std::string& f : c.files) {
      if (damage == MISSING) tree.Remove(f);
      else tree.Replace(f, Damaged(ReadBytes(std::string(DATA_DIR) + "/" + f), damage));
    }
    int status = 0;
    RunReport run = (c.reader.part == STAGE ? from_title : from_start).Run(c.reader, &status);
    for (const std::string& f : c.files) tree.Restore(f);
    EXPECT_EQ(status, 0) << c.Name(damage) << ": the run crashed or a sanitizer reported";
    EXPECT_TRUE(run.reached_end) << c.Name(damage) << ": " << run.stopped;
    CheckReports(c, damage, run);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedData, testing::Values(MISSING, TRUNCATED, GARBAGE),
                         [](const testing::TestParamInfo<Damage>& info) {
                           return std::string(kDamageNames[info.param]);
                         });

}  // namespace
