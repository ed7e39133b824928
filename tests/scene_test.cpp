// The conversation scene player: typing, pages, fast-forward, portraits, the
// text box, the hand-over to the next phase, and scripts that break the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "support/scene_support.h"

namespace {

struct Line {
  const char* name;
  const char* text;
};

// A script straight into the table: slot 0 shown and lit, slot 1 hidden.
void SetScript(std::initializer_list<Line> lines) {
  int n = 0;
  for (const Line& line : lines) {
    ScriptLine& s = script_lines[n++];
    memset(&s, 0, sizeof s);
    strcpy(s.name, line.name);
    strcpy(s.text, line.text);
    s.shown[0] = 1;
    s.lit[0] = 1;
  }
  script_lines[n].text[0] = 'X';
}

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSceneFixtures();
    memset(script_lines, 0, sizeof script_lines);
    memset(scene_text, 0, sizeof scene_text);
    scene_record = scene_line = scene_pos = 0;
    fade_level = 255;
    func_state = STATE_OPENING_CONVERSATION_20;
  }
  void Run() {
    InputFrame();
    RecClearCalls();
    if (RunScene()) func_state = STATE_PLAY_30;
  }
  void Confirm() {
    PressFor(KEY_Z, [] {
      RecClearCalls();
      if (RunScene()) func_state = STATE_PLAY_30;
    });
  }
  // The texts drawn in the frame just run, in order.
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const RecordedCall& c : RecCallsOf("DrawTextWithFont")) texts.push_back(c.text);
    return texts;
  }
};

// Typing fills line 0, moves to line 1 with the second record (whose name is
// then drawn), stops at the 'C'; confirm makes the end record current and the
// scene hands over in that very frame.
TEST_F(Scene, OnePageOfTwoRecordsTypesThenHandsOver) {
  SetScript({{"甲", "あいう"}, {"乙", "えおC"}});
  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 8; i++) {
    Run();
    frames.push_back(Texts());
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(frames[0], (V{"甲", "あ"}));
  EXPECT_EQ(frames[2], (V{"甲", "あいう"}));
  EXPECT_EQ(frames[3], (V{"乙", "あいう", ""})) << "the used-up record moves on to a fresh line";
  EXPECT_EQ(frames[5], (V{"乙", "あいう", "えお"}));
  EXPECT_EQ(frames[7], (V{"乙", "あいう", "えお"})) << "the page waits at its 'C'";
  EXPECT_EQ(scene_record, 1);
  EXPECT_EQ(scene_line, 1);
  EXPECT_EQ(scene_pos, 4);
  EXPECT_EQ(func_state, STATE_OPENING_CONVERSATION_20);

  Confirm();
  EXPECT_EQ(func_state, STATE_PLAY_30);
  EXPECT_EQ(scene_record, 0);
  EXPECT_EQ(scene_line, 0);
  EXPECT_EQ(scene_pos, 0);
  EXPECT_EQ(portrait_slots[0].shown, 0);
  EXPECT_TRUE(Texts().empty()) << "the end record carries nothing to draw";

  // The next scene types from the first line of its own script.
  SetScript({{"丙", "さしC"}});
  Run();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"丙", "さ"}));
}

TEST_F(Scene, ConfirmShowsThePageThenStartsTheNext) {
  SetScript({{"甲", "あいうえお"}, {"甲", "かきくC"}, {"乙", "さしすC"}});
  Run();
  Confirm();
  EXPECT_STREQ(scene_text[0], "あいうえお");
  EXPECT_STREQ(scene_text[1], "かきく");
  EXPECT_EQ(scene_record, 1);
  EXPECT_EQ(scene_pos, 6);
  Run();
  EXPECT_EQ(scene_pos, 6) << "nothing moves while the page waits";
  Confirm();
  EXPECT_EQ(scene_record, 2);
  EXPECT_EQ(scene_line, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"乙", "さ"}));
}

// Held skip completes a page in one frame and turns it in the next.
TEST_F(Scene, HeldSkipRunsFivePagesInTenFrames) {
  SetScript({{"一", "あいうC"}, {"二", "かきくC"}, {"三", "さしすC"}, {"四", "たちつC"}, {"五", "なにぬC"}});
  RecSetKey(KEY_LCONTROL, 1);
  int frames = 0;
  while (func_state == STATE_OPENING_CONVERSATION_20 && frames < 100) {
    Run();
    frames++;
  }
  EXPECT_EQ(func_state, STATE_PLAY_30);
  EXPECT_EQ(frames, 10);
}

