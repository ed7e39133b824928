// Conversation scripts: the loader's format and its end record, files that
// break the format, the converter that builds the game's scripts, and the
// game's own fifteen scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_loop.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "scene_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSceneFixtures();
    memset(script_lines, 0, sizeof script_lines);
  }
};

int EndRecord() {
  for (int i = 0; i < SCRIPT_LINES; i++)
    if (script_lines[i].text[0] == 'X') return i;
  return -1;
}

TEST_F(Script, CommentLinesAreSkippedAndEveryFieldLands) {
  LoadScript(5, 1);
  ASSERT_EQ(EndRecord(), 1);
  const ScriptLine& s = script_lines[0];
  EXPECT_STREQ(s.name, "話者");
  EXPECT_STREQ(s.text, "テキストC");
  EXPECT_EQ(s.character[0], 0);
  EXPECT_EQ(s.shown[0], 1);
  EXPECT_EQ(s.lit[0], 1);
  EXPECT_EQ(s.expression[0], 2);
  EXPECT_EQ(s.x[0], 120);
  EXPECT_EQ(s.y[0], 300);
  EXPECT_EQ(s.character[1], 3);
  EXPECT_EQ(s.shown[1], 1);
  EXPECT_EQ(s.lit[1], 0);
  EXPECT_EQ(s.expression[1], 0);
  EXPECT_EQ(s.x[1], 520);
  EXPECT_EQ(s.y[1], 300);
  EXPECT_TRUE(RecDebugLog().empty());
}

// A short script over a long one: only its own records and the first text
// byte of its end record change.
TEST_F(Script, LoadsInPlaceOverTheOldScript) {
  LoadScript(5, 2);
  ASSERT_EQ(EndRecord(), 10);
  LoadScript(5, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(script_lines[i].x[0], 100 + i);
    EXPECT_STREQ(script_lines[i].name, "三行");
  }
  EXPECT_EQ(script_lines[3].text[0], 'X');
  EXPECT_STREQ(script_lines[3].text + 1, std::string("旧3C").c_str() + 1);
  EXPECT_STREQ(script_lines[3].name, "十行");
  for (int i = 4; i < 10; i++) {
    EXPECT_EQ(script_lines[i].x[0], i);
    EXPECT_EQ(script_lines[i].text, "旧" + std::to_string(i) + "C");
  }
}

TEST_F(Script, AMissingFileIsReportedAndTheOldScriptStays) {
  LoadScript(5, 1);
  LoadScript(2, 9);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_EQ(RecDebugLog()[0], "read error\n");
  EXPECT_STREQ(script_lines[0].name, "話者");
  EXPECT_EQ(EndRecord(), 1);
}

// Whatever a file holds, every name and text ends inside its field, nothing
// from past the end of the file is stored, and an end record closes the table.
void ExpectSoundTable(const char* what) {
  int end = EndRecord();
  ASSERT_GE(end, 0) << what;
  for (int i = 0; i <= end; i++) {
    const ScriptLine& s = script_lines[i];
    EXPECT_LT(strnlen(s.name, sizeof s.name), sizeof s.name) << what << " record " << i;
    EXPECT_LT(strnlen(s.text, sizeof s.text), sizeof s.text) << what << " record " << i;
    EXPECT_EQ(strchr(s.name, '\xFF'), nullptr) << what << " record " << i;
    EXPECT_EQ(strchr(s.text, '\xFF'), nullptr) << what << " record " << i;
  }
}

TEST_F(Script, MalformedFilesNeverOverrunTheTableOrTheirFields) {
  struct Case {
    int b;
    int end;  // index of the end record, -1 when the file decides it
    const char* what;
  } cases[] = {
      {1, 99, "120 lines: 99 records and the end record"},
      {2, -1, "a name of 60 bytes without a comma"},
      {3, 1, "an integer field of 8 characters"},
      {4, 1, "a record cut short by the end of the file"},
      {5, 1, "an empty last line"},
      {6, 1, "a comment at the end without its line feed"},
  };
  for (const Case& c : cases) {
    LoadScript(5, 2);  // ten old records underneath
    LoadScript(6, c.b);
    if (c.end >= 0) {
      EXPECT_EQ(EndRecord(), c.end) << c.what;
    }
    ExpectSoundTable(c.what);
  }
}

TEST_F(Script, OverlongFieldsAreCutInsideTheirFields) {
  LoadScript(6, 1);
  EXPECT_EQ(script_lines[98].x[0], 98);
  LoadScript(6, 2);
  EXPECT_EQ(strlen(script_lines[0].name), 49u) << "cut one byte short of the field";
  LoadScript(6, 3);
  EXPECT_EQ(script_lines[0].x[0], 12345) << "five characters, then the rest is the next field";
}

// A line cut short by the end of the file is not a record: the end record
// takes its place and the old fields under it stay as they were.
TEST_F(Script, ALineCutShortByTheEndOfTheFileIsNotARecord) {
  LoadScript(5, 2);
  LoadScript(6, 4);
  ASSERT_EQ(EndRecord(), 1);
  EXPECT_STREQ(script_lines[0].name, "完全");
  EXPECT_STREQ(script_lines[1].name, "十行");
  EXPECT_EQ(script_lines[1].x[0], 1);
  EXPECT_EQ(script_lines[1].shown[0], 1);
}

// ---- the converter ------------------------------------------------------------------

const std::string kRepo = FIXTURE_DIR "/../..";

struct Conversion {
  int status;
  std::string output;
  std::string out_dir;
};

