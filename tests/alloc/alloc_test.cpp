// Play must not touch the heap: the real game on the shipped data, drawn
// headless over the SDL kit, counted frame by frame after a warm-up. Only the
// frames where the game itself loads (a restart reading the placement file,
// a script or a music piece) or takes the pause snapshot may allocate, and
// those give back what they replaced.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alloc/alloc_count.h"
#include "app/main_loop.h"
#include "boss/patterns.h"
#include "drive/drive.h"
#include "effect/effect.h"
#include "enemy/enemy_shots.h"
#include "kit/replay.h"
#include "player/player.h"

namespace {

const uint16_t kRight = 1 << RKEY_RIGHT, kLeft = 1 << RKEY_LEFT, kShot = 1 << RKEY_SHOT,
               kJump = 1 << RKEY_JUMP, kSpecial = 1 << RKEY_SPECIAL, kPause = 1 << RKEY_PAUSE;

// Running right through the stage: a dash now and then, jumps, taps and a
// long charge, one special attack.
uint16_t StageKeys(int f) {
  uint16_t keys = f % 97 < 2 ? 0 : kRight;
  if (f % 45 < 12) keys |= kJump;
  if (f % 400 < 90 || f % 6 < 2) keys |= kShot;
  if (f == 900) keys |= kSpecial;
  return keys;
}

// Back and forth in the arena, shooting and jumping, one special attack.
uint16_t FightKeys(int f) {
  uint16_t keys = f % 120 < 60 ? kRight : kLeft;
  if (f % 50 < 10) keys |= kJump;
  if (f % 4 < 2) keys |= kShot;
  if (f == 500) keys |= kSpecial;
  return keys;
}

struct FrameCount {
  FuncState state_before, state_after;
  AllocCount count;
};

// The frame that pauses copies the screen into the snapshot.
bool TakesSnapshot(const FrameCount& f) { return InPlay(f.state_before) && InPausedPlay(f.state_after); }

class PlayAllocations : public testing::Test {
 protected:
  void SetUp() override {
    DriveOptions options;
    options.data_root = DATA_DIR;
    ASSERT_EQ(DriveStart(options), 0);
  }
  void TearDown() override { DriveEnd(); }

  // One frame with `keys` held, counted.
  FrameCount Frame(uint16_t keys) {
    FrameCount f;
    f.state_before = func_state;
    DriveHold(keys);
    StartCountingAllocations();
    int ended = DriveFrame();
    f.count = StopCountingAllocations();
    f.state_after = func_state;
    EXPECT_EQ(ended, 0);
    if (f.count.own && InPlay(f.state_before) && !TakesSnapshot(f) && sites.empty())
      sites = FirstAllocationSites();
    frames.push_back(f);
    return f;
  }

  // Boot, splash, title, stage load and the opening conversation.
  void ReachPlay() {
    ASSERT_TRUE(DriveTapUntilState(STATE_LOAD_STAGE_11, kShot, 2000));
    ASSERT_TRUE(DriveTapUntilState(STATE_PLAY_30, kShot, 3000));
  }

  // Pause, look at the menu for half a second, resume.
  void PauseAndResume() {
    Frame(kPause);
    for (int m = 0; m < 30; m++) Frame(0);
    Frame(kPause);
    Frame(0);
  }

  // Play frames (paused ones included) that allocated, snapshots aside.
  long long PlayAllocationsCounted() const {
    long long n = 0;
    for (const FrameCount& f : frames)
      if ((InPlay(f.state_before) || InPausedPlay(f.state_before)) && !TakesSnapshot(f))
        n += f.count.own;
    return n;
  }

  // Blocks taken and not given back over the play frames, by anyone: the
  // heap in use grows by this much.
  long long PlayHeapGrowth() const {
    long long n = 0;
    for (const FrameCount& f : frames)
      if (InPlay(f.state_before) || InPausedPlay(f.state_before))
        n += f.count.own + f.count.libraries - f.count.releases;
    return n;
  }

  // Blocks libraries took inside the kit's calls in play frames (paused ones
  // included, snapshots aside): the most in one frame, and in all.
  struct LibraryCount {
    long long total, worst;
  };
  LibraryCount PlayLibraryAllocations() const {
    LibraryCount n = {0, 0};
    for (const FrameCount& f : frames)
      if ((InPlay(f.state_before) || InPausedPlay(f.state_before)) && !TakesSnapshot(f)) {
        n.total += f.count.libraries;
        n.worst = std::max(n.worst, f.count.libraries);
      }
    return n;
  }

  // Turned, scaled and mirrored pictures take no memory from SDL as they are
  // drawn (its software renderer made a surface or three for each: about
  // 250 blocks a frame on a stage, a thousand in a special attack). What is
  // left is a line of text rendered anew and the odd picture whose blending
  // changed; the bounds leave room for those and for nothing drawn per frame.
  void ExpectFewLibraryAllocations(const char* what) const {
    LibraryCount n = PlayLibraryAllocations();
    long long counted = PlayFramesCounted();
    EXPECT_LE(n.total, counted / 4) << "libraries took memory in " << what;
    EXPECT_LE(n.worst, 64) << "a frame of " << what << " made libraries take memory for every draw";
    printf("[ counted  ] library allocations in %lld frames of %s: %lld (%.3f a frame, at most %lld in one)\n",
           counted, what, n.total, counted ? (double)n.total / (double)counted : 0.0, n.worst);
  }

