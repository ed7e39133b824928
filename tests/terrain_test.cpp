// The line-segment terrain: the map reader and the questions movers ask of it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "terrain/terrain.h"

namespace {

TerrainSegment Segment(float x1, float y1, float x2, float y2) {
  return {x1, y1, x2, y2, atan2f(y2 - y1, x2 - x1)};
}

void SetTable(std::initializer_list<TerrainSegment> segments) {
  terrain_segment_count = 0;
  for (const TerrainSegment& s : segments) terrain_segments[terrain_segment_count++] = s;
}

// ---- the queries ------------------------------------------------------------------

TEST(TerrainQueries, ProbeTouchesOnlyStrictlyInsideAndBetweenTheEnds) {
  const TerrainSegment floor = Segment(0, 100, 100, 100);
  struct Case {
    float x, y, r;
    bool touches;
    const char* why;
  } cases[] = {
      // x     y    r   touches
      {50, 90, 15, true, "10 px above, radius 15"},
      {50, 90, 10, false, "distance equal to the radius is not a touch"},
      {50, 110, 15, true, "from below touches too"},
      {-5, 100, 30, false, "beyond the first end: no round cap"},
      {0, 90, 30, false, "centre projects onto the first end (t = 0)"},
      {100, 90, 30, false, "centre projects onto the second end (t = L2)"},
      {105, 100, 30, false, "beyond the second end"},
      {99.5f, 100, 1, true, "just inside the second end"},
  };
  for (const Case& c : cases) {
    TerrainProbe probe = {c.x, c.y, c.r};
    EXPECT_EQ(ProbeTouchesSegment(&floor, &probe), c.touches) << c.why;
  }
  const TerrainSegment point = Segment(300, 300, 300, 300);
  TerrainProbe on_it = {300, 300, 50};
  EXPECT_EQ(point.angle, 0.0f);
  EXPECT_FALSE(ProbeTouchesSegment(&point, &on_it)) << "a zero-length segment never touches";
}

TEST(TerrainQueries, SideAndLineCrossing) {
  const TerrainSegment floor = Segment(0, 100, 100, 100);
  EXPECT_TRUE(PointOnPositiveSide(&floor, 50, 90));
  EXPECT_FALSE(PointOnPositiveSide(&floor, 50, 110));
  EXPECT_FALSE(PointOnPositiveSide(&floor, 50, 100)) << "on the line is not the positive side";

  const TerrainSegment wall = Segment(500, 1000, 500, 600);  // written upwards
  EXPECT_TRUE(PointOnPositiveSide(&wall, 480, 800));
  EXPECT_FALSE(PointOnPositiveSide(&wall, 520, 800));
  float cx, cy;
  for (float py : {600.0f, 777.0f, 1000.0f, 1400.0f}) {
    SegmentLineCrossing(&wall, 0, py, &cx, &cy);
    EXPECT_EQ(cx, 500.0f) << py;
  }

  const TerrainSegment slope = Segment(0, 1000, 400, 800);
  EXPECT_NEAR(slope.angle, -0.4636f, 1e-4);
  SegmentLineCrossing(&slope, 200, 0, &cx, &cy);
  EXPECT_EQ(cy, 900.0f);
}

TEST(TerrainQueries, WallOrFloorByAngle) {
  struct Case {
    TerrainSegment s;
    bool wall;
  } cases[] = {
      {Segment(100, 1000, 900, 1000), false},  // floor, left to right
      {Segment(900, 1000, 100, 1000), true},   // the same reversed: angle pi
      {Segment(500, 1000, 500, 600), true},    // upright wall
      {Segment(0, 1000, 400, 800), false},     // gentle slope
      {Segment(0, 1000, 100, 700), true},      // 71.6 degrees
      {Segment(0, 1000, 100, 780), false},     // 65.6 degrees
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentIsWall(&c.s), c.wall) << c.s.angle;
  EXPECT_NEAR(cases[1].s.angle, 3.14159265f, 1e-6);
  EXPECT_NEAR(cases[2].s.angle, -1.57079633f, 1e-6);
}

TEST(TerrainQueries, NothingFoundStoresNone) {
  const TerrainSegment dummy = Segment(0, 0, 1, 1);
  const TerrainSegment* floor = &dummy;
  const TerrainSegment* wall = &dummy;
  TerrainProbe probes[3] = {{50, 90, 15}, {50, 90, 15}, {50, 90, 15}};

  SetTable({});
  EXPECT_FALSE(FindFloorAndWall(probes, 3, &floor, &wall));
  EXPECT_EQ(floor, nullptr);
  EXPECT_EQ(wall, nullptr);

  SetTable({Segment(0, 100, 100, 100)});
  floor = wall = &dummy;
  EXPECT_FALSE(FindFloorAndWall(probes, 0, &floor, &wall)) << "no probes";
  EXPECT_EQ(floor, nullptr);
  EXPECT_EQ(wall, nullptr);
  EXPECT_TRUE(FindFloorAndWall(probes, 1, nullptr, nullptr)) << "outputs may be absent";
}

TEST(TerrainQueries, FirstSegmentInTableOrderWinsWhicheverProbeTouched) {
  // Probe 0 touches only the later floor; probe 1 touches only the earlier one.
  SetTable({Segment(0, 100, 100, 100), Segment(200, 100, 300, 100),
            Segment(500, 1000, 500, 600), Segment(600, 1000, 600, 600)});
  TerrainProbe probes[2] = {{250, 95, 10}, {50, 95, 10}};
  const TerrainSegment *floor, *wall;
  EXPECT_TRUE(FindFloorAndWall(probes, 2, &floor, &wall));
  EXPECT_EQ(floor, &terrain_segments[0]);
  EXPECT_EQ(wall, nullptr);

  // Both walls touched, by probes in the opposite order: the earlier wall wins.
  TerrainProbe wall_probes[2] = {{595, 800, 10}, {505, 800, 10}};
  EXPECT_TRUE(FindFloorAndWall(wall_probes, 2, &floor, &wall));
  EXPECT_EQ(wall, &terrain_segments[2]);
  EXPECT_EQ(floor, nullptr);
}

TEST(TerrainQueries, FloorFromAboveCeilingFromBelowOrOnTheLine) {
  SetTable({Segment(0, 100, 100, 100), Segment(300, 1000, 300, 0)});
  const TerrainSegment *line, *wall;

  TerrainProbe below[3] = {{50, 110, 15}, {1000, 1000, 1}, {1000, 1000, 1}};
  EXPECT_FALSE(FindFloorAndWall(below, 3, &line, &wall)) << "a floor touched from below is no floor";
  EXPECT_EQ(line, nullptr);
  EXPECT_TRUE(FindCeilingAndWall(below, &line, &wall));
  EXPECT_EQ(line, &terrain_segments[0]);

  TerrainProbe on_line[3] = {{1000, 1000, 1}, {50, 100, 15}, {1000, 1000, 1}};
  EXPECT_TRUE(FindCeilingAndWall(on_line, &line, &wall)) << "exactly on the line is a ceiling";
  EXPECT_EQ(line, &terrain_segments[0]);
  EXPECT_FALSE(FindFloorAndWall(on_line, 3, &line, &wall));

  TerrainProbe above[3] = {{50, 90, 15}, {1000, 1000, 1}, {1000, 1000, 1}};
  EXPECT_FALSE(FindCeilingAndWall(above, &line, &wall));
  EXPECT_EQ(line, nullptr);

  // A wall is a wall for both queries, and the ceiling query looks at three
  // probes only.
  TerrainProbe at_wall[4] = {{1000, 1000, 1}, {1000, 1000, 1}, {1000, 1000, 1}, {295, 500, 10}};
  EXPECT_FALSE(FindCeilingAndWall(at_wall, &line, &wall));
  EXPECT_TRUE(FindFloorAndWall(at_wall, 4, &line, &wall));
  EXPECT_EQ(wall, &terrain_segments[1]);
  at_wall[2] = at_wall[3];
  EXPECT_TRUE(FindCeilingAndWall(at_wall, &line, &wall));
  EXPECT_EQ(wall, &terrain_segments[1]);
  EXPECT_EQ(line, nullptr);
}

// Where the true distance equals the radius, the answer is whatever single
// precision rounds it to (double precision answers the other way in both).
TEST(TerrainQueries, BoundaryAnswersFollowSinglePrecision) {
  const TerrainSegment steep = Segment(0, 0, 3, 4);  // distance from (2, 1): 1
  TerrainProbe rounds_inside = {2, 1, 1};
  EXPECT_TRUE(ProbeTouchesSegment(&steep, &rounds_inside));
  const TerrainSegment steeper = Segment(0, 0, 5, 12);  // distance from (3, 2): 2
  TerrainProbe rounds_onto = {3, 2, 2};
  EXPECT_FALSE(ProbeTouchesSegment(&steeper, &rounds_onto));
}

// ---- the map reader ---------------------------------------------------------------

class MapReader : public ::testing::Test {
 protected:
  void SetUp() override {
    KitHostConfig config;
    config.headless = 1;
    config.data_root = FIXTURE_DIR "/stage/maps";
    KitConfigure(config);
    RecReset();
  }
  void TearDown() override {
    if (!row_root.empty()) std::filesystem::remove_all(row_root);
  }
  // Loads dat/mapdat/<name> of the fixture root; false when it cannot be opened.
  bool Load(const char* name) {
    std::string path = std::string("dat/mapdat/") + name;
    int file = OpenFile(path.c_str(), 0);
    if (!file) return false;
    EXPECT_EQ(LoadTerrainSegments(file), 0);
    return true;
  }
  static void ExpectSegment(int i, float x1, float y1, float x2, float y2) {
    const TerrainSegment& s = terrain_segments[i];
    EXPECT_EQ(s.x1, x1) << "segment " << i;
    EXPECT_EQ(s.y1, y1) << "segment " << i;
    EXPECT_EQ(s.x2, x2) << "segment " << i;
    EXPECT_EQ(s.y2, y2) << "segment " << i;
    EXPECT_EQ(s.angle, atan2f(y2 - y1, x2 - x1)) << "segment " << i;
  }

