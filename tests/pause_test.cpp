// The pause menu: which phases pause, the snapshot, the two menus and their
// choices, and the trace keys of the scenes and menus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "boss/patterns.h"
#include "core/game_options.h"
#include "core/trace_writer.h"
#include "scene/pause.h"
#include "scene/scene.h"
#include "scene/screens.h"
#include "scene/script.h"
#include "support/scene_support.h"

namespace {

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSceneFixtures();
    pause_cursor = pause_cursor_short = 0;
  }
  // One frame of the pause step with `key` pressed (0: none).
  void Step(int key) {
    RecClearCalls();
    if (key) {
      PressFor(key, [] { UpdatePause(); });
    } else {
      InputFrame();
      UpdatePause();
    }
  }
  void Step(int key1, int key2) {
    RecSetKey(key1, 1);
    Step(key2);
    RecSetKey(key1, 0);
    SampleKeyboard();
    SamplePad();
  }
};

TEST_F(Pause, OnlyTheOpeningConversationAndPlayPause) {
  struct Case {
    FuncState from, to;
  } cases[] = {
      {STATE_OPENING_CONVERSATION_20, STATE_PAUSED_CONVERSATION_200},
      {STATE_PLAY_30, STATE_PAUSED_PLAY_300},
      {STATE_BOSS_APPROACH_33, STATE_PAUSED_APPROACH_330},
      {STATE_BOSS_FIGHT_50, STATE_PAUSED_FIGHT_500},
      {STATE_SPLASH_1, STATE_SPLASH_1},
      {STATE_TITLE_10, STATE_TITLE_10},
      {STATE_STAGE_START_19, STATE_STAGE_START_19},
      {STATE_BOSS_ENTRANCE_40, STATE_BOSS_ENTRANCE_40},
      {STATE_BOSS_CONVERSATION_41, STATE_BOSS_CONVERSATION_41},
      {STATE_BOSS_DEFEATED_59, STATE_BOSS_DEFEATED_59},
      {STATE_VICTORY_CONVERSATION_60, STATE_VICTORY_CONVERSATION_60},
      {STATE_STAGE_FADE_OUT_61, STATE_STAGE_FADE_OUT_61},
      {STATE_ENDING_PART1_80, STATE_ENDING_PART1_80},
      {STATE_GAME_OVER_PICTURE_101, STATE_GAME_OVER_PICTURE_101},
  };
  for (const Case& c : cases) {
    func_state = c.from;
    Step(KEY_ESCAPE);
    EXPECT_EQ(func_state, c.to) << "from " << c.from;
    EXPECT_EQ(RecCallsOf("MakeScreenImage").size(), c.to != c.from ? 1u : 0u) << "from " << c.from;
  }
}

// The frame that pauses captures the screen and shows no menu yet; the button
// still held in the next frame does not resume.
TEST_F(Pause, PausingCapturesTheScreenAndHoldingTheButtonDoesNotResume) {
  func_state = STATE_PLAY_30;
  RecSetKey(KEY_ESCAPE, 1);
  InputFrame();
  UpdatePause();
  std::vector<RecordedCall> made = RecCallsOf("MakeScreenImage");
  std::vector<RecordedCall> copied = RecCallsOf("GetDrawScreenGraph");
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(made[0].args, (std::vector<double>{640, 480, 0}));
  EXPECT_EQ(pause_snapshot, (int)made[0].result);
  EXPECT_EQ(copied[0].args, (std::vector<double>{0, 0, 640, 480, (double)pause_snapshot, 1}));
  EXPECT_EQ(RecImagePath(pause_snapshot), "<screen>");
  EXPECT_TRUE(RecCallsOf("DrawBox").empty());

  RecClearCalls();
  InputFrame();  // still held
  UpdatePause();
  EXPECT_EQ(func_state, STATE_PAUSED_PLAY_300);
  EXPECT_FALSE(RecCallsOf("DrawBox").empty()) << "the menu shows from the next frame";
  RecSetKey(KEY_ESCAPE, 0);
  InputFrame();
  Step(KEY_ESCAPE);
  EXPECT_EQ(func_state, STATE_PLAY_30);

  int first = pause_snapshot;
  Step(KEY_ESCAPE);
  EXPECT_NE(pause_snapshot, first);
  EXPECT_EQ(RecImagePath(first), "") << "the old snapshot is released";
}

