// The settings file: what it sets, the lines it ignores and says so, bytes of
// any kind, and how it meets the command line and the game's keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include "app/program.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/settings.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "support/test_support.h"

// Starts from DefaultSettings, so anything the text does not set keeps its default, and zeroes the
// report so its count starts at 0; the text goes in by pointer and length, so a NUL byte inside it
// reaches the parser too.
static Settings Parse(const std::string& text, SettingsReport* report) {
  Settings s = DefaultSettings();
  *report = {};
  ParseSettings(text.data(), text.size(), &s, report);
  return s;
}

// report.count keeps counting past the kept problems (a hundred bad lines give a count of 100), so
// the loop stops at whichever of the count and SETTINGS_PROBLEMS_MAX is smaller; a line number of
// 0 marks a problem with the whole file.
static std::vector<int> BadLines(const SettingsReport& report) {
  std::vector<int> lines;
  for (int i = 0; i < report.count && i < SETTINGS_PROBLEMS_MAX; i++) lines.push_back(report.problems[i].line);
  return lines;
}

static int Key(const char* name) { return KitKeyFromName(name); }
static int Pad(const char* name) { return KitPadInputFromName(name); }

TEST(Settings, DefaultsAskAtStartUpAndKeepTheClassicKeys) {
  Settings s = DefaultSettings();
  EXPECT_EQ(s.mode, MODE_ASK);
  EXPECT_EQ(s.scale, 1);
  EXPECT_EQ(s.filter, FILTER_SHARP);
  EXPECT_EQ(s.music, 100);
  EXPECT_EQ(s.effects, 100);
  EXPECT_EQ(s.bindings.keys[RKEY_JUMP][0], Key("X"));
  EXPECT_EQ(s.bindings.keys[RKEY_SHOT][0], Key("Z"));
  EXPECT_EQ(s.bindings.keys[RKEY_SPECIAL][0], Key("Left Shift"));
  EXPECT_EQ(s.bindings.keys[RKEY_SKIP][0], Key("Left Ctrl"));
  EXPECT_EQ(s.bindings.keys[RKEY_PAUSE][0], Key("Escape"));
  EXPECT_EQ(s.bindings.keys[RKEY_LEFT][0], Key("Left"));
  // A 0 in a binding slot means that slot binds nothing.
  EXPECT_EQ(s.bindings.keys[RKEY_JUMP][1], 0);
}

