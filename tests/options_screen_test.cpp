// The options screen on the recording kit: its items, rebinding by pressing
// and its rules, every change applied at once, what leaving writes, what it
// draws, and the game's frames standing still while it is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/trace.h"
#include "app/world.h"
#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/phase.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/texts.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "scene/options_screen.h"
#include "support/test_support.h"

namespace {

int Key(const char* name) { return KitKeyFromName(name); }
int Pad(const char* name) { return KitPadInputFromName(name); }

KitPress KeyPress(const char* name) { return {DEVICE_KEYBOARD, Key(name), 0}; }
KitPress PadPress(const char* name) { return {DEVICE_PAD, Pad(name), 0}; }

class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    ResetGameOptions();
    KitConfigure(KitHostConfig());
    CreateFontAndColors();
    path_ = testing::TempDir() + "grelvane-options-" + std::to_string(getpid()) + "/settings.ini";
    unlink(path_.c_str());
    ChangeWindowMode(1);
    Open(DefaultSettings());
  }
  void TearDown() override {
    DropOptionsScreen();
    ResetGameOptions();
    KitConfigure(KitHostConfig());
  }
  void Open(const Settings& in_force) {
    DropOptionsScreen();
    SetUpOptionsScreen(in_force, path_.c_str());
    OpenOptionsScreen();
  }
  // One still frame with these presses; the outcome.
  OptionsOutcome Frame(std::vector<KitPress> presses) {
    RecClearCalls();
    return RunOptionsScreen(presses.data(), (int)presses.size());
  }
  OptionsOutcome Keys(std::initializer_list<const char*> names) {
    std::vector<KitPress> presses;
    for (const char* name : names) presses.push_back(KeyPress(name));
    return Frame(presses);
  }
  void Repeat(const char* name, int times) {
    for (int i = 0; i < times; i++) Keys({name});
  }
  // To a slot of a game key on a controls page, from the main page's top.
  void ToSlot(int item, int row, int slot) {
    Repeat("Down", item);
    Keys({"Return"});
    Repeat("Down", row);
    Repeat("Right", slot);
  }
  const Settings& Now() { return *ViewOptionsScreen().now; }
  std::vector<int> KeysOf(int game_key) {
    std::vector<int> ids;
    for (int id : Now().bindings.keys[game_key])
      if (id) ids.push_back(id);
    return ids;
  }
  std::vector<int> PadOf(int game_key) {
    std::vector<int> ids;
    for (int id : Now().bindings.pad[game_key])
      if (id) ids.push_back(id);
    return ids;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const RecordedCall& c : RecCallsOf("DrawTextWithFont")) texts.push_back(c.text);
    return texts;
  }
  std::string path_;
};

// The main page's rows, the controls pages' rows, from the top.
enum { ITEM_KEYS = 12, ITEM_PAD = 13, ITEM_RESET = 14, ITEM_BACK = 15 };
enum { ROW_LEFT, ROW_RIGHT, ROW_UP, ROW_DOWN, ROW_JUMP, ROW_SHOT, ROW_SPECIAL, ROW_SKIP, ROW_PAUSE, ROW_DEFAULTS };

TEST_F(OptionsScreen, TheItemsInTheirOrderTheLanguageFirst) {
  Frame({});
  const int labels[] = {TEXT_OPTION_LANGUAGE, TEXT_OPTION_MUSIC,       TEXT_OPTION_EFFECTS,  TEXT_OPTION_DISPLAY,
                        TEXT_OPTION_SCALE,    TEXT_OPTION_FILTER,      TEXT_OPTION_SPEED,    TEXT_OPTION_INVINCIBLE,
                        TEXT_OPTION_SPECIALS, TEXT_OPTION_CALM,        TEXT_OPTION_START_STAGE, TEXT_OPTION_TIMER,
                        TEXT_OPTION_KEYS,     TEXT_OPTION_PAD,         TEXT_OPTION_RESET,    TEXT_OPTION_BACK};
  std::vector<std::string> texts = Texts();
  size_t at = 0;
  for (int label : labels) {
    while (at < texts.size() && texts[at] != GameText(label)) at++;
    EXPECT_LT(at, texts.size()) << GameTextIn(LANGUAGE_EN, label) << " missing or out of order";
  }
  EXPECT_EQ(texts[0], GameText(TEXT_OPTIONS));
  EXPECT_EQ(texts[1], GameText(TEXT_OPTION_LANGUAGE));
  EXPECT_EQ(ViewOptionsScreen().cursor, 0);
}

