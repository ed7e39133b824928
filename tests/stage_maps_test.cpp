// The four stages as they ship: each map read by the game's own reader from the
// built data tree, the fixed places of every stage standing on real floors, the
// stage-4 pits, the closed boss arenas, and a bot that plays every stage from
// its start to the boss gate with the real player movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "core/input.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "player/damage.h"
#include "player/player.h"
#include "stage/stage_rows.h"
#include "stage/stage_setup.h"
#include "terrain/terrain.h"
#include "support/test_support.h"

namespace {

const float kStandHeight = 48;  // a standing body's centre above its floor
const float kBossGateX = 19880;

// What every stage promises the code that places the player and the bosses.
struct StageFacts {
  int stage;                        // 1..4
  float start_x, start_y;           // player at a stage start
  float checkpoint_x, checkpoint_y; // player at a checkpoint restart
  float arena_floor;                // the boss arena's floor line
  float arena_left;                 // the wall that closes the arena on the left
};

//   stage  start        checkpoint      arena floor  arena left wall
const StageFacts kStages[] = {
    {1, 200, 1215, 19300, 1110, 1158, 19760},
    {2, 200, 1185, 19200, 1245, 1293, 19760},
    {3, 200, 1180, 19100, 1230, 1278, 18950},
    {4, 200, 370, 18700, 1241, 1289, 19760},
};

// Where the bosses enter (the first y at a stage start, the second at a
// checkpoint restart); a ground boss falls from there onto the arena floor.
struct BossSpawn {
  int stage;
  float x, y_start, y_checkpoint;
  bool flies;
};

//   stage   x     y start  y checkpoint  flies
const BossSpawn kBossSpawns[] = {
    {1, 20300, 1110, 1041, false},
    {2, 20300, 1245, 1245, true},
    {3, 20300, 1230, 1230, false},
    {4, 20300, 1241, 1241, false},
    {4, 20200, 1241, 1241, false},
};

std::string MapPath(int stage) {
  return "dat/mapdat/stage" + std::to_string(stage) + "map.txt";
}

class StageMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(DATA_DIR "/dat/.stamp"))
      GTEST_SKIP() << "the data tree was not built (configure with GRELVANE_DATA=ON)";
    KitHostConfig config;
    config.headless = 1;
    config.data_root = DATA_DIR;
    KitConfigure(config);
    RecReset();
  }

  static void Load(int stage) {
    int file = OpenFile(MapPath(stage).c_str(), 0);
    ASSERT_NE(file, 0) << MapPath(stage);
    LoadTerrainSegments(file);
    ASSERT_GT(terrain_segment_count, 0) << MapPath(stage);
  }

  // The floor a standing player at (x, y) finds with its own three probes.
  static const TerrainSegment* FloorUnderPlayer(float x, float y, const TerrainSegment** wall) {
    const TerrainProbe probes[3] = {{x - 20, y + 40, 15}, {x + 20, y + 40, 15}, {x, y, 30}};
    const TerrainSegment* floor = nullptr;
    FindFloorAndWall(probes, 3, &floor, wall);
    return floor;
  }

  static float LineYAt(const TerrainSegment* s, float x) {
    float cross_x, cross_y;
    SegmentLineCrossing(s, x, 0, &cross_x, &cross_y);
    return cross_y;
  }
};

// ---- the files --------------------------------------------------------------------

TEST_F(StageMaps, EveryLineIsOneSegmentWrittenTheWayTheQueriesReadIt) {
  for (const StageFacts& facts : kStages) {
    SCOPED_TRACE("stage " + std::to_string(facts.stage));
    Load(facts.stage);
    std::string text = ReadWholeFile(std::string(DATA_DIR) + "/" + MapPath(facts.stage));
    const int lines = (int)std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(terrain_segment_count, lines) << "the whole file fits the table";
    EXPECT_LE(lines, TERRAIN_SEGMENT_MAX);
    for (int i = 0; i < terrain_segment_count; i++) {
      const TerrainSegment& s = terrain_segments[i];
      EXPECT_FALSE(s.x1 == s.x2 && s.y1 == s.y2) << "segment " << i << " has no length";
      if (SegmentIsWall(&s)) {
        // A wall drawn downwards would push movers through to its far side.
        EXPECT_GT(s.y1, s.y2) << "wall " << i << " must run from its lower end up";
      } else {
        // Right to left, the same line would count as a wall.
        EXPECT_LT(s.x1, s.x2) << "floor or ceiling " << i << " must run left to right";
      }
    }
  }
}