TEST(Settings, AWholeFileSetsEverySection) {
  SettingsReport report;
  Settings s = Parse(
      "# my settings\r\n"
      "[display]\n"
      "mode = fullscreen\n"
      "  scale=3  \n"
      "filter = Smooth\n"
      "\n"
      "[Sound]\n"
      "music = 40\n"
      "effects = 0\n"
      "; keys next\n"
      "[keys]\n"
      "jump = Space, X\n"
      "SHOT = c\n"
      "pause = none\n"
      "left = Keypad 4, Left\n"
      "[pad]\n"
      "jump = b\n"
      "special = righttrigger, rightshoulder\n"
      "right = dpright, +rightx\n"
      "mappings = pads.txt\n"
      "[game]\n"
      "language = en\n"
      "start_stage = 3\n"
      "timer = yes\n"
      "[assist]\n"
      "speed = 75\n"
      "invincible = yes\n"
      "specials = no\n"
      "calm = yes\n",
      &report);
  // On failure this prints the first problem's message, which is the quickest way to see which
  // line the parser refused.
  EXPECT_EQ(report.count, 0) << report.problems[0].message;
  EXPECT_EQ(s.mode, MODE_FULLSCREEN);
  EXPECT_EQ(s.scale, 3);
  EXPECT_EQ(s.filter, FILTER_SMOOTH);
  EXPECT_EQ(s.music, 40);
  EXPECT_EQ(s.effects, 0);
  // The whole row of four slots is compared, so the two unused slots must be 0 as well.
  const int jump[4] = {Key("Space"), Key("X"), 0, 0};
  EXPECT_EQ(memcmp(s.bindings.keys[RKEY_JUMP], jump, sizeof jump), 0);
  EXPECT_EQ(s.bindings.keys[RKEY_SHOT][0], SDL_SCANCODE_C);
  EXPECT_EQ(s.bindings.keys[RKEY_PAUSE][0], 0);
  EXPECT_EQ(s.bindings.keys[RKEY_LEFT][0], SDL_SCANCODE_KP_4);
  EXPECT_EQ(s.bindings.keys[RKEY_LEFT][1], SDL_SCANCODE_LEFT);
  EXPECT_EQ(s.bindings.pad[RKEY_JUMP][0], Pad("b"));
  EXPECT_EQ(s.bindings.pad[RKEY_JUMP][1], 0);
  EXPECT_EQ(s.bindings.pad[RKEY_SPECIAL][0], Pad("righttrigger"));
  EXPECT_EQ(s.bindings.pad[RKEY_RIGHT][1], Pad("+rightx"));
  EXPECT_STREQ(s.pad_mappings, "pads.txt");
  EXPECT_EQ(s.language, LANGUAGE_EN);
  EXPECT_EQ(s.speed, 75);
  EXPECT_EQ(s.start_stage, 3);
  EXPECT_EQ(s.timer, 1);
  EXPECT_EQ(s.invincible, 1);
  EXPECT_EQ(s.specials, 0);
  EXPECT_EQ(s.calm, 1);
  // Untouched keys keep their defaults.
  EXPECT_EQ(s.bindings.keys[RKEY_SPECIAL][0], Key("Left Shift"));
  // The pad's shot binding is not named in the text, so it keeps its default.
  EXPECT_EQ(s.bindings.pad[RKEY_SHOT][0], Pad("x"));
}