// Left and right change a value and it is in force at once; a value from
// the file between two steps moves to the next step either way.
TEST_F(OptionsScreen, EveryChangeIsAppliedAtOnce) {
  Settings file = DefaultSettings();
  file.speed = 75;
  file.music = 65;
  Open(file);
  Keys({"Right"});
  EXPECT_EQ(game_options.language, LANGUAGE_EN);
  EXPECT_STREQ(GameText(TEXT_OPTIONS), "Options");
  Keys({"Down", "Left"});
  EXPECT_EQ(Now().music, 60);
  ASSERT_EQ(RecCallsOf("SetPlayerVolumes").size(), 1u);
  EXPECT_EQ(RecCallsOf("SetPlayerVolumes")[0].args, (std::vector<double>{60, 100}));
  // The effects' loudness is heard as it changes, through the kit.
  Keys({"Down", "Left"});
  EXPECT_EQ(RecCallsOf("SetPlayerVolumes")[0].args, (std::vector<double>{60, 90}));
  const std::vector<RecordedCall>& calls = RecordedCalls();
  auto volume = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& c) { return c.op == "SetPlayerVolumes"; });
  EXPECT_NE(std::find_if(volume, calls.end(), [](const RecordedCall& c) { return c.op == "PlaySound"; }), calls.end());
  for (int i = 0; i < SE_SLOTS; i++) EXPECT_EQ(se_request[i], 0) << "the game's requests see nothing";
  Keys({"Down", "Right"});
  ASSERT_EQ(RecCallsOf("ChangeWindowMode").size(), 1u);
  EXPECT_EQ(RecCallsOf("ChangeWindowMode")[0].args[0], 0);
  Keys({"Down", "Right"});
  EXPECT_EQ(RecCallsOf("SetWindowScale")[0].args[0], 2);
  Keys({"Down", "Right"});
  EXPECT_EQ(RecCallsOf("SetScreenFilter")[0].args[0], KIT_FILTER_PIXEL);
  Keys({"Down", "Right"});
  EXPECT_EQ(game_options.speed, 80);
  Keys({"Left", "Left"});
  EXPECT_EQ(game_options.speed, 60);
  Keys({"Down", "Return"});  // confirm changes a value too: one button is enough
  EXPECT_EQ(game_options.invincible, 1);
  Keys({"Down", "Right", "Down", "Right"});
  EXPECT_EQ(AssistMask(), ASSIST_INVINCIBLE | ASSIST_SPECIALS | ASSIST_CALM);
  // New games begin at a stage already reached, and no further.
  progress.reached = 2;
  Keys({"Down", "Right", "Right"});
  EXPECT_EQ(game_options.start_stage, 2);
  EXPECT_EQ(new_game_stage, 1);
  progress = Progress{};
  Keys({"Down", "Right"});
  EXPECT_EQ(game_options.timer, 1);
}

// The arrows, Return and Escape and the pad's d-pad, A and B move through the
// screen whatever they are bound to.
TEST_F(OptionsScreen, TheFixedInputsWorkWhateverTheBindings) {
  KitBindings b = KitDefaultBindings();
  memset(b.keys, 0, sizeof b.keys);
  memset(b.pad, 0, sizeof b.pad);
  b.keys[RKEY_JUMP][0] = Key("Q");
  SetBindings(b);
  Frame({KeyPress("Down"), PadPress("dpdown"), PadPress("+lefty")});
  EXPECT_EQ(ViewOptionsScreen().cursor, 3);
  Frame({PadPress("dpup"), KeyPress("Up")});
  EXPECT_EQ(ViewOptionsScreen().cursor, 1);
  Frame({PadPress("dpright")});
  EXPECT_EQ(Now().music, 100);
  Frame({PadPress("dpleft"), KeyPress("Left")});
  EXPECT_EQ(Now().music, 80);
  EXPECT_EQ(Frame({PadPress("b")}), OPTIONS_LEFT);
  Open(DefaultSettings());
  Frame({PadPress("dpup"), PadPress("a")});  // to the last item, "back", and confirmed
  EXPECT_FALSE(OptionsScreenIsOpen());
}

