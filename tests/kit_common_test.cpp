// The parts of the kit both backends share: files, random numbers, replays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/replay.h"
#include "support/test_support.h"

static Replay replay;

static std::string Parse(const char* text) {
  char error[200] = "";
  return ParseReplay(text, &replay, error, sizeof error) ? "" : error;
}

TEST(ReplayFormat, CountsKeysSeedAndComments) {
  ASSERT_EQ(Parse("# a comment\nseed 42\n3 -\n2 right,jump\n\n1 pad4,shot,pad15\n"), "");
  EXPECT_TRUE(replay.has_seed);
  EXPECT_EQ(replay.seed, 42u);
  EXPECT_EQ(replay.total_frames, 6);
  EXPECT_EQ(ReplayKeysAt(&replay, 2).keys, 0);
  EXPECT_EQ(ReplayKeysAt(&replay, 3).keys, (1 << RKEY_RIGHT) | (1 << RKEY_JUMP));
  EXPECT_EQ(ReplayKeysAt(&replay, 4).keys, (1 << RKEY_RIGHT) | (1 << RKEY_JUMP));
  EXPECT_EQ(ReplayKeysAt(&replay, 5).pad, (1 << 4) | (1 << 15));
  EXPECT_EQ(ReplayKeysAt(&replay, 5).keys, 1 << RKEY_SHOT);
  EXPECT_EQ(ReplayKeysAt(&replay, 6).keys | ReplayKeysAt(&replay, 6).pad, 0);  // past the end
}

TEST(ReplayFormat, MalformedLinesAreNamed) {
  struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"3 -\nseed 4\n", "line 2"},         // the seed must come first
      {"x right\n", "line 1"},            // not a count
      {"2 rihgt\n", "line 1"},            // unknown key
      {"# ok\n2 pad16\n", "line 2"},      // no such pad bit
      {"0 -\n", "line 1"},                // an empty run
      {"2 left, right\n", "line 1"},      // stray blank in the list
      {"5\n", "line 1"},                  // no keys
      {"stage 2\nseed 4\n", "line 2"},   // the seed comes before the conditions
      {"2 -\nlang en\n", "line 2"},      // conditions before the first keys
      {"lang en\nlang ja\n", "line 2"},  // each at most once
      {"mode hard\n", "line 1"},          // no such condition
      {"lang\n", "line 1"},               // no value
      {"lang en ja\n", "line 1"},         // one word
      {"3 -\nat 2 lang en\n", "line 2"}, // a change stands where its frame's keys begin
      {"3 -\nat 4 lang en\n", "line 2"},
      {"at 0 version 2\n", "line 1"},     // the version does not change during a run
      {"at x lang en\n", "line 1"},
      {"at 0 lang\n", "line 1"},
  };
  for (auto c : cases) {
    std::string error = Parse(c.text);
    EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
  }
}

// The header's conditions and the changes during the run are kept as text
// for the game to read, with their lines for its messages.
TEST(ReplayFormat, ConditionsAndChangesAreKeptAsText) {
  ASSERT_EQ(Parse("seed 1\nstage 2\n# a note\nlang en\nassist invincible,specials\nversion 9.9.9\nat 0 lang ja\n"
                  "3 -\nat 3 assist none\nat 3 stage 4\n2 right\nat 5 lang en\n"),
            "");
  EXPECT_EQ(replay.condition_count, 4);
  EXPECT_STREQ(ReplayConditionValue(&replay, "stage"), "2");
  EXPECT_STREQ(ReplayConditionValue(&replay, "assist"), "invincible,specials");
  EXPECT_STREQ(ReplayConditionValue(&replay, "version"), "9.9.9");
  EXPECT_EQ(ReplayConditionValue(&replay, "seed"), nullptr);
  EXPECT_EQ(replay.conditions[1].line, 4);
  ASSERT_EQ(replay.change_count, 4);
  const struct {
    long long frame;
    const char *name, *value;
    int line;
  } changes[] = {{0, "lang", "ja", 7}, {3, "assist", "none", 9}, {3, "stage", "4", 10}, {5, "lang", "en", 12}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(replay.changes[i].frame, changes[i].frame) << i;
    EXPECT_STREQ(replay.changes[i].name, changes[i].name) << i;
    EXPECT_STREQ(replay.changes[i].value, changes[i].value) << i;
    EXPECT_EQ(replay.changes[i].line, changes[i].line) << i;
  }
  EXPECT_EQ(replay.total_frames, 5);
}

