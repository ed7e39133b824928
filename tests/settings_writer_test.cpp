// Writing the options screen's changes into the player's settings file: only
// what changed changes, everything else of the file stays as it was, and a
// file that cannot be written is left whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "core/game_options.h"
#include "core/settings.h"
#include "kit/kit.h"
#include "support/test_support.h"

static Settings Read(const std::string& text) {
  Settings s = DefaultSettings();
  SettingsReport report = {};
  ParseSettings(text.data(), text.size(), &s, &report);
  return s;
}

static std::string Rewrite(const std::string& text, const Settings& before, const Settings& after, bool reset) {
  static char out[SETTINGS_FILE_MAX];
  int n = RewriteSettings(text.data(), text.size(), before, after, reset, out, sizeof out);
  return n < 0 ? "(did not fit)" : std::string(out, (size_t)n);
}

static void SetKeys(int* ids, std::initializer_list<const char*> names) {
  memset(ids, 0, sizeof(int) * KIT_BINDINGS_PER_KEY);
  int i = 0;
  for (const char* name : names) ids[i++] = KitKeyFromName(name);
}

// Each case: a file, what the player changed on the screen (over the
// settings the file gives), and the file written back.
TEST(SettingsWriter, OnlyWhatChangedChangesAndTheRestOfTheFileStays) {
  struct Case {
    const char* what;
    std::string file;
    std::function<void(Settings*)> change;
    bool reset;
    std::string want;
  };
  const Case cases[] = {
      {"nothing changed: every byte stays, odd lines and all",
       "\xEF\xBB\xBF# mine\r\n[display]\r\nscale = 9\r\n\r\n[colours]\r\nsky = blue\r\n;end", [](Settings*) {}, false,
       "\xEF\xBB\xBF# mine\r\n[display]\r\nscale = 9\r\n\r\n[colours]\r\nsky = blue\r\n;end"},
      {"a value edited in place, its comment and blanks kept",
       "# my settings\n[display]\nscale = 2  # window size\n\n# sound\n[sound]\nmusic = 60\n",
       [](Settings* s) { s->scale = 3; }, false,
       "# my settings\n[display]\nscale = 3  # window size\n\n# sound\n[sound]\nmusic = 60\n"},
      {"of duplicates the last one is edited", "[sound]\nmusic = 10\nmusic=20\n", [](Settings* s) { s->music = 50; },
       false, "[sound]\nmusic = 10\nmusic=50\n"},
      {"the line the reader used, not a bad one after it", "[sound]\nmusic = 10 ; quiet\nmusic = loud\n",
       [](Settings* s) { s->music = 50; }, false, "[sound]\nmusic = 50 ; quiet\nmusic = loud\n"},
      {"a bad value alone is mended", "[display]\nscale =\n", [](Settings* s) { s->scale = 2; }, false,
       "[display]\nscale = 2\n"},
      {"a missing key goes at the end of its section, before the next one's comment",
       "[display]\nscale = 2\n\n# Sound\n[sound]\nmusic = 60\n", [](Settings* s) { s->filter = FILTER_PIXEL; },
       false, "[display]\nscale = 2\nfilter = pixel\n\n# Sound\n[sound]\nmusic = 60\n"},
      {"into the last of a section written twice", "[display]\nscale=2\n[sound]\nmusic=1\n[Display]\nmode=window\n",
       [](Settings* s) { s->filter = FILTER_SMOOTH; }, false,
       "[display]\nscale=2\n[sound]\nmusic=1\n[Display]\nmode=window\nfilter = smooth\n"},
      {"a missing section at the end", "[display]\nscale = 2\n", [](Settings* s) { s->language = LANGUAGE_EN; },
       false, "[display]\nscale = 2\n\n[game]\nlanguage = en\n"},
      {"CR LF kept, and a last line without its ending", "[sound]\r\nmusic = 60",
       [](Settings* s) { s->effects = 30; }, false, "[sound]\r\nmusic = 60\r\neffects = 30\r\n"},
      {"an empty file", "", [](Settings* s) { s->music = 40; }, false, "[sound]\nmusic = 40\n"},
      {"unknown sections and names stay where they are",
       "[colours]\nsky = blue\n[display]\nzoom = 2\nscale=2\n[assist]\nspeed = 75\n",
       [](Settings* s) { s->scale = 4, s->speed = 80; }, false,
       "[colours]\nsky = blue\n[display]\nzoom = 2\nscale=4\n[assist]\nspeed = 80\n"},
      {"bindings by the names the file uses, the name's case kept", "[keys]\nJUMP = X, Space\n",
       [](Settings* s) { SetKeys(s->bindings.keys[RKEY_JUMP], {"J", "Left Shift"}); }, false,
       "[keys]\nJUMP = J, Left Shift\n"},
      {"pad inputs, and a key left with none", "[pad]\nmappings = pads.txt\n",
       [](Settings* s) {
         s->bindings.pad[RKEY_SPECIAL][1] = KitPadInputFromName("righttrigger");
         s->bindings.pad[RKEY_SKIP][0] = 0;
       },
       false, "[pad]\nmappings = pads.txt\nskip = none\nspecial = b, righttrigger\n"},
      {"reset: the screen's keys leave, comments and the rest stay",
       "# mine\n[display]\nscale = 3 # big\nmode = window\nfilter = sharp\n[keys]\njump = Space\n"
       "[pad]\nmappings = pads.txt\n[colours]\nsky = blue\n",
       [](Settings* s) { *s = DefaultSettings(); }, true,
       "# mine\n[display]\n[keys]\n[pad]\nmappings = pads.txt\n[colours]\nsky = blue\n"},
      {"reset: a key added where the section's last line was taken out",
       "[display]\nscale = 3\n[sound]\nmusic = 5",
       [](Settings* s) { *s = DefaultSettings(), s->filter = FILTER_PIXEL; }, true,
       "[display]\nfilter = pixel\n[sound]\n"},
      {"a last line ending in a lone CR is ended as CR LF", "[sound]\r\nloud = 1\r",
       [](Settings* s) { s->music = 20; }, false, "[sound]\r\nloud = 1\r\nmusic = 20\r\n"},
      {"reset, then a change made after it", "[sound]\nmusic = 10\nmusic = 20\neffects = 5\n",
       [](Settings* s) { *s = DefaultSettings(), s->effects = 70; }, true, "[sound]\neffects = 70\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings before = Read(c.file), after = before;
    c.change(&after);
    std::string written = Rewrite(c.file, before, after, c.reset);
    EXPECT_EQ(written, c.want);
    // And the reader takes from it exactly what the screen had.
    Settings again = Read(written);
    memset(after.pad_mappings, 0, sizeof after.pad_mappings);  // the file's own business
    memset(again.pad_mappings, 0, sizeof again.pad_mappings);
    EXPECT_EQ(memcmp(&again, &after, sizeof again), 0);
  }
}

// A value given on the command line is in force on both sides of the screen:
// it stays out of the file unless the player changes it there.
TEST(SettingsWriter, TheCommandLineIsWrittenOnlyWhenChangedOnTheScreen) {
  std::string file = "[game]\nlanguage = ja\n";
  Settings in_force = Read(file);
  in_force.language = LANGUAGE_EN;  // --lang en
  Settings after = in_force;
  after.music = 30;
  EXPECT_EQ(Rewrite(file, in_force, after, false), "[game]\nlanguage = ja\n\n[sound]\nmusic = 30\n");
  after.language = LANGUAGE_JA;
  after.speed = 60;
  EXPECT_EQ(Rewrite(file, in_force, after, false), "[game]\nlanguage = ja\n\n[sound]\nmusic = 30\n\n[assist]\nspeed = 60\n");
}

// Names the file could not read back are never written: a key whose name is
// a comma, or would start a comment.
TEST(SettingsWriter, OnlyNamesTheReaderTakesBack) {
  EXPECT_TRUE(CanWriteBindingName("Left Shift"));
  EXPECT_TRUE(CanWriteBindingName("+lefty"));
  EXPECT_FALSE(CanWriteBindingName(","));
  EXPECT_FALSE(CanWriteBindingName(";"));
  EXPECT_FALSE(CanWriteBindingName("Keypad #"));
  EXPECT_FALSE(CanWriteBindingName(""));
  Settings before = DefaultSettings(), after = before;
  after.bindings.keys[RKEY_JUMP][1] = SDL_SCANCODE_COMMA;
  EXPECT_EQ(Rewrite("", before, after, false), "[keys]\njump = X\n");
}

static std::string Listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
  }
  std::string all;
  for (const std::string& name : names) all += name + " ";
  return all;
}