// Every bad line is ignored and named by its number; the good lines around it
// still count, and what it tried to set keeps its value.
TEST(Settings, BadLinesAreNamedAndIgnored) {
  struct Case {
    const char* line;
    const char* said;  // a piece of the message
  } cases[] = {
      {"scale = 5", "scale"},
      {"scale = 0", "1 to 4"},
      {"scale = -2", "scale"},
      {"scale = 2x", "2x"},
      {"scale = 99999999999999999999", "scale"},
      {"scale =", "scale"},
      {"mode = big", "ask|window|fullscreen"},
      {"filter = sharpest", "sharp|pixel|smooth"},
      {"zoom = 2", "zoom"},
      {"just words", "name = value"},
      {"[colours]", "colours"},
      {"[keys", "name = value"},
      {"[assist]\nspeed = 49", "50 to 100"},
      {"[game]\nlanguage = fr", "ja|en"},
      {"[game]\nstart_stage = 5", "1 to 4"},
      {"[game]\ntimer = on", "yes or no"},
      {"[assist]\ninvincible = 1", "yes or no"},
      {"[assist]\ncalm = maybe", "yes or no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsReport report;
    // Worked example: for "scale = 5" the lines are 1 "[display]", 2 "mode = window", 3 the bad
    // line, then "[display]" and "filter = smooth"; a case that opens its own section first puts
    // its bad line at 4. The second [display] brings the filter line back into the display
    // section.
    Settings s = Parse(std::string("[display]\nmode = window\n") + c.line + "\n[display]\nfilter = smooth\n", &report);
    ASSERT_EQ(report.count, 1);
    EXPECT_EQ(report.problems[0].line, strchr(c.line, '\n') ? 4 : 3);
    EXPECT_NE(strstr(report.problems[0].message, c.said), nullptr) << report.problems[0].message;
    EXPECT_EQ(s.mode, MODE_WINDOW);
    // The bad line set nothing, so scale keeps its default of 1.
    EXPECT_EQ(s.scale, 1);
    EXPECT_EQ(s.filter, FILTER_SMOOTH);
  }
}

TEST(Settings, BadBindingsLeaveTheKeyAsItWas) {
  const char* lines[] = {
      "jump = Spacebar",        // no such key
      "jump = X, , Z",          // an empty name
      "jump = A, B, C, D, E",   // five keys
      "jump =",                 // nothing
      "hop = X",                // no such game key
      "jump = X\x01",           // a control character
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    SettingsReport report;
    Settings s = Parse(std::string("[keys]\n") + line + "\n", &report);
    EXPECT_EQ(BadLines(report), std::vector<int>{2});
    EXPECT_EQ(s.bindings.keys[RKEY_JUMP][0], Key("X"));
    EXPECT_EQ(s.bindings.keys[RKEY_JUMP][1], 0);
  }
  SettingsReport report;
  Settings s = Parse("[pad]\njump = z\nshot = -lefttrigger\nleft = leftx\nskip = y\n", &report);
  EXPECT_EQ(BadLines(report), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(s.bindings.pad[RKEY_JUMP][0], Pad("a"));
  EXPECT_EQ(s.bindings.pad[RKEY_SHOT][0], Pad("x"));
  EXPECT_EQ(s.bindings.pad[RKEY_SKIP][0], Pad("y"));
}

// F1 and the pad's Back open the options screen and nothing else: a line
// that binds either is named and ignored whole.
TEST(Settings, TheOptionsInputsCannotBeBound) {
  SettingsReport report;
  Settings s = Parse("[keys]\njump = Space, F1\npause = f1\n[pad]\nspecial = back\nshot = y, Back\n", &report);
  EXPECT_EQ(BadLines(report), (std::vector<int>{2, 3, 5, 6}));
  EXPECT_NE(strstr(report.problems[0].message, "\"F1\" opens the options"), nullptr) << report.problems[0].message;
  EXPECT_NE(strstr(report.problems[2].message, "\"back\" opens the options"), nullptr) << report.problems[2].message;
  Settings defaults = DefaultSettings();
  EXPECT_EQ(memcmp(&s.bindings, &defaults.bindings, sizeof s.bindings), 0);
}

// A comment may end a line, after a blank: the README's own example reads
// without a single problem, and a '#' inside a value is part of it.
TEST(Settings, CommentsAtTheEndOfALine) {
  // The example sits between the "```ini" line and the next fence; the 7 skipped characters are
  // that opening marker and its line feed.
  std::string readme = ReadWholeFile(std::string(FIXTURE_DIR) + "/../../README.md");
  size_t start = readme.find("```ini\n");
  ASSERT_NE(start, std::string::npos);
  start += 7;
  std::string example = readme.substr(start, readme.find("```", start) - start);
  SettingsReport report;
  Settings s = Parse(example, &report);
  EXPECT_EQ(report.count, 0) << report.problems[0].line << ": " << report.problems[0].message;
  EXPECT_EQ(s.scale, 2);
  EXPECT_EQ(s.music, 60);
  EXPECT_EQ(s.speed, 80);
  EXPECT_EQ(s.bindings.keys[RKEY_JUMP][1], Key("Space"));

  s = Parse("[display] ; the window\nscale = 3\t# tab before\nfilter = pixel;no blank: not a comment\n"
            "[pad]\nmappings = pads#2.txt  ; beside this file\n",
            &report);
  EXPECT_EQ(BadLines(report), std::vector<int>{3});
  EXPECT_EQ(s.scale, 3);
  EXPECT_EQ(s.filter, FILTER_SHARP);
  // The '#' with no blank before it stays in the value, while the "; beside this file" after two
  // blanks is dropped.
  EXPECT_STREQ(s.pad_mappings, "pads#2.txt");
}

// Lines of an unknown section are skipped with it; a name before any section,
// an overlong line and a line with a NUL byte are single problems.
TEST(Settings, SectionsLongLinesAndStrayBytes) {
  SettingsReport report;
  std::string text = "music = 3\n[sound]\nmusic = 30\n[extra]\nmusic = 50\nanything\n[sound]\neffects = 20\n";
  text += "effects = " + std::string(600, '1') + "\n";
  // The explicit length of 11 keeps the NUL byte, which a plain C string would end at.
  text += std::string("music = 7\0\n", 11);
  text += "effects = 25";  // no line feed at the end
  Settings s = Parse(text, &report);
  EXPECT_EQ(BadLines(report), (std::vector<int>{1, 4, 6, 9, 10}));
  EXPECT_EQ(s.music, 30);
  EXPECT_EQ(s.effects, 25);
}

TEST(Settings, ManyBadLinesAreCountedButFewKept) {
  std::string text = "[sound]\n";
  for (int i = 0; i < 100; i++) text += "volume = 1\n";
  SettingsReport report;
  Parse(text, &report);
  EXPECT_EQ(report.count, 100);
  EXPECT_EQ(report.problems[SETTINGS_PROBLEMS_MAX - 1].line, SETTINGS_PROBLEMS_MAX + 1);
}

// Any bytes at all: random ones, and every cut of a real file. Nothing
// crashes, every value stays in its range.
TEST(Settings, AnyBytesGiveValidSettings) {
  // A fixed seed makes the same texts each run, so a failure can be repeated.
  std::mt19937 random(12345);
  const std::string real =
      "\xEF\xBB\xBF[display]\nmode = window\nscale = 4\n[keys]\njump = Space, X\n[pad]\nmappings = a.txt\n";
  std::vector<std::string> texts;
  // Every prefix of the real file, from empty up to whole, including cuts inside the three-byte
  // mark at its start.
  for (size_t cut = 0; cut <= real.size(); cut++) texts.push_back(real.substr(0, cut));
  const std::string alphabet = "[]=,# \t\r\n;abcdefghijklmnopqrstuvwxyz0123456789-+";
  for (int i = 0; i < 2000; i++) {
    std::string text(random() % 300, '\0');
    // Even rounds draw only from the characters the syntax uses, so they often form near-valid
    // lines; odd rounds use any byte, NUL and high bytes included.
    for (char& c : text) c = i % 2 ? (char)(random() & 0xFF) : alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SettingsReport report;
    Settings s = Parse(text, &report);
    ASSERT_TRUE(s.mode >= MODE_ASK && s.mode <= MODE_FULLSCREEN);
    ASSERT_TRUE(s.scale >= 1 && s.scale <= 4);
    ASSERT_TRUE(s.filter == FILTER_SHARP || s.filter == FILTER_SMOOTH);
    ASSERT_TRUE(s.music >= 0 && s.music <= 100 && s.effects >= 0 && s.effects <= 100);
    // The mappings name must stay shorter than its buffer, leaving room for its terminating NUL.
    ASSERT_LT(strlen(s.pad_mappings), (size_t)SETTINGS_TEXT_MAX);
    ASSERT_GE(report.count, 0);
  }
  SettingsReport report;
  Settings s = Parse(real, &report);
  EXPECT_EQ(report.count, 0);
  EXPECT_EQ(s.scale, 4);  // the byte-order mark does not hide the first section
}

// The checks share one Settings, so each load adds to what earlier loads left.
TEST(Settings, FilesMissingUnreadableOrHuge) {
  std::string dir = testing::TempDir() + "grelvane-settings-files";
  mkdir(dir.c_str(), 0755);
  Settings s = DefaultSettings();
  SettingsReport report = {};
  LoadSettingsFile((dir + "/missing.ini").c_str(), &s, &report);
  EXPECT_EQ(report.count, 0);
  LoadSettingsFile(dir.c_str(), &s, &report);  // a folder
  EXPECT_EQ(BadLines(report), std::vector<int>{0});
  // Header plus SETTINGS_FILE_MAX '#' bytes comes to more than the limit, so the file is refused
  // whole and its music = 5 is not taken.
  std::ofstream(dir + "/huge.ini") << "[sound]\nmusic = 5\n" << std::string(SETTINGS_FILE_MAX, '#');
  report = {};
  LoadSettingsFile((dir + "/huge.ini").c_str(), &s, &report);
  EXPECT_EQ(BadLines(report), std::vector<int>{0});
  EXPECT_EQ(s.music, 100);
  std::ofstream(dir + "/small.ini") << "[sound]\nmusic = 5\n";
  report = {};
  LoadSettingsFile((dir + "/small.ini").c_str(), &s, &report);
  EXPECT_EQ(report.count, 0);
  EXPECT_EQ(s.music, 5);
}

// ---- the settings at work ---------------------------------------------------------

// Rebinding happens in the kit: the game still sees its own keys, so a key
// moved away from a game key stops counting there.
TEST(Rebinding, ScriptedKeysReachTheGameThroughTheBindings) {
  SettingsReport report;
  Settings s = Parse("[keys]\njump = Space, W\nshot = X\n", &report);
  ASSERT_EQ(report.count, 0);
  KitHostConfig config;
  config.bindings = s.bindings;
  KitConfigure(config);
  InitButtons();
  // Releases every key, holds only the given one, samples keyboard and pad, collects each of
  // buttons 0 to 15 that reads as held, then releases and samples again so the next press starts
  // from nothing held.
  auto press = [](int dik) {
    unsigned char none[256] = {};
    RecSetKeys(none);
    RecSetKey(dik, 1);
    SampleKeyboard();
    SamplePad();
    std::vector<int> held;
    for (int b = 0; b < 16; b++)
      if (CheckStatePad(b) > 0) held.push_back(b);
    RecSetKey(dik, 0);
    SampleKeyboard();
    SamplePad();
    return held;
  };
  EXPECT_EQ(press(0x39), std::vector<int>{btn_jump});  // Space
  EXPECT_EQ(press(0x11), std::vector<int>{btn_jump});  // W
  EXPECT_EQ(press(KEY_X), std::vector<int>{btn_shot});
  // Z was shot's default key, but the file bound shot to X alone.
  EXPECT_EQ(press(KEY_Z), std::vector<int>{});          // Z no longer shoots
  // Special was not named in the file, so its default key still works.
  EXPECT_EQ(press(KEY_LSHIFT), std::vector<int>{btn_special});
  // An empty configuration brings the default bindings back, so Z shoots again.
  KitConfigure(KitHostConfig());
  EXPECT_EQ(press(KEY_Z), std::vector<int>{btn_shot});
}

// argv[0] is the program name; the pointers point into args, which outlives the GameMain call.
static int RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "grelvane");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return GameMain((int)argv.size(), argv.data());
}