  // Loads a map of `lines` floor pieces 10 px long side by side, written into
  // a data root of its own: the table's size is the code's, so the map is made
  // to measure.
  std::string row_root;
  bool LoadRow(int lines) {
    char tmpl[] = "/tmp/grelvane_map_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return false;
    row_root = tmpl;
    std::filesystem::create_directories(row_root + "/dat/mapdat");
    std::ofstream out(row_root + "/dat/mapdat/row.txt");
    for (int i = 0; i < lines; i++) out << i * 10 << ", 1000, " << i * 10 + 10 << ", 1000\n";
    out.close();
    KitHostConfig config;
    config.headless = 1;
    config.data_root = row_root.c_str();
    KitConfigure(config);
    RecReset();
    return Load("row.txt");
  }
};

// mixed.txt:
//   10,20,30,40            no blanks after the commas
//   10, 20, 30, 40         blanks
//   1, 2, 3, 4
//   5, 6, 7                the fourth number carries over
//   (empty)                repeats the previous segment
//   -100,<tab>-5,  900,1215 trailing text   negative, tab, text after the numbers
//   garbage                nothing parses: repeats again
TEST_F(MapReader, EveryLineMakesOneSegmentAndNumbersCarryOver) {
  ASSERT_TRUE(Load("mixed.txt"));
  ASSERT_EQ(terrain_segment_count, 7);
  ExpectSegment(0, 10, 20, 30, 40);
  ExpectSegment(1, 10, 20, 30, 40);
  ExpectSegment(2, 1, 2, 3, 4);
  ExpectSegment(3, 5, 6, 7, 4);
  ExpectSegment(4, 5, 6, 7, 4);
  ExpectSegment(5, -100, -5, 900, 1215);
  ExpectSegment(6, -100, -5, 900, 1215);
  EXPECT_TRUE(RecDebugLog().empty());
}

TEST_F(MapReader, EmptyFileGivesNoSegmentsAndNumbersStartAtZero) {
  SetTable({Segment(1, 2, 3, 4)});
  ASSERT_TRUE(Load("empty.txt"));
  EXPECT_EQ(terrain_segment_count, 0);

  ASSERT_TRUE(Load("starts_blank.txt"));  // an empty line, then "7, 8"
  ASSERT_EQ(terrain_segment_count, 2);
  ExpectSegment(0, 0, 0, 0, 0);
  ExpectSegment(1, 7, 8, 0, 0);
}

TEST_F(MapReader, ExactlyFullTableIsReadWithoutComplaint) {
  const int last = TERRAIN_SEGMENT_MAX - 1;
  ASSERT_TRUE(LoadRow(TERRAIN_SEGMENT_MAX));
  ASSERT_EQ(terrain_segment_count, TERRAIN_SEGMENT_MAX);
  ExpectSegment(0, 0, 1000, 10, 1000);
  ExpectSegment(last, last * 10, 1000, last * 10 + 10, 1000);
  EXPECT_TRUE(RecDebugLog().empty());
}

TEST_F(MapReader, LinesPastTheTableAreReportedNotStored) {
  const int last = TERRAIN_SEGMENT_MAX - 1;
  ASSERT_TRUE(LoadRow(TERRAIN_SEGMENT_MAX + 3));
  ASSERT_EQ(terrain_segment_count, TERRAIN_SEGMENT_MAX);
  ExpectSegment(last, last * 10, 1000, last * 10 + 10, 1000);
  ASSERT_EQ(RecDebugLog().size(), 1u);
  EXPECT_NE(RecDebugLog()[0].find(std::to_string(TERRAIN_SEGMENT_MAX)), std::string::npos);
}

}  // namespace
