// Where the game finds its data, and what it says when it finds none; the
// options that only talk (--help, --version).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/options.h"
#include "app/places.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

static std::string NewDir() {
  char dir_template[] = "/tmp/grelvane-places-XXXXXX";
  return mkdtemp(dir_template);
}

// A prefix laid out like an installation, a build folder with its own dat/,
// and a working directory: which holds dat/ decides.
TEST(DataLookup, OptionThenWorkingDirThenBesideTheProgramThenInstalled) {
  std::string root = NewDir();
  std::string work = root + "/work", bin = root + "/prefix/bin", installed = root + "/prefix/share/grelvane";
  fs::create_directories(work);
  fs::create_directories(bin);
  fs::current_path(work);
  DataSearch search;

  FindDataRoot(nullptr, bin.c_str(), &search);
  ASSERT_EQ(search.count, 3);
  EXPECT_EQ(search.found, -1);
  EXPECT_EQ(search.shown[0], work + "/dat");
  EXPECT_EQ(search.shown[1], bin + "/dat");
  EXPECT_EQ(search.shown[2], installed + "/dat");

  fs::create_directories(installed + "/dat");
  FindDataRoot(nullptr, bin.c_str(), &search);
  EXPECT_EQ(search.found, 2);
  EXPECT_EQ(fs::canonical(search.roots[2]), fs::canonical(installed));

  fs::create_directories(bin + "/dat");
  FindDataRoot(nullptr, bin.c_str(), &search);
  EXPECT_EQ(search.found, 1);
  EXPECT_EQ(std::string(search.roots[1]), bin);

  fs::create_directories(work + "/dat");
  FindDataRoot(nullptr, bin.c_str(), &search);
  EXPECT_EQ(search.found, 0);
  EXPECT_EQ(std::string(search.roots[0]), ".");

  // --data is the only place tried when given, found or not.
  FindDataRoot(installed.c_str(), bin.c_str(), &search);
  EXPECT_EQ(search.count, 1);
  EXPECT_EQ(search.found, 0);
  FindDataRoot((root + "/elsewhere").c_str(), bin.c_str(), &search);
  EXPECT_EQ(search.count, 1);
  EXPECT_EQ(search.found, -1);
  EXPECT_EQ(search.shown[0], root + "/elsewhere/dat");

  // A file named dat is no data tree.
  fs::remove_all(work + "/dat");
  std::ofstream(work + "/dat") << "not a folder";
  FindDataRoot(nullptr, bin.c_str(), &search);
  EXPECT_EQ(search.found, 1);
}

// A copy of the program in a folder of its own, started from an empty
// folder: it names every place it looked, opens nothing and writes nothing.
TEST(DataLookup, WithoutDataTheProgramStopsAndNamesEveryFolder) {
  std::string root = NewDir();
  fs::create_directories(root + "/bin");
  fs::create_directories(root + "/work");
  fs::copy_file(GRELVANE_BIN, root + "/bin/grelvane");
  GameRun run = RunCommand({root + "/bin/grelvane", "--window", "--frames", "5"}, {}, root + "/work");
  EXPECT_EQ(run.exit_code, 1);
  for (std::string place : {root + "/work/dat", root + "/bin/dat", root + "/share/grelvane/dat"})
    EXPECT_NE(run.err.find("  " + place + "\n"), std::string::npos) << place << " not in:\n" << run.err;
  EXPECT_NE(run.err.find("--data"), std::string::npos);
  EXPECT_FALSE(fs::exists(root + "/work/txt.txt"));  // no frame ran
  EXPECT_EQ(run.err.find("kit:"), std::string::npos) << run.err;

  run = RunCommand({root + "/bin/grelvane", "--headless", "--frames", "5", "--data", root + "/nowhere"}, {},
                   root + "/work");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find(root + "/nowhere/dat"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(root + "/bin/dat"), std::string::npos) << run.err;

  // The installed layout is found from anywhere.
  fs::create_directories(root + "/share/grelvane/dat");
  run = RunCommand({root + "/bin/grelvane", "--headless", "--nodraw", "--frames", "5"}, {}, root + "/work");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(root + "/work/txt.txt"));  // the timing log stays in the working directory
}

// Every option --help names is one the program takes, and one the README
// documents; --version says which game this is.
TEST(Options, HelpAndVersionTalkAndEnd) {
  GameRun help = RunCommand({GRELVANE_BIN, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(RunCommand({GRELVANE_BIN, "-h"}).out, help.out);
  GameRun version = RunCommand({GRELVANE_BIN, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("grelvane [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
  EXPECT_FALSE(fs::exists(help.dir + "/txt.txt"));

  std::string readme = ReadWholeFile(std::string(FIXTURE_DIR) + "/../../README.md");
  ASSERT_FALSE(readme.empty());
  std::set<std::string> named;
  std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it)
    named.insert(it->str());
  EXPECT_GE(named.size(), 10u);
  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    EXPECT_NE(readme.find("`" + name), std::string::npos) << "not in the README";
    // Taken with a value that suits any option that wants one.
    std::string value = name == "--screenshot" || name == "--options-screenshot" ? "1:x.png"
                        : name == "--lang"                                        ? "en"
                        : name == "--speed"                                       ? "80"
                        : name == "--assist"                                      ? "calm"
                                                                                  : "1";
    std::vector<std::string> args = {"grelvane", name, value};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Options options;
    char error[256] = "";
    bool taken = ParseOptions(2, argv.data(), &options, error, sizeof error) == 0;
    std::string alone = error;  // --nodraw alone: taken, but needs --headless
    taken = taken || ParseOptions(3, argv.data(), &options, error, sizeof error) == 0;
    EXPECT_TRUE(taken || alone.find("needs") != std::string::npos) << alone << " / " << error;
  }
  // Bad options point to --help.
  GameRun bad = RunCommand({GRELVANE_BIN, "--fulscreen"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--fulscreen"), std::string::npos);
  EXPECT_NE(bad.err.find("--help"), std::string::npos);
}

// Without a sound device the game says so in one line, and nothing the sound
// libraries say while looking for one reaches the terminal. An ALSA with an
// empty configuration fails to open and would otherwise explain why at length.
TEST(QuietOutput, NoAudioDeviceIsOneLine) {
  std::string root = NewDir();
  std::ofstream(root + "/asound.conf") << "\n";
  GameRun run = RunCommand({GRELVANE_BIN, "--window", "--frames", "3", "--data", FixtureRoot("nodata")},
                           {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + root + "/asound.conf"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::regex_match(run.err, std::regex("grelvane: no audio device \\([^\n]*\\), running without sound\n")))
      << run.err;
}