// The program with a settings file: the question is skipped or asked as the
// file says unless an option says otherwise, and bad lines are named on
// stderr without stopping the game.
TEST(SettingsFile, TheProgramReadsItAndOptionsWin) {
  // The program is pointed at a fresh, uniquely named config folder, and reads
  // grelvane/settings.ini inside it.
  char dir_template[] = "/tmp/grelvane-config-XXXXXX";
  std::string config = mkdtemp(dir_template);
  mkdir((config + "/grelvane").c_str(), 0755);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Each run writes the file, clears the recorded kit calls, runs two frames against the nodata
  // fixture and returns what the program wrote to stderr.
  auto run = [&](const std::string& text, std::vector<std::string> options) {
    std::ofstream(config + "/grelvane/settings.ini") << text;
    RecReset();
    options.insert(options.end(), {"--frames", "2", "--data", FixtureRoot("nodata")});
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(options), 0);
    return testing::internal::GetCapturedStderr();
  };
  struct Case {
    const char* file;
    std::vector<std::string> options;
    int asked, windowed;
  } cases[] = {
      {"[display]\nmode = window\n", {}, 0, 1},
      {"[display]\nmode = fullscreen\n", {}, 0, 0},
      {"[display]\nmode = ask\n", {}, 1, 1},  // the recording kit answers No
      {"", {}, 1, 1},
      {"[display]\nmode = window\n", {"--fullscreen"}, 0, 0},
      {"[display]\nmode = fullscreen\n", {"--window"}, 0, 1},
      {"[display]\nmode = ask\n", {"--window"}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string err = run(c.file, c.options);
    // asked counts the start-up question; windowed counts the switches to window mode, and since
    // the recording kit answers No, an asked question also ends windowed.
    EXPECT_EQ(RecCallsOf("ShowMessageBox").size(), (size_t)c.asked);
    EXPECT_EQ(RecCallsOf("ChangeWindowMode").size(), (size_t)c.windowed);
    EXPECT_EQ(err.find("ignored"), std::string::npos) << err;
  }
  std::string err = run("[display]\nmode = window\nscale = 9\n[sound]\nloud = yes\n", {});
  EXPECT_EQ(RecCallsOf("ChangeWindowMode").size(), 1u);
  EXPECT_NE(err.find("settings.ini line 3 ignored: scale"), std::string::npos) << err;
  EXPECT_NE(err.find("settings.ini line 5 ignored: unknown name \"loud\""), std::string::npos) << err;

  // The game's own choices: the file, then the options.
  run("[display]\nmode = ask\n[game]\nlanguage = en\n[assist]\nspeed = 80\n", {});
  EXPECT_EQ(game_options.language, LANGUAGE_EN);
  EXPECT_EQ(game_options.speed, 80);
  ASSERT_EQ(RecCallsOf("ShowMessageBox").size(), 1u);
  EXPECT_EQ(RecCallsOf("ShowMessageBox")[0].text, "Start in full screen mode?\nScreen settings");
  // The file takes the values the options take, and no others.
  err = run("[game]\nlanguage = EN\n[assist]\nspeed = 101\n", {});
  EXPECT_EQ(game_options.language, LANGUAGE_JA);
  EXPECT_EQ(game_options.speed, 100);
  EXPECT_NE(err.find("line 2 ignored: language must be one of ja|en, not \"EN\""), std::string::npos) << err;
  EXPECT_NE(err.find("line 4 ignored: speed must be a whole number from 50 to 100"), std::string::npos) << err;
  run("[game]\nstart_stage = 2\ntimer = yes\n[assist]\ninvincible = yes\nspecials = yes\n", {});
  EXPECT_EQ(game_options.start_stage, 2);
  EXPECT_EQ(game_options.timer, 1);
  EXPECT_EQ(AssistMask(), ASSIST_INVINCIBLE | ASSIST_SPECIALS);
  run("[assist]\ninvincible = yes\ncalm = no\n", {"--assist", "calm"});
  // --assist replaces the file's whole list rather than adding to it.
  EXPECT_EQ(AssistMask(), ASSIST_CALM) << "--assist names the whole list";
  run("[game]\nlanguage = en\n", {"--speed", "55"});
  EXPECT_EQ(game_options.language, LANGUAGE_EN);
  EXPECT_EQ(game_options.speed, 55);
  run("[game]\nlanguage = en\n[assist]\nspeed = 80\n", {"--lang", "ja", "--speed", "60"});
  EXPECT_EQ(game_options.language, LANGUAGE_JA);
  EXPECT_EQ(game_options.speed, 60);
  // An empty file brings every game choice back to its default.
  run("", {});
  EXPECT_EQ(game_options.language, LANGUAGE_JA);
  EXPECT_EQ(game_options.speed, 100);
  // The environment and the recorder are restored so later tests do not read this folder or see
  // these calls.
  unsetenv("XDG_CONFIG_HOME");
  RecReset();
}