// Confirm and skip in one frame act twice: reveal, then turn the page.
TEST_F(Scene, ConfirmWithSkipActsTwice) {
  SetScript({{"一", "あいうC"}, {"二", "かきくC"}});
  RecSetKey(KEY_LCONTROL, 1);
  Confirm();
  EXPECT_EQ(scene_record, 1);
  EXPECT_STREQ(scene_text[0], "か");
}

TEST_F(Scene, TextBoxNameAndLinesAreDrawnAsTheBoxDemands) {
  LoadSceneImages();
  SetScript({{"名前", "あいC"}});
  Run();
  std::vector<RecordedCall> quads = RecCallsOf("DrawImageQuad");
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].args, (std::vector<double>{40, 380, 600, 380, 600, 480, 40, 480,
                                                 (double)textbox_image, 1}));
  EXPECT_EQ(quads[0].blend_mode, BLEND_ALPHA);
  EXPECT_EQ(quads[0].blend_param, 150);
  std::vector<RecordedCall> texts = RecCallsOf("DrawTextWithFont");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].args, (std::vector<double>{50, 390, (double)color_white, (double)text_font}));
  EXPECT_EQ(texts[1].args, (std::vector<double>{50, 410, (double)color_white, (double)text_font}));
  for (const RecordedCall& t : texts) {
    EXPECT_EQ(t.blend_mode, BLEND_NONE);
    EXPECT_EQ(t.bright_r, 255);
  }
}

// Slot 0 faces right (mirrored); a listener is dimmed to 123 whatever the fade;
// the speaker is drawn at the fade brightness unless a dimmed slot before it
// has already put the brightness back to full.
TEST_F(Scene, PortraitsAreMirroredAndDimmedAsTheyShouldBe) {
  LoadSceneImages();
  struct Case {
    int lit0, lit1, fade, bright0, bright1;
  } cases[] = {
      // lit0 lit1 fade  slot 0  slot 1
      {1, 0, 100, 100, 123},
      {0, 1, 100, 123, 255},
      {1, 1, 0, 0, 0},
      {0, 0, 255, 123, 123},
  };
  for (const Case& c : cases) {
    SetScript({{"名前", "あC"}});
    ScriptLine& s = script_lines[0];
    s.character[0] = 2, s.expression[0] = 1, s.x[0] = 140, s.y[0] = 250, s.lit[0] = c.lit0;
    s.character[1] = 6, s.expression[1] = 3, s.x[1] = 500, s.y[1] = 260, s.lit[1] = c.lit1;
    s.shown[1] = 7;  // any non-zero value shows the slot
    fade_level = c.fade;
    Run();
    std::vector<RecordedCall> drawn = RecCallsOf("DrawImageRotatedInt");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args, (std::vector<double>{140, 250, 1.0, 0, (double)portrait_images[2][1], 1, 1}));
    EXPECT_EQ(drawn[1].args, (std::vector<double>{500, 260, 1.0, 0, (double)portrait_images[6][3], 1, 0}));
    EXPECT_EQ(drawn[0].bright_r, c.bright0) << c.lit0 << c.lit1 << " fade " << c.fade;
    EXPECT_EQ(drawn[1].bright_r, c.bright1) << c.lit0 << c.lit1 << " fade " << c.fade;
    EXPECT_GT(portrait_images[2][1], 0);
  }
  script_lines[0].shown[0] = 0;
  script_lines[0].shown[1] = 0;
  Run();
  EXPECT_TRUE(RecCallsOf("DrawImageRotatedInt").empty()) << "hidden slots draw nothing";
}

TEST(SceneImages, LoadedInFolderOrderWithMissingExpressionsLeftEmpty) {
  UseSceneFixtures();
  LoadSceneImages();
  std::vector<RecordedCall> loads = RecCallsOf("LoadImage");
  ASSERT_EQ(loads.size(), 32u);
  EXPECT_EQ(loads[0].text, "dat/img/adv/01frima/01.png");
  EXPECT_EQ(loads[5].text, "dat/img/adv/01frima/06.png");
  EXPECT_EQ(loads[6].text, "dat/img/adv/02nocta/01.png");
  EXPECT_EQ(loads[18].text, "dat/img/adv/06gelmi-/01.png");
  EXPECT_EQ(loads[28].text, "dat/img/adv/08velpie/03.png");
  EXPECT_EQ(loads[29].text, "dat/img/adv/adv_textbox.png");
  EXPECT_EQ(loads[30].text, "dat/img/adv/back1.png");
  EXPECT_EQ(loads[31].text, "dat/img/adv/back2.png");
  EXPECT_EQ(RecImagePath(portrait_images[3][4]), "dat/img/adv/04vaunra/05.png");
  EXPECT_EQ(portrait_images[1][1], 0);
  EXPECT_EQ(portrait_images[7][5], 0);
  EXPECT_EQ(RecImagePath(ending_back_images[1]), "dat/img/adv/back2.png");
}

