// The real program, headless, on a small test ground (tests/fixtures/enemies):
// a flat floor at y 1263 and one bobbing patrol with 2 hit points at x 520,
// right of where the player starts (200, 1215, facing right). Two taps of the
// shot button kill it: the first shot (power 2) leaves it at 0 and flies on
// spent, the second takes it below 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/play_replay.h"
#include "support/test_support.h"

namespace {

bool HasSound(const std::string& line, int slot) {
  std::string se = JsonAt(line, "se");
  return se.find("[" + std::to_string(slot) + "]") != std::string::npos ||
         se.find("[" + std::to_string(slot) + ",") != std::string::npos ||
         se.find("," + std::to_string(slot) + "]") != std::string::npos ||
         se.find("," + std::to_string(slot) + ",") != std::string::npos;
}

TEST(EnemyReplay, PatrolStandsOnTheFloorAndIsShotDead) {
  std::vector<std::string> trace =
      PlayOnFixture("enemies", {{10, "-"}, {1, "shot"}, {10, "-"}, {1, "shot"}, {40, "-"}});
  ASSERT_GT(trace.size(), (size_t)kPlayStart + 50);

  int hurt_frame = -1, death_frame = -1;
  for (size_t f = kPlayStart; f < trace.size(); f++) {
    const std::string& line = trace[f];
    bool present = JsonNumber(line, "enemies.0.slot") == 0;
    if (present) {
      // It bobs upwards and is caught 45 above the floor on the way down.
      double y = JsonNumber(line, "enemies.0.y");
      EXPECT_LE(y, 1218) << "sank into the floor, frame " << f;
      EXPECT_GT(y, 1180) << "frame " << f;
      if (hurt_frame < 0 && JsonNumber(line, "enemies.0.hp") == 0) {
        hurt_frame = (int)f;
        EXPECT_TRUE(HasSound(line, 6)) << line;
      }
    } else if (death_frame < 0) {
      death_frame = (int)f;
      EXPECT_TRUE(HasSound(line, 7)) << "death sound, frame " << f;
      EXPECT_TRUE(HasSound(line, 6)) << "the killing hit, frame " << f;
    }
  }
  ASSERT_GT(hurt_frame, 0) << "the first shot never reached the enemy";
  ASSERT_GT(death_frame, hurt_frame) << "the enemy never died";
  EXPECT_EQ(JsonNumber(trace[hurt_frame - 1], "enemies.0.hp"), 2);
  EXPECT_GT(JsonNumber(trace.back(), "effects.0"), 0) << "the death marker's circles";
  EXPECT_EQ(JsonNumber(trace.back(), "player.hp"), JsonNumber(trace[kPlayStart], "player.hp"))
      << "the enemy never reached the player";
}

}  // namespace