// A change recorded in the middle of a run of equal keys splits it in the
// file, so its line stands where its frame begins; the file reads back the
// same.
TEST(ReplayFormat, ChangesAreWrittenWhereTheirFramesBegin) {
  static Replay recorded;
  recorded = Replay{};
  recorded.has_seed = 1;
  recorded.seed = 3;
  EXPECT_EQ(ReplayAddCondition(&recorded, "stage", "1"), 1);
  EXPECT_EQ(ReplayAddCondition(&recorded, "lang", "ja"), 1);
  EXPECT_EQ(ReplayAddCondition(&recorded, "lang", "en"), 0) << "once";
  EXPECT_EQ(ReplayAddCondition(&recorded, "speed", "70"), 0) << "not a condition";
  EXPECT_EQ(ReplayAddCondition(&recorded, "version", "1.0.0"), 1);
  EXPECT_EQ(ReplayAddChange(&recorded, "lang", "en"), 1);  // before frame 0
  for (int i = 0; i < 4; i++) ReplayAppend(&recorded, 0, 0);
  EXPECT_EQ(ReplayAddChange(&recorded, "assist", "invincible"), 1);
  EXPECT_EQ(ReplayAddChange(&recorded, "version", "2"), 0);
  EXPECT_EQ(ReplayAddChange(&recorded, "lang", "two words"), 0);
  for (int i = 0; i < 3; i++) ReplayAppend(&recorded, 0, 0);
  ReplayAppend(&recorded, 1 << RKEY_JUMP, 0);
  EXPECT_EQ(ReplayAddChange(&recorded, "lang", "ja"), 1);  // after the last frame
  std::string path = testing::TempDir() + "changes.replay";
  ASSERT_EQ(SaveReplayFile(path.c_str(), &recorded), 0);
  std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("seed 3\nstage 1\nlang ja\nversion 1.0.0\nat 0 lang en\n4 -\nat 4 assist invincible\n3 -\n"
                      "1 jump\nat 8 lang ja\n"),
            std::string::npos)
      << text;
  char error[200];
  ASSERT_TRUE(LoadReplayFile(path.c_str(), &replay, error, sizeof error)) << error;
  EXPECT_EQ(replay.change_count, 3);
  EXPECT_EQ(replay.changes[1].frame, 4);
  EXPECT_EQ(replay.changes[2].frame, 8);
  EXPECT_EQ(replay.total_frames, 8);
  EXPECT_EQ(ReplayKeysAt(&replay, 7).keys, 1 << RKEY_JUMP);
}

TEST(ReplayFormat, RecordedRunsReadBackTheSame) {
  static Replay recorded;
  recorded = Replay{};
  recorded.has_seed = 1;
  recorded.seed = 7;
  for (int i = 0; i < 5; i++) ReplayAppend(&recorded, 0, 0);
  for (int i = 0; i < 3; i++) ReplayAppend(&recorded, 1 << RKEY_LEFT, 1 << 10);
  ReplayAppend(&recorded, 0, 0);
  std::string path = testing::TempDir() + "rec.replay";
  ASSERT_EQ(SaveReplayFile(path.c_str(), &recorded), 0);
  char error[200];
  ASSERT_TRUE(LoadReplayFile(path.c_str(), &replay, error, sizeof error)) << error;
  EXPECT_EQ(replay.seed, 7u);
  EXPECT_EQ(replay.entry_count, 3);
  EXPECT_EQ(replay.total_frames, 9);
  EXPECT_EQ(ReplayKeysAt(&replay, 6).pad, 1 << 10);
}