// The file is replaced in one step, folders made on the way; in a folder the
// game may not write to, nothing is lost and nothing is left behind.
TEST(SettingsWriter, SavedAtomicallyAndNothingLostWhereItCannotBe) {
  std::string dir = testing::TempDir() + "grelvane-writer-" + std::to_string(getpid());
  std::string path = dir + "/new/grelvane/settings.ini";
  Settings before = DefaultSettings(), after = before;
  after.scale = 2;
  ASSERT_EQ(SaveSettingsChanges(path.c_str(), before, after, false), 0);
  EXPECT_EQ(ReadWholeFile(path), "[display]\nscale = 2\n");
  EXPECT_EQ(Listing(dir + "/new/grelvane").find(".tmp"), std::string::npos);

  std::string locked = dir + "/locked";
  mkdir(locked.c_str(), 0755);
  const std::string old = "# keep me\n[sound]\nmusic = 10\n";
  std::ofstream(locked + "/settings.ini") << old;
  chmod(locked.c_str(), 0555);
  // Root may write anywhere: the write is tried as an ordinary user then.
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    Settings louder = before;
    louder.music = 90;
    _exit(SaveSettingsChanges((locked + "/settings.ini").c_str(), before, louder, false) == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(locked.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an ordinary user";
  EXPECT_EQ(ReadWholeFile(locked + "/settings.ini"), old);
  EXPECT_EQ(Listing(locked), ". .. settings.ini ");

  // A file the reader would refuse whole is not the writer's to replace.
  std::string huge = dir + "/huge.ini";
  std::ofstream(huge) << std::string(SETTINGS_FILE_MAX + 1, '#');
  EXPECT_EQ(SaveSettingsChanges(huge.c_str(), before, after, false), -1);
  EXPECT_EQ(ReadWholeFile(huge).size(), (size_t)SETTINGS_FILE_MAX + 1);
}
