#include "terrain/terrain.h"

#include <cmath>
#include <cstdio>

#include "core/geometry.h"
#include "core/maths.h"
#include "core/texts.h"
#include "kit/kit.h"

TerrainSegment terrain_segments[TERRAIN_SEGMENT_MAX];
int terrain_segment_count;

// ---- the map file ---------------------------------------------------------------

// One segment per line, "x1, y1, x2, y2". A number a line does not supply keeps
// the value of the line before (so an empty line repeats the last segment);
// every line read makes a segment, parsed or not.
int LoadTerrainSegments(int file) {
  char line[1023];
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  terrain_segment_count = 0;
  while (!AtEndOfFile(file)) {
    if (terrain_segment_count == TERRAIN_SEGMENT_MAX) {
      PrintDebug(GameText(TEXT_TOO_MANY_SEGMENTS), TERRAIN_SEGMENT_MAX);
      break;
    }
    line[0] = '\0';
    ReadLine(line, sizeof line, file);
    sscanf(line, "%d, %d, %d, %d", &x1, &y1, &x2, &y2);
    TerrainSegment* s = &terrain_segments[terrain_segment_count++];
    s->x1 = (float)x1;
    s->y1 = (float)y1;
    s->x2 = (float)x2;
    s->y2 = (float)y2;
    s->angle = Atan2(s->y2 - s->y1, s->x2 - s->x1);
  }
  CloseFile(file);
  return 0;
}

// ---- queries ----------------------------------------------------------------------
// All in single precision with strict comparisons: landing heights and push-outs
// of every mover depend on these exact answers.

static const float kQuarterTurn = (float)(kPi / 2);
// How far short of upright a wall may lean: 20 degrees, kPi / 9.
static const float kWallSteepness = (float)(kPi * (90 - TERRAIN_WALL_DEGREES) / 180);

// Steeper than TERRAIN_WALL_DEGREES, or written right to left.
bool SegmentIsWall(const TerrainSegment* s) {
  return kQuarterTurn - fabsf(s->angle) < kWallSteepness;
}

// Only a probe whose centre projects strictly between the end points can touch:
// the ends have no round caps.
bool ProbeTouchesSegment(const TerrainSegment* s, const TerrainProbe* probe) {
  float dx = s->x2 - s->x1, dy = s->y2 - s->y1;
  float px = probe->x - s->x1, py = probe->y - s->y1;
  float t = dx * px + dy * py;
  if (t <= 0.0f) return false;
  float length_sq = dx * dx + dy * dy;
  if (t >= length_sq) return false;
  float length = sqrtf(length_sq);
  float ux = dx / length, uy = dy / length;
  float m = ux * px + uy * py;
  float foot_x = s->x1 + m * ux, foot_y = s->y1 + m * uy;
  float ex = probe->x - foot_x, ey = probe->y - foot_y;
  return ex * ex + ey * ey < probe->radius * probe->radius;
}

static float SideValue(const TerrainSegment* s, float px, float py) {
  return (s->y2 - s->y1) * (px - s->x1) - (s->x2 - s->x1) * (py - s->y1);
}

// Above a floor line written left to right; left of a wall written upwards.
bool PointOnPositiveSide(const TerrainSegment* s, float px, float py) {
  return SideValue(s, px, py) > 0.0f;
}

// Where the segment's infinite line has height py (for walls) and its height
// at x = px (for floors).
void SegmentLineCrossing(const TerrainSegment* s, float px, float py, float* cross_x,
                         float* cross_y) {
  *cross_x = s->x2 + (s->x2 - s->x1) * (py - s->y2) / (s->y2 - s->y1);
  *cross_y = s->y2 + (s->y2 - s->y1) * (px - s->x2) / (s->x2 - s->x1);
}

// The segment loop is outside the probe loop, so the first qualifying segment
// in table order wins whichever probe touched it. A floor line counts only for
// probes on the wanted side: strictly above it for feet, on or below it for
// heads.
static bool FindLineAndWall(const TerrainProbe* probes, int n, bool floor_side_above,
                            const TerrainSegment** line_out,
                            const TerrainSegment** wall_out) {
  bool found = false;
  const TerrainSegment* line = nullptr;
  const TerrainSegment* wall = nullptr;
  for (int i = 0; i < terrain_segment_count; i++) {
    const TerrainSegment* s = &terrain_segments[i];
    for (int j = 0; j < n; j++) {
      if (!ProbeTouchesSegment(s, &probes[j])) continue;
      if (SegmentIsWall(s)) {
        found = true;
        if (!wall) wall = s;
      } else if ((SideValue(s, probes[j].x, probes[j].y) > 0.0f) == floor_side_above) {
        found = true;
        if (!line) line = s;
      }
    }
  }
  if (line_out) *line_out = line;
  if (wall_out) *wall_out = wall;
  return found;
}

bool FindFloorAndWall(const TerrainProbe* probes, int n, const TerrainSegment** floor,
                      const TerrainSegment** wall) {
  return FindLineAndWall(probes, n, true, floor, wall);
}

bool FindCeilingAndWall(const TerrainProbe* probes, const TerrainSegment** ceiling,
                        const TerrainSegment** wall) {
  return FindLineAndWall(probes, 3, false, ceiling, wall);
}