// Runs the converter on a copy of the game's scripts with `file` replaced.
Conversion Convert(const std::string& file, const std::string& content) {
  char dir_template[] = "/tmp/grelvane-scripts-XXXXXX";
  std::string root = mkdtemp(dir_template);
  fs::create_directories(root + "/dat");
  fs::copy(kRepo + "/dat/scripts", root + "/dat/scripts");
  if (!file.empty()) std::ofstream(root + "/dat/scripts/" + file, std::ios::binary) << content;
  std::string out = root + "/out";
  std::string command = "/usr/bin/python3 " + kRepo + "/tools/gen_scripts.py " + root + " " + out +
                        " > " + root + "/log.txt 2>&1";
  int status = system(command.c_str());
  return {status, ReadWholeFile(root + "/log.txt"), out};
}

TEST(ScriptConverter, TheGameScriptsConvertToCp932WithCrLf) {
  Conversion c = Convert("", "");
  ASSERT_EQ(c.status, 0) << c.output;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(c.out_dir + "/csv")) {
    files++;
    std::string data = ReadWholeFile(entry.path());
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data.substr(data.size() - 2), "\r\n") << entry.path();
    EXPECT_EQ(data.find("\n\r\n"), std::string::npos) << "no empty lines: " << entry.path();
  }
  EXPECT_EQ(files, 15);
  std::string opening = ReadWholeFile(c.out_dir + "/csv/0_0_1.csv");
  EXPECT_NE(opening.find("フリマ,0,1,1,"), std::string::npos) << "the names are CP932";
}

// Sources are UTF-8 while this file's plain literals are CP932.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

TEST(ScriptConverter, RejectsTextsThatBreakTheFormat) {
  const std::string good = Utf8(u8"フリマ,0,1,1,0,140,250,1,1,0,0,500,250,");
  const std::string a = Utf8(u8"あ");
  struct Case {
    std::string source;
    const char* what;
  } cases[] = {
      {good + a + "aC\n", "a single-byte character: odd byte length"},
      {good + a + a + "\n", "the last page without its 'C'"},
      {good + a + "\n" + good + a + "\n" + good + a + "\n" + good + a + "C\n", "four lines on a page"},
      {Repeat(good + a + "\n", 6) + good + a + "C\n", "seven lines on a page"},
      {good + Repeat(a, 130) + "C\n", "a text over 255 bytes"},
      {Repeat(Utf8(u8"フリマ"), 9) + good.substr(good.find(',')) + a + "C\n", "a name of 54 bytes"},
      {good + "X" + a + "C\n", "a text starting with 'X'"},
      {Utf8(u8"フリマ,0,1,1,6,140,250,1,1,0,0,500,250,あC\n"), "an expression the folder lacks"},
      {Utf8(u8"フリマ,0,1,1,0,140,250,1,1,0,1,500,250,あC\n"), "a second picture of the companion"},
      {Utf8(u8"フリマ,0,1,1,0,14000,250,1,1,0,0,500,250,あC\n"), "an integer of five characters"},
      {Utf8(u8"フリマ,0,1,1,0,140,250,1,1,0,0,500,250\n"), "a missing field"},
      {good + "\n", "an empty text"},
      {"\x83\x74\x83\x8a" + good.substr(good.find(',')) + a + "C\n", "a CP932 source"},
  };
  for (const Case& c : cases) {
    Conversion result = Convert("0_2_2.csv", c.source);
    EXPECT_NE(result.status, 0) << c.what;
    EXPECT_NE(result.output.find("0_2_2.csv"), std::string::npos) << c.what << ": " << result.output;
  }
}

// ---- the game's own scripts -------------------------------------------------------------

// Pictures in each portrait folder, by character number.
const int kPictures[PORTRAIT_CHARACTERS] = {6, 1, 3, 5, 3, 4, 4, 3};

// Each of the fifteen conversations loads whole from the built data tree, shows
// only portraits that exist, keeps its pages within the three lines the box
// shows, and plays to its end with the skip button held.
TEST(GameScripts, EveryConversationLoadsAndPlaysToItsEnd) {
  std::string data = DATA_DIR;
  if (!fs::exists(data + "/dat/csv")) GTEST_SKIP() << "no data tree built in " << data;
  RecReset();
  KitHostConfig config;
  config.headless = 1;
  config.data_root = DATA_DIR;
  KitConfigure(config);
  InitButtons();
  for (int a = 0; a <= 4; a++) {
    for (int b = 1; b <= 3; b++) {
      std::string name = "0_" + std::to_string(a) + "_" + std::to_string(b) + ".csv";
      memset(script_lines, 0, sizeof script_lines);
      LoadScript(a, b);
      int end = EndRecord();
      EXPECT_GE(end, 6) << name;
      EXPECT_LE(end, 20) << name;
      for (int i = 0; i < end; i++) {
        const ScriptLine& s = script_lines[i];
        for (int slot = 0; slot < 2; slot++) {
          ASSERT_GE(s.character[slot], 0);
          ASSERT_LT(s.character[slot], PORTRAIT_CHARACTERS) << name << " record " << i;
          EXPECT_LT(s.expression[slot], kPictures[s.character[slot]]) << name << " record " << i;
        }
      }
      func_state = STATE_OPENING_CONVERSATION_20;
      RecSetKey(KEY_LCONTROL, 1);
      int frames = 0;
      while (func_state == STATE_OPENING_CONVERSATION_20 && frames < 100) {
        InputFrame();
        RunScene(STATE_PLAY_30);
        EXPECT_LE(scene_line, 2) << name << ": a page longer than the box";
        frames++;
      }
      EXPECT_EQ(func_state, STATE_PLAY_30) << name;
    }
  }
  EXPECT_TRUE(RecDebugLog().empty()) << RecDebugLog()[0];
}

}  // namespace