// ---- scripts that break the rules ----------------------------------------------------

// Plays the loaded script with confirm tapped every other frame. Every frame
// must keep the cursor on a display line and every drawn text inside its line.
int PlayToTheEnd(int max_frames) {
  int frames = 0;
  while (func_state == STATE_OPENING_CONVERSATION_20 && frames < max_frames) {
    RecSetKey(KEY_Z, frames % 2);
    InputFrame();
    RecClearCalls();
    if (RunScene()) func_state = STATE_PLAY_30;
    frames++;
    EXPECT_GE(scene_line, 0);
    EXPECT_LT(scene_line, SCENE_TEXT_LINES);
    for (const RecordedCall& c : RecCallsOf("DrawTextWithFont")) EXPECT_LT(c.text.size(), 256u);
  }
  RecSetKey(KEY_Z, 0);
  return frames;
}

TEST_F(Scene, MalformedScriptsEndAtTheirEndRecord) {
  struct Case {
    int b;
    const char* what;
  } cases[] = {
      {1, "a page with no 'C' before the end record"},
      {2, "a 'C' at an odd offset"},
      {3, "a text of odd length and an empty text"},
      {4, "seven lines on one page"},
      {5, "portrait numbers outside the table"},
  };
  LoadSceneImages();
  for (const Case& c : cases) {
    func_state = STATE_OPENING_CONVERSATION_20;
    LoadScript(7, c.b);
    int frames = PlayToTheEnd(200);
    EXPECT_EQ(func_state, STATE_PLAY_30) << c.what << " never ended";
    EXPECT_LT(frames, 60) << c.what;
  }
}

TEST_F(Scene, APageWithoutItsCWaitsBeforeTheEnd) {
  LoadScript(7, 1);
  for (int i = 0; i < 30; i++) Run();
  EXPECT_EQ(func_state, STATE_OPENING_CONVERSATION_20) << "the last page still waits for the player";
  EXPECT_STREQ(scene_text[0], "あいう");
  EXPECT_STREQ(scene_text[1], "えお");
  Confirm();
  EXPECT_EQ(func_state, STATE_PLAY_30);
}

TEST_F(Scene, OddAndEmptyTextsStayOnTheirOwnLines) {
  LoadScript(7, 3);
  for (int i = 0; i < 30; i++) Run();
  EXPECT_STREQ(scene_text[0], "あいうa");
  EXPECT_STREQ(scene_text[1], "");
  EXPECT_STREQ(scene_text[2], "え");
  EXPECT_EQ(scene_line, 2);
  Confirm();
  EXPECT_EQ(func_state, STATE_PLAY_30);
}

// The sixth line of a page cannot be shown: the page waits after the fifth and
// the rest goes on a page of its own.
TEST_F(Scene, APageOfSevenLinesIsCutAfterTheFifth) {
  LoadScript(7, 4);
  for (int i = 0; i < 40; i++) Run();
  EXPECT_EQ(scene_line, 4);
  EXPECT_EQ(scene_record, 4);
  EXPECT_STREQ(scene_text[4], "第４行");
  Confirm();
  for (int i = 0; i < 10; i++) Run();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"七行", "第５行", "第６行"}));
  Confirm();
  EXPECT_EQ(func_state, STATE_PLAY_30);
}

TEST_F(Scene, PortraitNumbersOutsideTheTableShowNothing) {
  LoadSceneImages();
  LoadScript(7, 5);
  Run();
  EXPECT_TRUE(RecCallsOf("DrawImageRotatedInt").empty());
  Run();
  Confirm();
  EXPECT_EQ(RecCallsOf("DrawImageRotatedInt").size(), 2u) << "the next record's portraits are fine";
}

// Before any script has been read the table holds no end record at all; the
// player still reaches the end of the table and stops there.
TEST_F(Scene, ATableThatNeverSawAScriptEndsAtItsLastRow) {
  int frames = PlayToTheEnd(1000);
  EXPECT_EQ(func_state, STATE_PLAY_30);
  EXPECT_LT(frames, 1000);
}

}  // namespace