// Rebinding by pressing on the keyboard page, from the default keys.
TEST_F(OptionsScreen, RebindingKeysByPressing) {
  struct Case {
    const char* what;
    std::function<void()> before;  // keys set up first
    int row, slot;
    const char* pressed;
    std::vector<int> jump, shot, special;
    const char* said;  // the message
  };
  auto give_special_c = [this] {
    ToSlot(ITEM_KEYS, ROW_SPECIAL, 1);
    Keys({"Return", "C"});
    Keys({"Escape"});
  };
  auto give_jump_space = [this] {
    ToSlot(ITEM_KEYS, ROW_JUMP, 1);
    Keys({"Return", "Space"});
    Keys({"Escape"});
  };
  const int X = Key("X"), Z = Key("Z"), C = Key("C"), SPACE = Key("Space"), SHIFT = Key("Left Shift");
  const Case cases[] = {
      {"a free key joins", [] {}, ROW_JUMP, 1, "Space", {X, SPACE}, {Z}, {SHIFT}, ""},
      {"a free key replaces", [] {}, ROW_JUMP, 0, "J", {Key("J")}, {Z}, {SHIFT}, ""},
      {"taken from a key that keeps another", give_special_c, ROW_JUMP, 0, "C", {C}, {Z}, {SHIFT},
       "C was taken from Special"},
      {"a swap when the other has no other key", [] {}, ROW_JUMP, 0, "Z", {Z}, {X}, {SHIFT},
       "Z was taken from Shoot / OK, which gets X"},
      {"never leaves the other with none", [] {}, ROW_JUMP, 1, "Z", {X}, {Z}, {SHIFT},
       "Z is the only key for Shoot / OK"},
      {"its own key trades places", give_jump_space, ROW_JUMP, 0, "Space", {SPACE, X}, {Z}, {SHIFT}, ""},
      {"F1 is never bound", [] {}, ROW_JUMP, 0, "F1", {X}, {Z}, {SHIFT}, "F1 cannot be bound"},
      {"Escape gives up", [] {}, ROW_JUMP, 0, "Escape", {X}, {Z}, {SHIFT}, ""},
  };
  Settings english = DefaultSettings();
  english.language = LANGUAGE_EN;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitConfigure(KitHostConfig());
    Open(english);
    SetLanguage(LANGUAGE_EN);
    c.before();
    Open(*ViewOptionsScreen().now);
    ToSlot(ITEM_KEYS, c.row, c.slot);
    Keys({"Return"});
    EXPECT_EQ(ViewOptionsScreen().waiting, 1);
    Keys({c.pressed});
    EXPECT_EQ(ViewOptionsScreen().waiting, 0);
    EXPECT_EQ(KeysOf(RKEY_JUMP), c.jump);
    EXPECT_EQ(KeysOf(RKEY_SHOT), c.shot);
    EXPECT_EQ(KeysOf(RKEY_SPECIAL), c.special);
    EXPECT_STREQ(ViewOptionsScreen().message, c.said);
    // In force for the game at once, and never a key bound twice.
    KitBindings in_force = GetBindings();
    EXPECT_EQ(memcmp(&in_force, &Now().bindings, sizeof in_force), 0);
    std::vector<int> seen;
    for (int k = 0; k < RKEY_COUNT; k++)
      for (int id : KeysOf(k)) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << KitKeyName(id) << " bound twice";
        seen.push_back(id);
      }
  }
}

// Delete takes a key away, but never an action's last one; the default keys
// come back with their row; up to four keys an action.
TEST_F(OptionsScreen, RemovingKeysAndTheDefaults) {
  ToSlot(ITEM_KEYS, ROW_JUMP, 1);
  Keys({"Return", "A"});
  Keys({"Right", "Return", "S"});
  Keys({"Right", "Return", "D"});
  EXPECT_EQ(KeysOf(RKEY_JUMP), (std::vector<int>{Key("X"), Key("A"), Key("S"), Key("D")}));
  Repeat("Left", 3);
  for (int i = 0; i < 4; i++) Keys({"Delete"});
  EXPECT_EQ(KeysOf(RKEY_JUMP), std::vector<int>{Key("D")});  // three taken away, the last one kept
  EXPECT_NE(std::string(ViewOptionsScreen().message), "");
  Keys({"Backspace"});
  EXPECT_EQ(KeysOf(RKEY_JUMP), std::vector<int>{Key("D")});
  Keys({"Return", "J"});
  EXPECT_EQ(KeysOf(RKEY_JUMP), std::vector<int>{Key("J")});
  Repeat("Down", ROW_DEFAULTS - ROW_JUMP);
  Keys({"Return"});
  KitBindings defaults = KitDefaultBindings();
  EXPECT_EQ(memcmp(&Now().bindings.keys, &defaults.keys, sizeof defaults.keys), 0);
}

