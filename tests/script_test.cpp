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
#include "core/game_options.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "support/scene_support.h"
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
  fs::copy(kRepo + "/dat/scripts", root + "/dat/scripts", fs::copy_options::recursive);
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
    if (!entry.is_regular_file()) continue;  // the English folder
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

// The English scripts land beside the Japanese ones, each line typed two bytes
// at a time: an odd line gets a space before its page end, and no capital C of
// the text sits where the scene player looks for the page end.
TEST(ScriptConverter, EnglishScriptsConvertToPairsTheScenePlayerReadsWhole) {
  Conversion c = Convert("", "");
  ASSERT_EQ(c.status, 0) << c.output;
  int files = 0, padded = 0;
  for (const auto& entry : fs::directory_iterator(c.out_dir + "/csv/en")) {
    files++;
    std::string data = ReadWholeFile(entry.path());
    EXPECT_EQ(data.substr(data.size() - 2), "\r\n") << entry.path();
    std::string source = ReadWholeFile(kRepo + "/dat/scripts/en/" + entry.path().filename().string());
    size_t at = 0;
    for (size_t end; (end = data.find("\r\n", at)) != std::string::npos; at = end + 2) {
      std::string line = data.substr(at, end - at);
      if (line[0] == '/') continue;
      size_t text_at = 0;
      for (int comma = 0; comma < 13; comma++) text_at = line.find(',', text_at) + 1;
      std::string text = line.substr(text_at);
      bool closes = text.back() == 'C';
      std::string body = closes ? text.substr(0, text.size() - 1) : text;
      EXPECT_EQ(body.size() % 2, 0u) << line;
      for (size_t i = 0; i < body.size(); i += 2) EXPECT_NE(body[i], 'C') << line;
      if (body.back() == ' ') {
        padded++;
        std::string unpadded = line.substr(0, text_at) + body.substr(0, body.size() - 1) + (closes ? "C" : "");
        EXPECT_NE(source.find(unpadded + "\n"), std::string::npos) << "only the space is new: " << line;
      }
    }
  }
  EXPECT_EQ(files, 15);
  EXPECT_GT(padded, 0);
  std::string opening = ReadWholeFile(c.out_dir + "/csv/en/0_0_1.csv");
  EXPECT_NE(opening.find("\r\nFrima,0,1,1,1,140,250,1,1,0,0,500,250,"), std::string::npos);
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

// An English script must fit the box in the game's font and keep its Japanese
// script's pages, speakers, portraits and names; the converter names the line.
TEST(ScriptConverter, RejectsEnglishThatOverflowsOrStraysFromTheJapanese) {
  const std::string original = ReadWholeFile(kRepo + "/dat/scripts/en/0_2_2.csv");
  // Line 3 of the file (the first record) and line 5 (the second).
  const std::string first = "Welcome. Thank you for coming all this way, dear guest.C";
  const std::string second = "Dolcet,0,1,0,0,140,250,4,1,1,1,500,250,I am Dolcet, maid of this household.C";
  ASSERT_NE(original.find(first), std::string::npos);
  ASSERT_NE(original.find(second), std::string::npos);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = original;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string source;
    const char* line;
    const char* what;
  } cases[] = {
      {replaced(first, "Welcome. Thank you for coming all this way, dear guest. Please, do come in and sit.C"),
       "line 3:", "a line 581 pixels wide"},
      {replaced(first, "Welcome, dear guest! WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.C"), "line 3:",
       "a line of 60 characters, wide ones (the accepted ones run to 68)"},
      {replaced(first, Utf8(u8"Welcome, dear guest. Caf\u00e9?C")), "line 3:", "a letter outside ASCII"},
      {replaced(first, "Come in, dear guest.C"), "line 3:", "a capital C where the page would end"},
      {replaced(second, "Dolce,0,1,0,0,140,250,4,1,1,1,500,250,I am Dolcet, maid of this household.C"),
       "line 5:", "a speaker the glossary names otherwise"},
      {replaced(second, "Dolcet,0,1,0,0,140,250,4,1,1,2,500,250,I am Dolcet, maid of this household.C"),
       "line 5:", "another portrait than the Japanese"},
      {replaced(second, "Dolcet,0,1,0,0,140,250,4,1,1,1,500,250,I am the maid of this household.C"),
       "line 5:", "a page without the name its Japanese page has"},
      {replaced(second, "Dolcet,0,1,0,0,140,250,4,1,1,1,500,250,I am Dolcet, maid of this household."),
       "line 5:", "a page end the Japanese has there"},
      {replaced(second + "\n", ""), "records", "a record fewer than the Japanese"},
  };
  for (const Case& c : cases) {
    Conversion result = Convert("en/0_2_2.csv", c.source);
    EXPECT_NE(result.status, 0) << c.what;
    EXPECT_NE(result.output.find("en/0_2_2.csv: "), std::string::npos) << c.what << ": " << result.output;
    EXPECT_NE(result.output.find(c.line), std::string::npos) << c.what << ": " << result.output;
  }
  Conversion gone = Convert("en/0_4_3.csv", "");
  EXPECT_NE(gone.status, 0) << "an empty English script";
}

