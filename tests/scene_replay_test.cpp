// The real program, headless, from boot through the splash, the title, the
// first conversation with a pause inside it, play, a pause back to the title
// and a new game whose conversation starts from its first line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Frame 0 is the boot frame.
const char kReplay[] =
    "1 -\n"      // 0 boot
    "1 shot\n"   // 1 the splash cut short
    "1 -\n"      // 2 title entry
    "1 shot\n"   // 3 start
    "6 -\n"      // 4 stage load, 5 stage start, 6..9 the first page typed
    "1 pause\n"  // 10 pause the conversation
    "1 -\n"      // 11
    "1 down\n"   // 12 short menu: quit selected
    "1 -\n"      // 13
    "1 pause\n"  // 14 resume instead
    "1 shot\n"   // 15 next page
    "5 -\n"      // 16..20 typed out
    "1 shot\n"   // 21 the conversation ends
    "1 -\n"      // 22 play
    "1 pause\n"  // 23 pause play
    "1 -\n"      // 24
    "1 down\n"   // 25 back to the title selected
    "1 -\n"      // 26
    "1 shot\n"   // 27 chosen
    "1 -\n"      // 28 the splash
    "1 shot\n"   // 29 cut short
    "1 -\n"      // 30 title entry
    "1 shot\n"   // 31 start
    "3 -\n";     // 32 stage load, 33 stage start, 34 the first character again

std::string Scene(const std::string& frame) {
  return JsonAt(frame, "scene.record") + "," + JsonAt(frame, "scene.line") + "," + JsonAt(frame, "scene.pos");
}

TEST(SceneReplay, SplashTitleConversationPauseAndBackToTheTitle) {
  GameRun run = RunGame({"--headless", "--nodraw", "--data", FixtureRoot("scene")}, kReplay);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 35u) << run.err;

  std::vector<int> phases;
  for (double state : TraceSeries(run.trace, "func_state"))
    if (phases.empty() || phases.back() != (int)state) phases.push_back((int)state);
  EXPECT_EQ(phases, (std::vector<int>{1, 9, 10, 11, 19, 20, 200, 20, 30, 300, 1, 9, 10, 11, 19, 20}));

  const std::vector<std::string>& t = run.trace;
  EXPECT_EQ(JsonAt(t[3], "se"), "[11]") << "start asks for the decide sound";
  EXPECT_EQ(Scene(t[9]), "0,0,6") << "the first page typed out and waiting";
  EXPECT_EQ(JsonNumber(t[10], "func_state"), 200);
  EXPECT_EQ(Scene(t[13]), "0,0,6") << "nothing types while paused";
  EXPECT_EQ(JsonNumber(t[12], "pause_cursor_short"), 1);
  EXPECT_EQ(JsonNumber(t[14], "func_state"), 20);
  EXPECT_EQ(JsonNumber(t[14], "pause_cursor_short"), 1) << "resuming keeps the cursor";
  EXPECT_EQ(Scene(t[15]), "1,0,2");
  EXPECT_EQ(Scene(t[20]), "1,0,10");
  EXPECT_EQ(JsonNumber(t[21], "func_state"), 30);
  EXPECT_EQ(Scene(t[21]), "0,0,0");
  EXPECT_EQ(JsonNumber(t[23], "func_state"), 300);
  EXPECT_EQ(JsonNumber(t[25], "pause_cursor"), 1);
  EXPECT_EQ(JsonNumber(t[27], "func_state"), 1);
  EXPECT_EQ(JsonNumber(t[27], "pause_cursor"), 0);
  EXPECT_EQ(JsonNumber(t[34], "title_cursor"), 0);
  EXPECT_EQ(Scene(t[34]), "0,0,2") << "the new game's conversation starts from its first line";
}

}  // namespace