// ---- fixed places -------------------------------------------------------------------

TEST_F(StageMaps, StartAndCheckpointStandOnAFloorWithNoWallTouching) {
  for (const StageFacts& facts : kStages) {
    Load(facts.stage);
    const std::pair<float, float> places[] = {{facts.start_x, facts.start_y},
                                              {facts.checkpoint_x, facts.checkpoint_y}};
    for (auto [x, y] : places) {
      SCOPED_TRACE("stage " + std::to_string(facts.stage) + " at " + std::to_string((int)x));
      const TerrainSegment* wall = nullptr;
      const TerrainSegment* floor = FloorUnderPlayer(x, y, &wall);
      ASSERT_NE(floor, nullptr);
      EXPECT_FLOAT_EQ(LineYAt(floor, x), y + kStandHeight);
      EXPECT_EQ(wall, nullptr);
    }
  }
}

// The ground boss's own fall: its two feet probes, gravity 0.5 a frame, and the
// snap onto the floor line 48 above it once a floor is found while falling.
TEST_F(StageMaps, BossesEnterOverTheArenaFloorAndLandOnIt) {
  for (const BossSpawn& spawn : kBossSpawns) {
    const StageFacts& facts = kStages[spawn.stage - 1];
    Load(spawn.stage);
    for (float y0 : {spawn.y_start, spawn.y_checkpoint}) {
      SCOPED_TRACE("stage " + std::to_string(spawn.stage) + " boss at " +
                   std::to_string((int)spawn.x) + ", " + std::to_string((int)y0));
      float y = y0, vy = 0;
      bool landed = false;
      for (int frame = 0; frame < 300 && !landed; frame++) {
        const TerrainProbe feet[2] = {{spawn.x - 20, y + 30, 20}, {spawn.x + 20, y + 30, 20}};
        const TerrainSegment* floor = nullptr;
        const TerrainSegment* wall = nullptr;
        FindFloorAndWall(feet, 2, &floor, &wall);
        EXPECT_EQ(wall, nullptr) << "a wall beside the entering boss would push it";
        if (floor && (vy > 0 || y == y0)) {
          landed = true;
          if (vy > 0) y = LineYAt(floor, spawn.x) - kStandHeight;
          EXPECT_FLOAT_EQ(LineYAt(floor, spawn.x), facts.arena_floor);
        } else {
          vy = std::min(vy + 0.5f, 20.0f);
          y += vy;
        }
      }
      ASSERT_TRUE(landed) << (spawn.flies ? "the arena floor lies under the flying boss"
                                          : "the boss must land");
      EXPECT_FLOAT_EQ(y, facts.arena_floor - kStandHeight);
    }
  }
}

TEST_F(StageMaps, Stage4PitsHaveNothingToStandOnBelowTheDeathLine) {
  Load(4);
  int platforms = 0;
  for (const Pit& pit : kStage4Pits) {
    for (float x = pit.left + 1; x < pit.right; x += 4) {
      for (int i = 0; i < terrain_segment_count; i++) {
        const TerrainSegment* s = &terrain_segments[i];
        if (SegmentIsWall(s) || !(s->x1 < x && x < s->x2)) continue;
        const float line_y = LineYAt(s, x);
        if (line_y > 1500 + 60) continue;  // below anything a falling body reaches
        // Anything standing here must be alive: its centre no lower than the pit's depth.
        EXPECT_LE(line_y - kStandHeight, kStage4PitDepth) << "floor line " << i << " at x " << x;
        if (PointOnPositiveSide(s, x, line_y - 1)) platforms++;
      }
    }
  }
  EXPECT_GT(platforms, 0) << "the pits are crossed on platforms";
}

// ---- enemy placements ---------------------------------------------------------------

// The last animation frame each behaviour shows; its picture row must hold it.
const int kBehaviourLastFrame[12] = {3, 2, 4, 3, 0, 3, 3, 3, 3, 3, 3, 3};
const int kWalkers[] = {1, 2, 6, 8};  // behaviours that stand on the terrain

