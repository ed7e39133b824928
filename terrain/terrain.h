// The stage's solid surfaces as line segments, and the questions movers ask
// of them.
#pragma once

struct TerrainSegment {
  float x1, y1, x2, y2;
  float angle;  // atan2(y2 - y1, x2 - x1)
};

// The map tool refuses a stage with more segments (tools/game_facts.py reads it).
enum { TERRAIN_SEGMENT_MAX = 512 };
extern TerrainSegment terrain_segments[TERRAIN_SEGMENT_MAX];
extern int terrain_segment_count;

struct TerrainProbe {
  float x, y, radius;
};

// A segment steeper than this, in degrees from the horizontal, is a wall (and
// so is one written right to left); the map tool sorts its edges by it too
// (tools/game_facts.py reads it).
enum { TERRAIN_WALL_DEGREES = 70 };

int LoadTerrainSegments(int file);
bool SegmentIsWall(const TerrainSegment* segment);
bool ProbeTouchesSegment(const TerrainSegment* segment, const TerrainProbe* probe);
bool PointOnPositiveSide(const TerrainSegment* segment, float px, float py);
void SegmentLineCrossing(const TerrainSegment* segment, float px, float py,
                         float* cross_x, float* cross_y);
bool FindFloorAndWall(const TerrainProbe* probes, int n,
                      const TerrainSegment** floor, const TerrainSegment** wall);
bool FindCeilingAndWall(const TerrainProbe* probes,
                        const TerrainSegment** ceiling, const TerrainSegment** wall);