// A replay stands in for the devices: frame n is the frame after n flips.
TEST(ReplayFormat, DrivesTheKeyboardFrameByFrame) {
  ASSERT_EQ(Parse("1 -\n2 left\n"), "");
  KitUseReplay(&replay);
  unsigned char keys[256];
  std::vector<int> left;
  for (int frame = 0; frame < 4; frame++) {
    ReadKeyboardState(keys);
    left.push_back(keys[KEY_LEFT]);
    FlipScreen();
  }
  EXPECT_EQ(left, (std::vector<int>{0, 1, 1, 0}));
}

TEST(Files, LinesBytesAndTheEnd) {
  int f = OpenFile((FixtureRoot("kit") + "/lines.txt").c_str(), 0);
  ASSERT_GT(f, 0);
  char line[16];
  EXPECT_EQ(ReadLine(line, sizeof line, f), 2);
  EXPECT_STREQ(line, "ab");  // CR LF removed
  EXPECT_EQ(ReadLine(line, sizeof line, f), 2);
  EXPECT_STREQ(line, "cd");
  // Room for 4 bytes: the two-byte pair fits, the second one would be split.
  EXPECT_EQ(ReadLine(line, 4, f), 2);
  EXPECT_STREQ(line, "\x82\xa0");
  EXPECT_EQ(ReadLine(line, sizeof line, f), 5);  // the rest of that line
  EXPECT_STREQ(line, "\x82\xa2xyz");
  EXPECT_EQ(ReadLine(line, sizeof line, f), 0);  // the empty line
  EXPECT_FALSE(AtEndOfFile(f));
  EXPECT_EQ(ReadByte(f), 'l');
  EXPECT_EQ(ReadLine(line, sizeof line, f), 3);
  EXPECT_TRUE(AtEndOfFile(f));
  EXPECT_EQ(ReadByte(f), -1);
  EXPECT_EQ(CloseFile(f), 0);
  EXPECT_EQ(OpenFile("/no/such/file", 0), 0);
}

TEST(Files, DataPathsFollowTheDataRoot) {
  KitHostConfig config;
  config.data_root = "/somewhere";
  KitConfigure(config);
  char buf[256];
  EXPECT_STREQ(ResolveDataPath("dat/csv/stage0.csv", buf, sizeof buf), "/somewhere/dat/csv/stage0.csv");
  EXPECT_STREQ(ResolveDataPath("txt.txt", buf, sizeof buf), "txt.txt");
}

TEST(Random, SeededRunsRepeatAndCoverTheRange) {
  SeedRandom(1);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 2000; i++) {
    int r = RandomInt(10);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 10);
    first.push_back(r);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 11u);  // 0 and n included
  SeedRandom(1);
  for (int i = 0; i < 2000; i++) ASSERT_EQ(RandomInt(10), first[(size_t)i]);
  SeedRandom(2);
  int same = 0;
  for (int i = 0; i < 100; i++) same += RandomInt(10) == first[(size_t)i];
  EXPECT_LT(same, 40);
  EXPECT_EQ(RandomInt(0), 0);
}

TEST(Text, Cp932ConvertsAtTheBoundary) {
  // (Literals in this file are CP932 too, so UTF-8 is written out in bytes.)
  EXPECT_EQ(Cp932ToUtf8("\x83\x5c"), "\xE3\x82\xBD");  // ソ
  EXPECT_EQ(Cp932ToUtf8("\x87\x40"), "\xE2\x91\xA0");  // ①
  EXPECT_EQ(Cp932ToUtf8("\x5c\x7e"), "\\~");             // ASCII stays ASCII
  EXPECT_EQ(Utf8ToCp932("\xE3\x82\xBD"), "\x83\x5c");
  // The game's own literals are compiled to CP932 bytes.
  EXPECT_EQ(std::string("ソ"), "\x83\x5c");
}