TEST_F(StageMaps, PlacementsAreRealEnemiesWithWalkersOnTheFloor) {
  for (const StageFacts& facts : kStages) {
    SCOPED_TRACE("stage " + std::to_string(facts.stage));
    stage_index = facts.stage - 1;
    SetUpStage(stage_rows[stage_index]);  // the stage's terrain and its three enemy sheets
    memset(enemy_placements, 0, sizeof enemy_placements);
    ReadEnemyPlacements();
    int count = 0;
    for (const EnemyPlacement& row : enemy_placements) {
      if (row.radius == 0) break;  // the rows the file filled come first
      count++;
      SCOPED_TRACE("enemy at x " + std::to_string((int)row.x));
      ASSERT_TRUE(row.behaviour >= 0 && row.behaviour <= 11);
      ASSERT_TRUE(row.image_kind >= 0 && row.image_kind <= 2);
      EXPECT_TRUE(row.radius >= 20 && row.radius <= 45);
      EXPECT_TRUE(row.hp >= 2 && row.hp <= 30);
      EXPECT_EQ(row.shot_pattern, 0);
      EXPECT_TRUE(row.x > 16 && row.x < 19700) << "in the stage, short of the boss arena";
      for (int f = 0; f <= kBehaviourLastFrame[row.behaviour]; f++)
        EXPECT_GT(enemy_images[row.image_kind][f], 0) << "behaviour " << row.behaviour
                                                       << " shows frame " << f;
      const bool walker = std::count(std::begin(kWalkers), std::end(kWalkers), row.behaviour) > 0;
      EXPECT_EQ(row.ignores_terrain, walker ? 0 : 1);
      if (!walker) continue;
      // The base line is a floor line right under the spawn point.
      bool on_floor = false;
      for (int i = 0; i < terrain_segment_count; i++) {
        const TerrainSegment* s = &terrain_segments[i];
        if (!SegmentIsWall(s) && s->x1 < row.x && row.x < s->x2 &&
            std::fabs(LineYAt(s, row.x) - row.y) < 1 && PointOnPositiveSide(s, row.x, row.y - 1))
          on_floor = true;
      }
      EXPECT_TRUE(on_floor) << "walker base line " << row.y;
    }
    EXPECT_GE(count, 30);
    EXPECT_LE(count, 60);
  }
}

// ---- playing the stages -----------------------------------------------------------------

enum Key { RIGHT = 1, LEFT = 2, JUMP = 4 };

struct Snapshot {
  Player body;
  int keys[256];
  int pads[16];
};

Snapshot Save() {
  Snapshot s;
  s.body = player;
  memcpy(s.keys, key_count, sizeof s.keys);
  memcpy(s.pads, pad_count, sizeof s.pads);
  return s;
}

void Restore(const Snapshot& s) {
  player = s.body;
  memcpy(key_count, s.keys, sizeof s.keys);
  memcpy(pad_count, s.pads, sizeof s.pads);
}

// One frame of play for the body; false when it died.
bool Step(int keys) {
  RecSetKey(KEY_RIGHT, (keys & RIGHT) != 0);
  RecSetKey(KEY_LEFT, (keys & LEFT) != 0);
  RecSetKey(KEY_X, (keys & JUMP) != 0);
  SampleKeyboard();
  SamplePad();
  UpdatePlayer();
  CheckPlayerDeath();
  return player.state != PLAYER_KILLED_0;
}

// A move the bot can make: key runs, then `carry` held until the body is back on
// its feet, then no keys until it stands still.
struct Run {
  int frames, keys;
};
struct Move {
  std::vector<Run> runs;
  int carry;
};

std::vector<Move> Moves(int ahead) {
  const int a = ahead, aj = ahead | JUMP, back = ahead == RIGHT ? LEFT : RIGHT;
  return {
      {{{40, a}}, a},                                   // walk
      {{{8, a}}, a},                                    // step a little
      {{{24, aj}}, a},                                  // jump
      {{{10, aj}}, a},                                  // hop
      {{{23, aj}, {2, a}, {24, aj}}, a},                // double jump
      {{{23, JUMP}, {2, 0}, {24, aj}}, a},              // up beside a wall, then over
      {{{2, a}, {2, 0}, {4, a}, {24, aj}}, a},          // dash and jump
      {{{2, a}, {2, 0}, {4, a}, {23, aj}, {2, a}, {24, aj}}, a},  // dash, double jump
      {{{15, back}}, 0},                                // back off for a run-up
  };
}