// ---- the game's own scripts -------------------------------------------------------------

// The recording kit reading the built data tree; false when there is none.
bool UseBuiltData() {
  if (!fs::exists(std::string(DATA_DIR) + "/dat/csv")) return false;
  RecReset();
  KitHostConfig config;
  config.headless = 1;
  config.data_root = DATA_DIR;
  KitConfigure(config);
  InitButtons();
  return true;
}

// Each of the fifteen conversations loads whole from the built data tree, shows
// only portraits that exist, keeps its pages within the three lines the box
// shows, and plays to its end with the skip button held.
// The same for the English ones, which the game reads in English.
TEST(GameScripts, EveryConversationLoadsAndPlaysToItsEnd) {
  if (!UseBuiltData()) GTEST_SKIP() << "no data tree built in " << DATA_DIR;
  for (int language : {LANGUAGE_JA, LANGUAGE_EN}) {
    game_options.language = language;
    for (int a = 0; a <= 4; a++) {
      for (int b = 1; b <= 3; b++) {
        std::string name = (language == LANGUAGE_EN ? "en/0_" : "0_") + std::to_string(a) +
                           "_" + std::to_string(b) + ".csv";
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
            EXPECT_LT(s.expression[slot], kPortraitFolders[s.character[slot]].pictures) << name << " record " << i;
          }
        }
        func_state = STATE_OPENING_CONVERSATION_20;
        RecSetKey(KEY_LCONTROL, 1);
        int frames = 0;
        while (func_state == STATE_OPENING_CONVERSATION_20 && frames < 100) {
          InputFrame();
          if (RunScene()) func_state = STATE_PLAY_30;
          EXPECT_LE(scene_line, 2) << name << ": a page longer than the box";
          frames++;
        }
        EXPECT_EQ(func_state, STATE_PLAY_30) << name;
      }
    }
  }
  ResetGameOptions();
  EXPECT_TRUE(RecDebugLog().empty()) << RecDebugLog()[0];
}

// Typed out page by page, every English line shows whole: the typing stops
// only at the page end, never at a letter C inside the text.
TEST(GameScripts, EnglishPagesShowEveryLineWhole) {
  if (!UseBuiltData()) GTEST_SKIP() << "no data tree built in " << DATA_DIR;
  game_options.language = LANGUAGE_EN;
  int pages = 0;
  for (int a = 0; a <= 4; a++) {
    for (int b = 1; b <= 3; b++) {
      std::string name = "en/0_" + std::to_string(a) + "_" + std::to_string(b) + ".csv";
      memset(script_lines, 0, sizeof script_lines);
      LoadScript(a, b);
      func_state = STATE_OPENING_CONVERSATION_20;
      for (int frames = 0; func_state == STATE_OPENING_CONVERSATION_20 && frames < 2000; frames++) {
        InputFrame();
        if (RunScene()) func_state = STATE_PLAY_30;
        const ScriptLine& current = script_lines[scene_record];
        if (current.text[scene_pos] != 'C') continue;
        // The page waits: its lines are the records typed onto it.
        for (int i = 0; i <= scene_line; i++) {
          std::string text = script_lines[scene_record - scene_line + i].text;
          if (text.back() == 'C') text.pop_back();
          EXPECT_EQ(scene_text[i], text) << name << " record " << scene_record - scene_line + i;
        }
        pages++;
        PressFor(KEY_Z, [] { if (RunScene()) func_state = STATE_PLAY_30; });
      }
      EXPECT_EQ(func_state, STATE_PLAY_30) << name;
    }
  }
  ResetGameOptions();
  EXPECT_GT(pages, 100);
  EXPECT_TRUE(RecDebugLog().empty()) << RecDebugLog()[0];
}

}  // namespace