// The pad page takes pad inputs only (sticks' halves and triggers too); on
// the pad an action may be left with none.
TEST_F(OptionsScreen, RebindingThePadByPressing) {
  ToSlot(ITEM_PAD, ROW_JUMP, 0);
  Frame({PadPress("a")});
  Frame({KeyPress("J"), PadPress("righttrigger")});  // a key on the pad page is not taken
  EXPECT_EQ(PadOf(RKEY_JUMP), std::vector<int>{Pad("righttrigger")});
  Frame({PadPress("dpright"), PadPress("a"), PadPress("y")});  // slot 1: skip's only button
  EXPECT_EQ(PadOf(RKEY_JUMP), (std::vector<int>{Pad("righttrigger"), Pad("y")}));
  EXPECT_EQ(PadOf(RKEY_SKIP), std::vector<int>{});
  Frame({PadPress("a"), PadPress("back")});  // Back gives up
  EXPECT_EQ(ViewOptionsScreen().waiting, 0);
  Frame({PadPress("x")});  // the left face button takes one away
  EXPECT_EQ(PadOf(RKEY_JUMP), std::vector<int>{Pad("righttrigger")});
  Frame({PadPress("b"), PadPress("b")});
  EXPECT_FALSE(OptionsScreenIsOpen());
  EXPECT_EQ(GetBindings().pad[RKEY_JUMP][0], Pad("righttrigger"));
}

// Leaving writes what changed; a file that cannot be written is named on the
// screen and on stderr, the settings stay in force, and the next leave goes.
TEST_F(OptionsScreen, LeavingWritesWhatChanged) {
  EXPECT_EQ(Keys({"Escape"}), OPTIONS_LEFT);
  EXPECT_EQ(ReadWholeFile(path_), "") << "nothing changed: nothing written";
  OpenOptionsScreen();
  Keys({"Down", "Left", "Left"});
  EXPECT_EQ(Keys({"Escape"}), OPTIONS_LEFT);
  EXPECT_EQ(ReadWholeFile(path_), "[sound]\nmusic = 80\n");
  // Reset: the screen's keys leave the file.
  OpenOptionsScreen();
  Repeat("Down", ITEM_RESET);
  Keys({"Return"});
  EXPECT_EQ(game_options.language, LANGUAGE_JA);
  EXPECT_EQ(Keys({"Escape"}), OPTIONS_LEFT);
  EXPECT_EQ(ReadWholeFile(path_), "[sound]\n");

  std::string blocked = testing::TempDir() + "grelvane-options-file-" + std::to_string(getpid());
  std::ofstream(blocked) << "a file where a folder should be";
  std::string unwritable = blocked + "/settings.ini";
  SetUpOptionsScreen(DefaultSettings(), unwritable.c_str());
  OpenOptionsScreen();
  Keys({"Right"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Keys({"Escape"}), OPTIONS_STAY_OPEN);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(unwritable), std::string::npos) << err;
  EXPECT_NE(std::string(ViewOptionsScreen().message).find(unwritable), std::string::npos);
  EXPECT_EQ(game_options.language, LANGUAGE_EN);
  EXPECT_EQ(Keys({"Escape"}), OPTIONS_LEFT);
  unlink(blocked.c_str());
}

