/*
 * Every terrain query here answers no: loading reads nothing and returns 0, each test returns
 * false and the crossing writes nothing, so the segment table and its count stay at zero.
 */
#include "stage/terrain.h"

TerrainSegment terrain_segments[TERRAIN_SEGMENT_MAX];
int terrain_segment_count;

int LoadTerrainSegments(int) { return 0; }
bool SegmentIsWall(const TerrainSegment*) { return false; }
bool ProbeTouchesSegment(const TerrainSegment*, const TerrainProbe*) { return false; }
bool PointOnPositiveSide(const TerrainSegment*, float, float) { return false; }
void SegmentLineCrossing(const TerrainSegment*, float, float, float*, float*) {}
bool FindFloorAndWall(const TerrainProbe*, int, const TerrainSegment**, const TerrainSegment**) { return false; }
bool FindCeilingAndWall(const TerrainProbe*, const TerrainSegment**, const TerrainSegment**) { return false; }