// The codec answers as glibc's iconv does on every system (Windows' own code
// page 932 would not: a lone 0x80 is U+0080 there, the wave dash has no
// byte). A byte that does not convert is a '?' and the next one is read
// afresh; a character CP932 lacks is a '?' for each of its UTF-8 bytes.
TEST(Text, Cp932EdgesAreTheSameOnEverySystem) {
  static const struct {
    const char* cp932;
    const char* utf8;
  } kToUtf8[] = {
      {"\x80", "?"},                      {"\xA0", "?"},
      {"\xFD\xFE\xFF", "???"},             {"A\x81", "A?"},  // a lead byte at the end
      {"\x81\x20", "? "},                  {"\x85\x40", "?@"},  // an unassigned pair
      {"\xEB\x40", "?@"},                  {"\xFC\x4C", "?L"},  // past the table's end
      {"\xB1", "\xEF\xBD\xB1"},            // half-width katakana
      {"\x81\x60", "\xEF\xBD\x9E"},        // fullwidth tilde
      {"\x81\x5F", "\xEF\xBC\xBC"},        {"\x81\x7C", "\xEF\xBC\x8D"},
      {"\x87\x90", "\xE2\x89\x92"},        // NEC row 13
      {"\xED\x40", "\xE7\xBA\x8A"},        // NEC's choice of IBM's
      {"\xFA\x40", "\xE2\x85\xB0"},        // IBM's
      {"\xF0\x40", "\xEE\x80\x80"},        // the user's area
  };
  for (const auto& c : kToUtf8) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.cp932;
  static const struct {
    const char* utf8;
    const char* cp932;
  } kToCp932[] = {
      {"\xE3\x80\x9C", "\x81\x60"},  // wave dash, as the fullwidth tilde
      {"\xEF\xBD\x9E", "\x81\x60"},  {"\xE2\x88\x92", "\x81\x7C"},  // minus sign
      {"\xE2\x80\x96", "\x81\x61"},  {"\xE2\x80\x94", "\x81\x5C"},
      {"\xC2\xA2", "\x81\x91"},      {"\xC2\xA3", "\x81\x92"},      {"\xC2\xAC", "\x81\xCA"},
      {"\xC2\xA5", "\\"},            {"\xE2\x80\xBE", "~"},           // yen, overline
      {"\xE2\x85\xB0", "\xFA\x40"},  // small roman one: IBM's bytes, not NEC's
      {"\xEF\xBF\xA4", "\xFA\x55"},  {"\xEE\x80\x80", "\xF0\x40"},
      {"\xC2\x80", "??"},              {"\xC2\xA0", "??"},              {"\xF0\x9F\x98\x80", "????"},
      {"\xC3", "?"},                   {"\xFF", "?"},                   {"\xE3\x81", "??"},
      {"\xED\xA0\x80", "???"},         {"\xC0\x80", "??"},              // a surrogate, an overlong
  };
  for (const auto& c : kToCp932) EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  // Into a buffer: whole characters only, '?' included.
  char out[8];
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0\x82\xA2\x80", out, 7), 6);  // the third character has no room
  EXPECT_STREQ(out, "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0\x80\x80", out, 6), 5);
  EXPECT_STREQ(out, "\xE3\x81\x82??");
}

TEST(Messages, FrameMessagesAreUtf8AndCleared) {
  PrintDebug("read error\n");
  ShowMessageBox("ゲームを終了してください", "読み込みエラー", MB_OK);
  ASSERT_EQ(KitFrameMessageCount(KIT_MSG_DEBUG), 1);
  EXPECT_STREQ(KitFrameMessage(KIT_MSG_DEBUG, 0), "read error\n");
  ASSERT_EQ(KitFrameMessageCount(KIT_MSG_BOX), 1);
  EXPECT_EQ(Utf8ToCp932(KitFrameMessage(KIT_MSG_BOX, 0)), "ゲームを終了してください");
  KitClearFrameMessages();
  EXPECT_EQ(KitFrameMessageCount(KIT_MSG_DEBUG), 0);
}

TEST(Messages, OnScreenLogKeepsTheNewestLines) {
  for (int i = 0; i < 30; i++) PrintDebug("line %d\n", i);
  ASSERT_LE(DebugLogLineCount(), 20);
  // The last line is the open (empty) one after the final line feed.
  EXPECT_STREQ(DebugLogLine(DebugLogLineCount() - 2), "line 29");
}