// Every text of every page lies inside the 640 x 480 picture, in both
// languages, with the longest names a key can have.
TEST_F(OptionsScreen, EveryPageFitsThePictureInBothLanguages) {
  KitBindings b = KitDefaultBindings();
  for (int k = 0; k < RKEY_COUNT; k++)
    for (int i = 0; i < KIT_BINDINGS_PER_KEY; i++) b.keys[k][i] = Key("Keypad MemSubtract");
  for (int language : {LANGUAGE_JA, LANGUAGE_EN}) {
    for (int page : {0, (int)ITEM_KEYS, (int)ITEM_PAD}) {
      SCOPED_TRACE(testing::Message() << "language " << language << " page " << page);
      Settings s = DefaultSettings();
      s.language = language;
      s.bindings = b;
      Open(s);
      SetLanguage(language);
      if (page) Repeat("Down", page), Keys({"Return"}), Keys({"Down", "Return"});
      Frame({});
      for (const RecordedCall& c : RecCallsOf("DrawTextWithFont")) {
        int w = TextWidthWithFont(text_font, "%s", c.text.c_str());
        EXPECT_GE(c.args[0], 0) << c.text;
        EXPECT_LE(c.args[0] + w, 640) << c.text;
        EXPECT_GE(c.args[1], 0) << c.text;
        EXPECT_LE(c.args[1] + 16, 480) << c.text;
      }
    }
  }
}

// The title's line of keys: as bound now, in the game's language, and the
// pad's buttons while a pad is plugged in.
TEST_F(OptionsScreen, TheTitleNamesTheKeysANewPlayerNeeds) {
  auto line = [] {
    RecClearCalls();
    DrawControlsLine(452);
    std::vector<RecordedCall> drawn = RecCallsOf("DrawTextWithFont");
    return drawn.size() == 1 ? drawn[0].text : std::string("(not one line)");
  };
  SetLanguage(LANGUAGE_EN);
  EXPECT_EQ(line(), std::string("Z Shoot / OK　X Jump　Left Shift Special　Escape Pause　F1 Options"));
  KitBindings b = KitDefaultBindings();
  b.keys[RKEY_JUMP][0] = Key("Space");
  SetBindings(b);
  EXPECT_NE(line().find("Space Jump"), std::string::npos);
  RecSetPadConnected(1);
  EXPECT_EQ(line(), std::string("X Shoot / OK　A Jump　B Special　Start Pause　Back Options"));
  SetLanguage(LANGUAGE_JA);
  EXPECT_NE(line().find(GameText(TEXT_ACTION_JUMP)), std::string::npos);
  RecSetPadConnected(0);
}

// ---- in the game -----------------------------------------------------------------------

// The game on the recording kit with keys held by the test, its trace kept.
class OptionsInTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < world_record_count; i++) memset(world_records[i].address, 0, (size_t)world_records[i].size);
    frame_ = 0;
    RecReset();
    ResetGameOptions();
    KitHostConfig config;
    config.headless = 1;
    root_ = FixtureRoot("play");
    config.data_root = root_.c_str();
    KitConfigure(config);
    SetUpOptionsScreen(DefaultSettings(), "");
    ASSERT_EQ(StartGame(1, 1, 0), 0);
    trace_ = open_memstream(&text_, &size_);
  }
  void TearDown() override {
    DropOptionsScreen();
    KitUseReplay(nullptr);
    KitEnd();
    fclose(trace_);
    free(text_);
    KitConfigure(KitHostConfig());
  }
  // One pass of the loop with `keys` held (DirectInput codes) and `presses`
  // pressed; whether it was a frame of the game.
  bool Pass(std::vector<int> keys, std::vector<KitPress> presses = {}) {
    unsigned char none[256] = {};
    RecSetKeys(none);
    for (int k : keys) RecSetKey(k, 1);
    for (const KitPress& p : presses) RecPress(p.device, p.input, p.repeat);
    EXPECT_EQ(RunOneFrame(trace_, frame_), 0);
    if (PassRanAFrame()) frame_++;
    return PassRanAFrame();
  }
  void ToTitle() {
    for (int i = 0; i < 10 && func_state != STATE_TITLE_10; i++) Pass({KEY_Z}), Pass({});
    ASSERT_EQ(func_state, STATE_TITLE_10);
  }
  std::vector<std::string> Lines() {
    fflush(trace_);
    std::vector<std::string> lines;
    std::string all(text_, size_);
    for (size_t pos = 0, end; (end = all.find('\n', pos)) != std::string::npos; pos = end + 1)
      lines.push_back(all.substr(pos, end - pos));
    return lines;
  }
  std::string root_;
  FILE* trace_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  long long frame_ = 0;
};

