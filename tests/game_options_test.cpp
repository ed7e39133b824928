// The language and the assist speed: their options, the game's own texts in
// both languages, the start-up question, and the real program in English and
// at a lower speed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/game_options.h"
#include "core/texts.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

int RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "grelvane");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return GameMain((int)argv.size(), argv.data());
}

TEST(GameOptions, LanguageAndSpeedParseOnlyWhatTheyName) {
  struct Case {
    const char* text;
    int ok, value;
  };
  const Case languages[] = {{"ja", 1, LANGUAGE_JA}, {"en", 1, LANGUAGE_EN}, {"EN", 0, 0},
                            {"fr", 0, 0},           {"", 0, 0},             {"english", 0, 0}};
  for (const Case& c : languages) {
    int language = -1;
    EXPECT_EQ(ParseLanguage(c.text, &language), c.ok) << c.text;
    EXPECT_EQ(language, c.ok ? c.value : -1) << c.text;
  }
  const Case speeds[] = {{"50", 1, 50},  {"70", 1, 70},  {"100", 1, 100}, {"49", 0, 0},  {"101", 0, 0},
                         {"0", 0, 0},    {"-70", 0, 0},  {"70x", 0, 0},   {" 70", 0, 0}, {"", 0, 0},
                         {"0070", 0, 0}, {"7e1", 0, 0}};
  for (const Case& c : speeds) {
    int speed = -1;
    EXPECT_EQ(ParseSpeed(c.text, &speed), c.ok) << c.text;
    EXPECT_EQ(speed, c.ok ? c.value : -1) << c.text;
  }
  EXPECT_EQ(ParseLanguage(nullptr, nullptr), 0);
  EXPECT_EQ(ParseSpeed(nullptr, nullptr), 0);
}

// --assist, a replay's "assist" line and the settings' yes/no rows read the
// same words; the list written back reads back the same.
TEST(GameOptions, AssistListsStagesAndYesNo) {
  struct Case {
    const char* text;
    int ok, value;
  };
  const Case lists[] = {
      {"none", 1, 0},
      {"invincible", 1, ASSIST_INVINCIBLE},
      {"specials,invincible", 1, ASSIST_INVINCIBLE | ASSIST_SPECIALS},
      {"invincible,specials,calm", 1, ASSISTS_ALL},
      {"calm", 1, ASSIST_CALM},
      {"", 0, 0},
      {"invincible,", 0, 0},
      {",calm", 0, 0},
      {"invincible,invincible", 0, 0},
      {"none,calm", 0, 0},
      {"Invincible", 0, 0},
      {"invincible specials", 0, 0},
      {"speed", 0, 0},
  };
  for (const Case& c : lists) {
    int mask = -1;
    EXPECT_EQ(ParseAssists(c.text, &mask), c.ok) << c.text;
    EXPECT_EQ(mask, c.ok ? c.value : -1) << c.text;
  }
  for (int mask = 0; mask <= ASSISTS_ALL; mask++) {
    char text[ASSIST_TEXT_MAX];
    int back = -1;
    EXPECT_EQ(ParseAssists(FormatAssists(mask, text, sizeof text), &back), 1) << text;
    EXPECT_EQ(back, mask) << text;
  }
  char text[ASSIST_TEXT_MAX];
  EXPECT_STREQ(FormatAssists(ASSIST_SPECIALS | ASSIST_INVINCIBLE, text, sizeof text), "invincible,specials");
  EXPECT_STREQ(FormatAssists(0, text, sizeof text), "none");

  const Case stages[] = {{"1", 1, 1}, {"4", 1, 4}, {"0", 0, 0}, {"5", 0, 0}, {"2.", 0, 0}, {"", 0, 0}};
  for (const Case& c : stages) {
    int stage = -1;
    EXPECT_EQ(ParseStartStage(c.text, &stage), c.ok) << c.text;
    EXPECT_EQ(stage, c.ok ? c.value : -1) << c.text;
  }
  const Case answers[] = {{"yes", 1, 1}, {"no", 1, 0}, {"YES", 0, 0}, {"1", 0, 0}, {"true", 0, 0}, {"", 0, 0}};
  for (const Case& c : answers) {
    int value = -1;
    EXPECT_EQ(ParseYesNo(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -1) << c.text;
  }

  SetAssists(ASSIST_INVINCIBLE | ASSIST_CALM);
  EXPECT_EQ(game_options.invincible, 1);
  EXPECT_EQ(game_options.specials, 0);
  EXPECT_EQ(game_options.calm, 1);
  EXPECT_EQ(AssistMask(), ASSIST_INVINCIBLE | ASSIST_CALM);
  SetTimer(5);
  EXPECT_EQ(game_options.timer, 1);
  SetLanguage(LANGUAGE_EN);
  SetLanguage(7);
  EXPECT_EQ(game_options.language, LANGUAGE_EN) << "a language the game lacks changes nothing";
  ResetGameOptions();
  EXPECT_EQ(AssistMask(), 0);
}

// Every text exists in both languages, and a text that formats numbers takes
// the same conversions in both (the same arguments are passed to either).
TEST(GameTexts, BothLanguagesHaveEveryTextWithTheSameConversions) {
  auto conversions = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i++)
      if (text[i] == '%') out += text[++i];
    return out;
  };
  for (int id = 0; id < TEXT_COUNT; id++) {
    std::string ja = GameTextIn(LANGUAGE_JA, id), en = GameTextIn(LANGUAGE_EN, id);
    EXPECT_FALSE(ja.empty()) << id;
    EXPECT_FALSE(en.empty()) << id;
    EXPECT_EQ(conversions(ja), conversions(en)) << id;
    EXPECT_EQ(ja.back() == '\n', en.back() == '\n') << id;
    for (unsigned char c : en) EXPECT_LT(c, 0x80) << "English is plain ASCII: " << en;
  }
  EXPECT_STREQ(GameTextIn(LANGUAGE_JA, TEXT_PAUSED), "一時停止");
  EXPECT_STREQ(GameTextIn(LANGUAGE_EN, TEXT_PAUSED), "Paused");
  game_options.language = LANGUAGE_EN;
  EXPECT_STREQ(GameText(TEXT_QUIT), "Quit");
  ResetGameOptions();
  EXPECT_STREQ(GameText(TEXT_QUIT), "終了する");
}