// The snapshot is the frame as it is about to be shown: after every drawing
// of the frame, before the flip.
TEST_F(Pause, TheSnapshotIsTakenAfterAllDrawingAndBeforeTheFlip) {
  char dir[] = "/tmp/grelvane-pause-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);  // the timing log goes here
  LoadScript(0, 1);
  func_state = STATE_OPENING_CONVERSATION_20;
  RecSetKey(KEY_ESCAPE, 1);
  RecClearCalls();
  RunFrame();
  EXPECT_EQ(func_state, STATE_PAUSED_CONVERSATION_200);
  const std::vector<RecordedCall>& calls = RecordedCalls();
  size_t copy = 0, flip = 0, last_draw = 0;
  for (size_t i = 0; i < calls.size(); i++) {
    if (calls[i].op == "GetDrawScreenGraph") copy = i;
    if (calls[i].op == "FlipScreen") flip = i;
    if (calls[i].op.rfind("Draw", 0) == 0) last_draw = i;
  }
  ASSERT_GT(copy, 0u);
  EXPECT_GT(copy, last_draw);
  EXPECT_LT(copy, flip);
  EXPECT_FALSE(RecCallsOf("DrawTextWithFont").empty()) << "the conversation was drawn first";
}

TEST_F(Pause, ResumingKeepsTheCursorForTheNextPause) {
  func_state = STATE_PAUSED_FIGHT_500;
  Step(KEY_DOWN);
  EXPECT_EQ(pause_cursor, 1);
  Step(KEY_ESCAPE);
  EXPECT_EQ(func_state, STATE_BOSS_FIGHT_50);
  EXPECT_EQ(pause_cursor, 1);
}

TEST_F(Pause, ThePauseButtonWinsOverAChoiceInTheSameFrame) {
  func_state = STATE_PAUSED_APPROACH_330;
  pause_cursor = 2;  // quit
  Step(KEY_Z, KEY_ESCAPE);
  EXPECT_EQ(func_state, STATE_BOSS_APPROACH_33);
  EXPECT_EQ(pause_cursor, 0) << "the choice was still made and resets the cursor";
}

// Confirming "タイトルへ戻る" and pressing the pause button in the same frame
// resumes the game; it must go on with the stage it is on, or the next
// restart, boss entrance and stage clear would follow the first stage, and
// with the conversation where it stood.
TEST_F(Pause, AGameResumedInTheFrameOfATitleChoiceKeepsItsStage) {
  struct Case {
    FuncState paused, play;
    int* cursor;
    int title_item;
  } cases[] = {
      // paused                        resumes                        menu cursor      title item
      {STATE_PAUSED_CONVERSATION_200, STATE_OPENING_CONVERSATION_20, &pause_cursor_short, 0},
      {STATE_PAUSED_PLAY_300, STATE_PLAY_30, &pause_cursor, 1},
      {STATE_PAUSED_APPROACH_330, STATE_BOSS_APPROACH_33, &pause_cursor, 1},
      {STATE_PAUSED_FIGHT_500, STATE_BOSS_FIGHT_50, &pause_cursor, 1},
  };
  for (const Case& c : cases) {
    func_state = c.paused;
    *c.cursor = c.title_item;
    stage_index = 2;
    scene_record = 3, scene_line = 2, scene_pos = 6;
    Step(KEY_Z, KEY_ESCAPE);
    EXPECT_EQ(func_state, c.play) << "from " << c.paused;
    EXPECT_EQ(stage_index, 2) << "from " << c.paused;
    EXPECT_EQ(scene_record + scene_line + scene_pos, 11) << "from " << c.paused;
    EXPECT_EQ(*c.cursor, 0) << "the choice was still made";
  }
}

