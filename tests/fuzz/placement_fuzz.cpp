// The enemy placement file: read and spawned by the stage start, then the
// enemies live, shoot, are hit and drawn for half a second of play on a flat
// floor. Play is slow next to reading: only inputs whose length is a
// multiple of four are played.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/main_loop.h"
#include "enemy/enemy.h"
#include "fuzz/fuzz_support.h"
#include "stage/stage_rows.h"
#include "stage/stage_start.h"
#include "terrain/terrain.h"

enum { BTN_RIGHT = 1 << 2, BTN_SHOT = 1 << 4, BTN_SPECIAL = 1 << 7, PLAY_FRAMES = 30 };

static void LayFloor() {
  terrain_segments[0] = {0, 1300, 20480, 1300, 0};
  terrain_segment_count = 1;
}

// The rows the file has became enemies, in order from the first slot; no
// slot past them was filled.
static void CheckSpawned() {
  int rows = 0;
  while (rows < ENEMY_SLOTS && enemies[rows].active) rows++;
  for (int i = 0; i < ENEMY_SLOTS; i++) {
    const Enemy& e = enemies[i];
    const EnemyPlacement& p = enemy_placements[i];
    if (i >= rows) {
      FUZZ_CHECK(e.active == 0);
      continue;
    }
    FUZZ_CHECK(e.active == 1);
    FUZZ_CHECK(e.behaviour == p.behaviour && e.image_kind == p.image_kind && e.hp == p.hp);
    FUZZ_CHECK(p.ignores_terrain == 0 || p.ignores_terrain == 1);
    FUZZ_CHECK(memcmp(&e.x, &p.x, sizeof e.x) == 0);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetGameForFuzz();
  WriteFuzzFile("dat/csv/stage0.csv", data, size);
  LayFloor();
  StartPlay(stage_rows[0], stage_rows[0].start);
  CheckSpawned();
  if (size % 4 != 0) return 0;
  for (int frame = 0; frame < PLAY_FRAMES; frame++) {
    unsigned held = BTN_RIGHT | (frame % 4 < 2 ? BTN_SHOT : 0) | (frame == 10 ? BTN_SPECIAL : 0);
    HoldButtons(held);
    RunStateHandler();
  }
  return 0;
}