// While the screen is open the game's frames stand still: no trace line, no
// frame counted, no sound requested, the game's phase and counters as they
// were; the picture goes out as a still frame. The frame after it is the
// frame that would have come next.
TEST_F(OptionsInTheGame, TheFramesStandStillWhileItIsOpen) {
  ToTitle();
  Pass({});
  std::vector<std::string> before = Lines();
  int title_cursor_frames = key_count[KEY_DOWN];
  RecClearCalls();
  EXPECT_FALSE(Pass({}, {KeyPress("F1")}));
  EXPECT_TRUE(OptionsScreenIsOpen());
  for (int i = 0; i < 30; i++) EXPECT_FALSE(Pass({KEY_DOWN}, {KeyPress("Down")}));
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(func_state, STATE_TITLE_10);
  EXPECT_EQ(key_count[KEY_DOWN], title_cursor_frames);
  for (int i = 0; i < SE_SLOTS; i++) EXPECT_EQ(se_request[i], 0);
  EXPECT_EQ(RecCallsOf("FlipScreen").size(), 0u);
  EXPECT_EQ(RecCallsOf("FlipScreenStill").size(), 31u);
  EXPECT_EQ(RecCallsOf("SleepMilliseconds").size(), 0u);
  // Left with Escape held: the game's next frame runs in the same pass, and
  // the held key is no press of it.
  EXPECT_TRUE(Pass({KEY_ESCAPE}, {KeyPress("Escape")}));
  EXPECT_FALSE(OptionsScreenIsOpen());
  std::vector<std::string> after = Lines();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(JsonNumber(after.back(), "frame"), JsonNumber(before.back(), "frame") + 1);
  EXPECT_EQ(key_count[KEY_ESCAPE], 0);
}

// The same game with and without a visit to the options screen (changing
// nothing) gives the same trace, frame for frame.
TEST_F(OptionsInTheGame, AVisitChangesNothingOfTheRun) {
  auto play = [this](bool visit) {
    TearDown();
    text_ = nullptr, size_ = 0;
    SetUp();
    ToTitle();
    if (visit) {
      Pass({}, {KeyPress("F1")});
      Pass({}, {KeyPress("Down"), KeyPress("Down"), KeyPress("Up"), KeyPress("Up")});
    }
    Pass({}, visit ? std::vector<KitPress>{KeyPress("Escape")} : std::vector<KitPress>{});  // a frame of the game
    for (int i = 0; i < 40; i++) Pass(i % 2 ? std::vector<int>{} : std::vector<int>{KEY_Z});
    return Lines();
  };
  std::vector<std::string> plain = play(false), visited = play(true);
  ASSERT_GT(plain.size(), 40u);
  EXPECT_EQ(plain, visited);
}

// Opened from a pause; left with Escape held, which does not resume the game.
TEST_F(OptionsInTheGame, FromThePauseAndBackToIt) {
  ToTitle();
  for (int i = 0; i < 200 && func_state != STATE_PLAY_30; i++) Pass(i % 2 ? std::vector<int>{} : std::vector<int>{KEY_Z});
  ASSERT_EQ(func_state, STATE_PLAY_30);
  EXPECT_TRUE(Pass({}, {KeyPress("F1")}));
  EXPECT_FALSE(OptionsScreenIsOpen()) << "play itself never opens it";
  Pass({KEY_ESCAPE});
  Pass({});
  ASSERT_EQ(func_state, STATE_PAUSED_PLAY_300);
  EXPECT_FALSE(Pass({}, {PadPress("back")}));
  EXPECT_TRUE(OptionsScreenIsOpen());
  EXPECT_TRUE(Pass({KEY_ESCAPE}, {KeyPress("Escape")}));
  for (int i = 0; i < 5; i++) Pass({KEY_ESCAPE});
  EXPECT_EQ(func_state, STATE_PAUSED_PLAY_300) << "the key that left the screen resumed the game";
  Pass({});
  Pass({KEY_ESCAPE});
  EXPECT_EQ(func_state, STATE_PLAY_30);
}

// A replay gives the keys: nothing opens the screen then.
TEST_F(OptionsInTheGame, AReplayNeverOpensIt) {
  ToTitle();
  static Replay replay;
  char error[64];
  ASSERT_TRUE(ParseReplay("1000 -\n", &replay, error, sizeof error));
  KitUseReplay(&replay);
  EXPECT_TRUE(Pass({}, {KeyPress("F1"), PadPress("back")}));
  EXPECT_FALSE(OptionsScreenIsOpen());
}

}  // namespace
