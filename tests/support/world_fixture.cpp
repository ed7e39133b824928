#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/pacing.h"
#include "app/world.h"
#include "core/progress.h"
#include "kit/common/kit_common.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "player/player.h"

void PlacePlayer(float x, float y, float scroll_x, float scroll_y) {
  player = Player{};
  player.state = PLAYER_ACTIVE_2;
  player.facing_right = 1;
  player.hp = 128;
  player.lives = 2;
  player.special_stock = 3;
  player.x = x;
  player.y = y;
  player.scroll_x = scroll_x;
  player.scroll_y = scroll_y;
}

namespace {

// Taken before main, while the generator is as the program starts it.
const uint64_t kFirstRandomState = KitRandomState();

class FreshWorld : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    RecReset();
    KitConfigure(KitHostConfig{});
    KitSetRandomState(kFirstRandomState);
    ResetWorld();
    CloseTimingLog();
    progress = EmptyProgress();
  }
};

// Registered before main, so that gtest_main's run has it from the first test.
const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();

}  // namespace