bool Play(const Move& move) {
  for (const Run& run : move.runs)
    for (int i = 0; i < run.frames; i++)
      if (!Step(run.keys)) return false;
  for (int f = 0; !PlayerStandsOnFloor(); f++)
    if (f > 300 || !Step(move.carry)) return false;
  for (int f = 0, still = 0; still < 3; f++) {
    const float y = player.y;
    if (f > 120 || !Step(0)) return false;
    still = (player.vx == 0 && PlayerStandsOnFloor() && player.y == y) ? still + 1 : 0;
  }
  return true;
}

// Depth-first over the bot's moves from the body as it stands, best x first,
// never visiting the same spot twice. True when `goal` is met; `furthest` is the
// standing place reached furthest in the direction `ahead`.
template <typename Goal>
bool Search(int ahead, int max_spots, Goal goal, int* spots_used, float* furthest) {
  const std::vector<Move> moves = Moves(ahead);
  std::set<std::pair<int, int>> seen;
  std::vector<Snapshot> stack = {Save()};
  seen.insert({(int)player.x / 8, (int)player.y / 8});
  int spots = 0;
  *furthest = player.x;
  while (!stack.empty() && spots < max_spots) {
    const Snapshot here = stack.back();
    stack.pop_back();
    spots++;
    std::vector<Snapshot> next;
    for (const Move& move : moves) {
      Restore(here);
      if (!Play(move)) continue;
      *furthest = ahead == RIGHT ? std::max(*furthest, player.x) : std::min(*furthest, player.x);
      if (goal()) {
        *spots_used = spots;
        return true;
      }
      if (seen.insert({(int)player.x / 8, (int)player.y / 8}).second) next.push_back(Save());
    }
    std::sort(next.begin(), next.end(), [ahead](const Snapshot& p, const Snapshot& q) {
      return ahead == RIGHT ? p.body.x < q.body.x : p.body.x > q.body.x;
    });
    for (const Snapshot& s : next) stack.push_back(s);
  }
  *spots_used = spots;
  return false;
}

void PlaceBody(float x, float y) {
  InitButtons();
  memset(key_count, 0, sizeof key_count);
  memset(pad_count, 0, sizeof pad_count);
  memset(&player, 0, sizeof player);
  player.state = PLAYER_ACTIVE_2;
  player.facing_right = 1;
  player.hp = 128;
  player.x = x;
  player.y = y;
  player.tap_timer = 100;
}

class StagePlay : public StageMaps, public ::testing::WithParamInterface<int> {};

// The bot walks, jumps, double-jumps and dashes from the stage start to the
// boss gate, and arrives standing on the arena floor.
TEST_P(StagePlay, BotReachesTheBossGateFromTheStart) {
  const StageFacts& facts = kStages[GetParam() - 1];
  Load(facts.stage);
  stage_index = facts.stage - 1;
  PlaceBody(facts.start_x, facts.start_y);
  int spots = 0;
  float furthest = 0;
  const bool reached = Search(RIGHT, 6000, [&] {
    return player.x >= kBossGateX && player.y == facts.arena_floor - kStandHeight;
  }, &spots, &furthest);
  EXPECT_TRUE(reached) << "stuck after " << spots << " places; got no further than x "
                       << furthest;
}

// Once inside, neither direction nor any jump leads out of the arena.
TEST_P(StagePlay, NoMoveLeavesTheBossArena) {
  const StageFacts& facts = kStages[GetParam() - 1];
  Load(facts.stage);
  stage_index = facts.stage - 1;
  const auto outside = [&] {
    return player.x < facts.arena_left || player.x > 20480 ||
           player.y < facts.arena_floor - kStandHeight - 200;
  };
  for (int ahead : {LEFT, RIGHT}) {
    PlaceBody(kBossGateX + 100, facts.arena_floor - kStandHeight);
    int spots = 0;
    float furthest = 0;
    EXPECT_FALSE(Search(ahead, 4000, outside, &spots, &furthest))
        << (ahead == LEFT ? "left" : "right") << ": out at " << player.x << ", " << player.y;
    EXPECT_LT(spots, 4000) << "the search must run out of places inside the arena";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StagePlay, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stage" + std::to_string(info.param);
                         });

}  // namespace
