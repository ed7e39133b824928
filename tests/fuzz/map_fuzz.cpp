// The stage map file: read into the segment table, asked the terrain
// questions, then walked on by the player for a few seconds of play.
#include <cstddef>
#include <cstdint>

#include "app/main_loop.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit.h"
#include "player/player.h"
#include "terrain/terrain.h"

enum { BTN_RIGHT = 1 << 2, BTN_SHOT = 1 << 4, BTN_JUMP = 1 << 6, PLAY_FRAMES = 60 };

static const char kMapPath[] = "dat/mapdat/stage1map.txt";

static bool InTable(const TerrainSegment* s) {
  return s == nullptr || (s >= terrain_segments && s < terrain_segments + terrain_segment_count);
}

// Probes of a few sizes on and around the segment's middle, as the movers
// place them.
static void AskAround(const TerrainSegment& s) {
  float mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
  static const float kRadii[] = {1, 20, 48};
  for (float r : kRadii) {
    TerrainProbe probes[3] = {{mx, my - r / 2, r}, {mx - r, my, r}, {mx + r, my + r / 2, r}};
    const TerrainSegment* line = nullptr;
    const TerrainSegment* wall = nullptr;
    FindFloorAndWall(probes, 3, &line, &wall);
    FUZZ_CHECK(InTable(line) && InTable(wall));
    FindCeilingAndWall(probes, &line, &wall);
    FUZZ_CHECK(InTable(line) && InTable(wall));
    float cx, cy;
    if (line) SegmentLineCrossing(line, mx, my, &cx, &cy);
    if (wall) PointOnPositiveSide(wall, mx, my);
  }
}

// Where the player can be: the stage (20480 x 1440) and a screen around it.
// A segment far outside is still asked about, but nobody can walk there.
static bool WithinReach(float x, float y) { return x > -640 && x < 21120 && y > -1920 && y < 1920; }

// The player dropped above one of the file's segments (when it lies where a
// player can go), running right, jumping and shooting; dying restarts play
// as the game would. Play is slow next to reading, so only one input in
// eight (chosen by its first byte) is played.
static void Play(const uint8_t* data, size_t size) {
  if (terrain_segment_count > 0) {
    const TerrainSegment& s = terrain_segments[data[0] % terrain_segment_count];
    float x = (s.x1 + s.x2) / 2, y = (s.y1 + s.y2) / 2 - 100;
    if (WithinReach(x, y)) player.x = x, player.y = y;
  }
  player.hp = 128;
  player.scroll_x = player.x - 200;
  player.scroll_y = player.y - 300;
  for (int frame = 0; frame < PLAY_FRAMES; frame++) {
    unsigned held = BTN_RIGHT | (frame % 16 < 8 ? BTN_JUMP : 0) | (frame % 3 ? BTN_SHOT : 0);
    HoldButtons(held);
    RunStateHandler();
  }
  (void)size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetGameForFuzz();
  WriteFuzzFile(kMapPath, data, size);
  int file = OpenFile(kMapPath, 0);
  FUZZ_CHECK(file != 0);
  LoadTerrainSegments(file);
  FUZZ_CHECK(terrain_segment_count >= 0 && terrain_segment_count <= TERRAIN_SEGMENT_MAX);
  FUZZ_CHECK((size_t)terrain_segment_count <= size);
  FUZZ_CHECK(size == 0 || terrain_segment_count > 0);
  FUZZ_CHECK(ReadByte(file) == -1);  // closed by the reader
  for (int i = 0; i < terrain_segment_count && i < 64; i++) AskAround(terrain_segments[i]);
  if (size > 0 && data[0] % 8 == 0) Play(data, size);
  return 0;
}