  long long PlayFramesCounted() const {
    long long n = 0;
    for (const FrameCount& f : frames) n += InPlay(f.state_before) || InPausedPlay(f.state_before);
    return n;
  }

  std::vector<FrameCount> frames;
  std::string sites;
};

// The count itself: blocks the program takes are its own, blocks a library
// takes inside a call are the library's.
TEST(AllocationCount, TellsTheProgramsBlocksFromALibrarys) {
  static void* volatile sink;
  StartCountingAllocations();
  sink = new int(1);
  delete (int*)sink;
  sink = malloc(16);
  free(sink);
  sink = SDL_malloc(16);
  SDL_free(sink);
  AllocCount count = StopCountingAllocations();
  EXPECT_EQ(count.own, CountsMalloc() ? 2 : 1);
  EXPECT_EQ(count.libraries, CountsMalloc() ? 1 : 0);
  EXPECT_EQ(count.releases, CountsMalloc() ? 3 : 1);
  EXPECT_NE(FirstAllocationSites(), "");
}

TEST_F(PlayAllocations, NoneInAStageWithEnemiesShotsASpecialAttackAndAPause) {
  ReachPlay();
  // Warm-up: every picture and text drawn once, the pause menu included.
  for (int f = 0; f < 600; f++) Frame(StageKeys(f));
  PauseAndResume();
  frames.clear();
  bool enemy_shots = false, special = false;
  for (int f = 600; f < 2200; f++) {
    if (f == 1500) PauseAndResume();
    Frame(StageKeys(f));
    for (const EnemyShotGroup& g : enemy_shot_groups) enemy_shots |= g.active != 0;
    special |= special_active != 0;
  }
  EXPECT_TRUE(enemy_shots) << "no enemy shot was fired: the count says little";
  EXPECT_TRUE(special) << "the special attack never ran";
  EXPECT_GE(PlayFramesCounted(), 1600);
  EXPECT_EQ(PlayAllocationsCounted(), 0) << sites;
  ExpectFewLibraryAllocations("a stage");
  printf("[ counted  ] %lld play frames, %lld allocations of the game and kit%s;\n"
         "             libraries inside kit calls: %s; heap growth %lld blocks\n",
         PlayFramesCounted(), PlayAllocationsCounted(),
         CountsMalloc() ? " (operator new and malloc)" : " (operator new)", LibraryAllocations().c_str(),
         PlayHeapGrowth());
}

TEST_F(PlayAllocations, NoneInABossFightWithItsPatterns) {
  ReachPlay();
  ASSERT_TRUE(DriveToBossFight(4000)) << "the player stopped at x " << player.x;
  for (int f = 0; f < 300; f++) Frame(FightKeys(f));  // warm-up
  PauseAndResume();
  frames.clear();
  bool patterns = false, special = false;
  for (int f = 300; f < 1500 && func_state == STATE_BOSS_FIGHT_50; f++) {
    if (f == 1000) PauseAndResume();
    Frame(FightKeys(f));
    for (const BossPattern& p : boss_patterns) patterns |= p.active != 0;
    special |= special_active != 0;
  }
  EXPECT_TRUE(patterns) << "the boss fired no pattern";
  EXPECT_TRUE(special) << "the special attack never ran";
  EXPECT_GE(PlayFramesCounted(), 600);
  EXPECT_EQ(PlayAllocationsCounted(), 0) << sites;
  ExpectFewLibraryAllocations("a boss fight");
  printf("[ counted  ] %lld fight frames, %lld allocations of the game and kit; heap growth %lld blocks\n",
         PlayFramesCounted(), PlayAllocationsCounted(), PlayHeapGrowth());
}

// Pausing again and again: each snapshot replaces the last, so the heap does
// not grow with the pauses.
TEST_F(PlayAllocations, PauseSnapshotsReleaseWhatTheyReplace) {
  ReachPlay();
  for (int f = 0; f < 100; f++) Frame(StageKeys(f));
  frames.clear();
  long long allocated = 0, released = 0;
  for (int pause = 0; pause < 6; pause++) {
    FrameCount snapshot = Frame(kPause);
    ASSERT_TRUE(TakesSnapshot(snapshot));
    if (pause > 0) {
      allocated += snapshot.count.own + snapshot.count.libraries;
      released += snapshot.count.releases;
    }
    Frame(0);
    Frame(kPause);
    Frame(0);
  }
  EXPECT_LE(allocated, released);
  printf("[ counted  ] snapshots 2 to 6: %lld allocations, %lld releases\n", allocated, released);
}

}  // namespace