TEST_F(Pause, TheFullMenuResumesReturnsToTheTitleOrQuits) {
  struct Case {
    FuncState paused;
    int cursor;
    FuncState state;
  } cases[] = {
      // paused  item  next
      {STATE_PAUSED_PLAY_300, 0, STATE_PLAY_30}, {STATE_PAUSED_APPROACH_330, 0, STATE_BOSS_APPROACH_33}, {STATE_PAUSED_FIGHT_500, 0, STATE_BOSS_FIGHT_50}, {STATE_PAUSED_FIGHT_500, 1, STATE_SPLASH_1}, {STATE_PAUSED_APPROACH_330, 2, STATE_QUIT_900},
  };
  for (const Case& c : cases) {
    func_state = c.paused;
    pause_cursor = c.cursor;
    stage_index = 2;
    scene_record = 3, scene_line = 2, scene_pos = 6;
    boss_patterns[3].active = 1;
    boss_patterns[3].bullets[99].active = 1;
    Step(KEY_Z);
    EXPECT_EQ(func_state, c.state) << c.paused << " item " << c.cursor;
    EXPECT_EQ(pause_cursor, 0);
    bool to_title = c.state == STATE_SPLASH_1;
    EXPECT_EQ(boss_patterns[3].active, to_title ? 0 : 1);
    EXPECT_EQ(boss_patterns[3].bullets[99].active, to_title ? 0 : 1);
    EXPECT_EQ(stage_index, to_title ? 0 : 2);
    EXPECT_EQ(scene_record + scene_line + scene_pos, to_title ? 0 : 11);
  }
}

TEST_F(Pause, TheShortMenuWrapsOverTwoItems) {
  func_state = STATE_PAUSED_CONVERSATION_200;
  Step(KEY_UP);
  EXPECT_EQ(pause_cursor_short, 1);
  Step(KEY_DOWN);
  EXPECT_EQ(pause_cursor_short, 0);
  Step(KEY_UP);
  Step(KEY_Z);
  EXPECT_EQ(func_state, STATE_QUIT_900);
  EXPECT_EQ(pause_cursor_short, 0);

  func_state = STATE_PAUSED_CONVERSATION_200;
  stage_index = 1;
  scene_record = 4, scene_line = 1, scene_pos = 2;
  Step(KEY_Z);
  EXPECT_EQ(func_state, STATE_SPLASH_1);
  EXPECT_EQ(stage_index, 0);
  EXPECT_EQ(scene_record + scene_line + scene_pos, 0);
}

TEST_F(Pause, AnItemOutsideTheMenuIsReportedAndForgotten) {
  func_state = STATE_PAUSED_PLAY_300;
  pause_cursor = 7;
  Step(KEY_Z);
  EXPECT_EQ(func_state, STATE_PAUSED_PLAY_300);
  EXPECT_EQ(pause_cursor, 0);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_EQ(RecDebugLog()[0], "不明なメニューが選択されました\n");
}