TEST(GameOptions, TheCommandLineSetsThemAndTheQuestionFollowsTheLanguage) {
  RecReset();
  RecAnswerMessageBoxes(ID_YES);
  ASSERT_EQ(RunProgram({"--lang", "en", "--speed", "70", "--frames", "1", "--data", FixtureRoot("nodata")}), 0);
  std::vector<RecordedCall> boxes = RecCallsOf("ShowMessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Start in full screen mode?\nScreen settings");
  EXPECT_EQ(game_options.language, LANGUAGE_EN);
  EXPECT_EQ(game_options.speed, 70);

  // A new run starts from Japanese at full speed unless told otherwise.
  RecReset();
  RecAnswerMessageBoxes(ID_YES);
  ASSERT_EQ(RunProgram({"--frames", "1", "--data", FixtureRoot("nodata")}), 0);
  EXPECT_EQ(RecCallsOf("ShowMessageBox")[0].text, "フルスクリーンモードで起動しますか？\nスクリーン設定");
  EXPECT_EQ(game_options.language, LANGUAGE_JA);
  EXPECT_EQ(game_options.speed, SPEED_MAX);

  RecReset();
  const std::vector<std::vector<std::string>> bad = {
      {"--lang"}, {"--lang", "de"}, {"--speed"}, {"--speed", "49"}, {"--speed", "101"}, {"--speed", "fast"},
      {"--assist"}, {"--assist", "immortal"}, {"--assist", "calm,calm"}};
  for (const auto& args : bad) EXPECT_EQ(RunProgram(args), 2) << args.back();
  EXPECT_EQ(RecCallsOf("KitInit").size(), 0u);
}

// With --lang en the game's own messages are English: here the box that
// reports the missing stage map, and no Japanese anywhere in the trace.
TEST(GameOptions, TheRealProgramInEnglish) {
  const std::string replay = "seed 5\n3 -\n1 shot\n2 -\n1 shot\n5 -\n";
  GameRun run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("nodata"), "--lang", "en"}, replay);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  bool reported = false;
  for (const std::string& line : run.trace) {
    reported |= JsonAt(line, "msgbox").find("Please quit the game") != std::string::npos;
    for (unsigned char c : line) ASSERT_LT(c, 0x80) << line;
  }
  EXPECT_TRUE(reported);
}

// The assist speed only stretches the time between frames of play: the same
// replay gives the same trace byte for byte, while the timing log shows the
// longer waits (23 or 24 ms at 70 %, 16 or 17 at full speed) in the frames of
// play only; the title, the conversation and the pause menu keep full speed.
TEST(GameOptions, ALowerSpeedPlaysTheSameFramesMoreSlowly) {
  const std::string replay =
      std::string(kToPlay) + "40 right\n10 right,jump\n30 shot\n1 pause\n40 -\n1 pause\n20 left\n60 -\n";
  const std::vector<std::string> args = {"--headless", "--nodraw", "--data", FixtureRoot("play")};
  std::vector<std::string> slow_args = args;
  slow_args.insert(slow_args.end(), {"--speed", "70"});
  GameRun full = RunGame(args, replay);
  GameRun slow = RunGame(slow_args, replay);
  ASSERT_EQ(full.exit_code, 0) << full.err;
  ASSERT_EQ(slow.exit_code, 0) << slow.err;
  ASSERT_GT(full.trace.size(), 160u);
  EXPECT_EQ(JsonNumber(full.trace[kPlayStart], "func_state"), 30);
  EXPECT_EQ(ReadWholeFile(full.dir + "/trace.jsonl"), ReadWholeFile(slow.dir + "/trace.jsonl"));

  // Frame n runs the phase the trace of frame n - 1 ends in.
  auto slowed = [&](int n) {
    int phase = (int)JsonNumber(full.trace[n - 1], "func_state");
    return phase == 30 || phase == 33 || phase == 40 || phase == 50;
  };
  struct Log {
    const GameRun* run;
    int low, high;
  } logs[] = {{&full, 16, 17}, {&slow, 23, 24}};
  int paused_frames = 0, menu_frames = 0;
  for (const Log& l : logs) {
    std::string log = ReadWholeFile(l.run->dir + "/txt.txt");
    int lines = 0, out_of_slot = 0;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1, lines++) {
      int index = 0, wait = 0;
      sscanf(log.substr(at, end - at).c_str(), "%d:%d", &index, &wait);
      if (lines == 0) continue;
      bool slow_frame = l.run == &slow && slowed(lines);
      if (l.run == &slow && !slow_frame) menu_frames++;
      if (l.run == &slow && JsonNumber(full.trace[lines - 1], "func_state") == 300) paused_frames++;
      int low = slow_frame ? l.low : 16, high = slow_frame ? l.high : 17;
      if (wait < low || wait > high) out_of_slot++;
    }
    EXPECT_EQ(lines, (int)full.trace.size());
    EXPECT_EQ(out_of_slot, 0) << l.low << ".." << l.high;
  }
  EXPECT_GE(paused_frames, 40) << "the pause menu was shown";
  EXPECT_GE(menu_frames, kPlayStart + 40);
}

}  // namespace