// Red veil at alpha 80, the title and items centred on x 320 (the recording
// kit measures 15 px per full-width character), the highlight at alpha 100
// as wide as the widest item plus 10 px each side.
TEST_F(Pause, TheMenuIsDrawnUnderARedVeil) {
  func_state = STATE_PAUSED_PLAY_300;
  pause_cursor = 1;
  Step(0);
  std::vector<RecordedCall> boxes = RecCallsOf("DrawBox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].args, (std::vector<double>{0, 0, 640, 480, (double)color_red, 1}));
  EXPECT_EQ(boxes[0].blend_mode, BLEND_ALPHA);
  EXPECT_EQ(boxes[0].blend_param, 80);
  EXPECT_EQ(boxes[1].args[0], 268 - 10);
  EXPECT_EQ(boxes[1].args[1], 210);
  EXPECT_EQ(boxes[1].args[2], 268 + 105 + 10);
  EXPECT_EQ(boxes[1].args[3], 228);
  EXPECT_EQ(boxes[1].blend_param, 100);
  std::vector<RecordedCall> texts = RecCallsOf("DrawTextWithFont");
  ASSERT_EQ(texts.size(), 4u);
  struct Expected {
    const char* text;
    double x, y;
  } expected[] = {{"一時停止", 290, 160}, {"ゲームに戻る", 275, 190}, {"タイトルへ戻る", 268, 210}, {"終了する", 290, 230}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(texts[i].text, expected[i].text);
    EXPECT_EQ(texts[i].args, (std::vector<double>{expected[i].x, expected[i].y, (double)color_white,
                                                  (double)text_font}));
    EXPECT_EQ(texts[i].blend_mode, BLEND_NONE);
  }
  EXPECT_TRUE(RecCallsOf("PlaySound").empty());
}

// The menu in the chosen language, and below full speed a title that says how
// fast the game runs; each text is centred by its own width (the recording kit
// measures 7 px per single-byte character, 15 per full-width one).
TEST_F(Pause, TheMenuSpeaksTheChosenLanguageAndShowsTheAssistSpeed) {
  struct Case {
    int language, speed;
    FuncState state;
    std::vector<std::string> texts;
    double title_x;
  } cases[] = {
      {LANGUAGE_EN, 100, STATE_PAUSED_PLAY_300,
       {"Paused", "Back to the game", "Back to the title", "Quit"}, 320 - 42 / 2},
      {LANGUAGE_EN, 70, STATE_PAUSED_FIGHT_500,
       {"Paused (70%)", "Back to the game", "Back to the title", "Quit"}, 320 - 84 / 2},
      {LANGUAGE_EN, 50, STATE_PAUSED_CONVERSATION_200,
       {"Paused (50%)", "Back to the title", "Quit"}, 320 - 84 / 2},
      {LANGUAGE_JA, 70, STATE_PAUSED_APPROACH_330,
       {"一時停止 (70%)", "ゲームに戻る", "タイトルへ戻る", "終了する"}, 320 - 102 / 2},
      {LANGUAGE_JA, 99, STATE_PAUSED_CONVERSATION_200,
       {"一時停止 (99%)", "タイトルへ戻る", "終了する"}, 320 - 102 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " at " + std::to_string(c.speed));
    game_options = kDefaultGameOptions;
    game_options.language = c.language;
    game_options.speed = c.speed;
    func_state = c.state;
    Step(0);
    std::vector<RecordedCall> texts = RecCallsOf("DrawTextWithFont");
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
      EXPECT_EQ(texts[i].text, c.texts[i]);
      EXPECT_EQ(texts[i].args[1], i == 0 ? 160 : 190 + 20 * (double)(i - 1));
    }
    EXPECT_EQ(texts[0].args[0], c.title_x);
    EXPECT_EQ(texts.back().args[0], 320 - TextWidthWithFont(text_font, "%s", c.texts.back().c_str()) / 2);
  }
  // The English menu acts as the Japanese one: its second item returns to the title.
  game_options = kDefaultGameOptions;
  game_options.language = LANGUAGE_EN;
  func_state = STATE_PAUSED_PLAY_300;
  pause_cursor = 1;
  Step(KEY_Z);
  EXPECT_EQ(func_state, STATE_SPLASH_1);
}

// ---- trace --------------------------------------------------------------------------

TEST(SceneTrace, CursorsAndTheSceneCursorAreWritten) {
  title_cursor = 1;
  pause_cursor = 2;
  pause_cursor_short = 1;
  scene_record = 3, scene_line = 2, scene_pos = 14;
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  TraceWriter w = {out, 0};
  WriteSceneTrace(&w);
  fclose(out);
  EXPECT_STREQ(text,
               "\"title_cursor\":1,\"pause_cursor\":2,\"pause_cursor_short\":1,"
               "\"scene\":{\"record\":3,\"line\":2,\"pos\":14}");
  free(text);
}

}  // namespace
