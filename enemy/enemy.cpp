#include "enemy/enemy.h"

#include <cstdio>
#include <cstdlib>

#include "core/maths.h"
#include "core/phase.h"
#include "core/texts.h"
#include "core/trace_writer.h"
#include "kit/kit.h"
#include "player/player.h"
#include "terrain/terrain.h"

Enemy enemies[ENEMY_SLOTS];
EnemyPlacement enemy_placements[ENEMY_PLACEMENT_ROWS];
int enemy_images[ENEMY_IMAGE_SETS][ENEMY_IMAGE_FRAMES];
int enemy_bullet_image;

// ---- the placement file ---------------------------------------------------------
// Two header lines, then nine fields per enemy. Commas and line feeds are the
// same separator: rows are only counted, nine fields at a time. A '/' drops
// the field read so far and the rest of its line; the same column is then read
// again from the next line.

enum { PLACEMENT_COLUMNS = 9, FIELD_MAX = 63 };

// Rows of the table the last reading reached: the enemies the file has.
static int placement_rows;

static void StoreField(EnemyPlacement* row, int column, const char* field) {
  switch (column) {
    case 0: row->behaviour = atoi(field); break;
    case 1: row->image_kind = atoi(field); break;
    case 2: row->x = (float)atof(field); break;
    case 3: row->y = (float)atof(field); break;
    case 4: row->radius = (float)atof(field); break;
    case 5: row->hp = atoi(field); break;
    case 6: row->ignores_terrain = atoi(field) != 0 ? 1 : 0; break;
    case 7: row->spare = atoi(field); break;
    case 8: row->shot_pattern = atoi(field); break;
  }
}

// false at the end of the file.
static bool SkipPastLineFeed(int file) {
  for (;;) {
    int c = ReadByte(file);
    if (c == -1) return false;
    if (c == '\n') return true;
  }
}

static void ReadPlacementFields(int file) {
  char field[FIELD_MAX + 1];
  int length = 0, row = 0, column = 0;
  for (;;) {
    int c = ReadByte(file);
    if (c == -1) return;  // the field being read is dropped
    if (c == '/') {
      length = 0;
      if (!SkipPastLineFeed(file)) return;
    } else if (c == ',' || c == '\n') {
      if (row == ENEMY_PLACEMENT_ROWS) {
        PrintDebug(GameText(TEXT_TOO_MANY_ENEMIES), ENEMY_PLACEMENT_ROWS);
        return;
      }
      field[length] = '\0';
      StoreField(&enemy_placements[row], column, field);
      placement_rows = row + 1;
      length = 0;
      if (++column == PLACEMENT_COLUMNS) {
        column = 0;
        row++;
      }
    } else if (length == FIELD_MAX) {
      PrintDebug(GameText(TEXT_PLACEMENT_VALUE_LONG), FIELD_MAX);
      return;
    } else {
      field[length++] = (char)c;
    }
  }
}

void ReadEnemyPlacements() {
  placement_rows = 0;
  char path[32];
  snprintf(path, sizeof path, "dat/csv/stage%d.csv", stage_index);
  int file = OpenFile(path, 0);
  if (file == 0) {
    PrintDebug("read error\n");
    return;
  }
  if (SkipPastLineFeed(file) && SkipPastLineFeed(file)) ReadPlacementFields(file);
  CloseFile(file);
}

// ---- spawning -----------------------------------------------------------------------

int FindFreeEnemySlot() {
  for (int i = 0; i < ENEMY_SLOTS; i++)
    if (!enemies[i].active) return i;
  return -1;
}

// Every row the file has becomes an enemy, its centre radius + 10 above the
// row's base line. The zero rows past the end of the file spawn nothing: as
// enemies they would stand in the world's top-left corner all stage long.
void SpawnEnemiesFromPlacements() {
  for (int i = 0; i < placement_rows; i++) {
    int slot = FindFreeEnemySlot();
    if (slot == -1) continue;
    const EnemyPlacement& p = enemy_placements[i];
    Enemy& e = enemies[slot];
    e.active = 1;
    e.x = e.home_x = p.x;
    e.y = e.home_y = p.y - p.radius - 10;
    e.radius = p.radius;
    e.ignores_terrain = p.ignores_terrain;
    e.hp = p.hp;
    e.image_kind = p.image_kind;
    e.behaviour = p.behaviour;
    e.spare = p.spare;
    e.shot_pattern = p.shot_pattern;
    e.mirrored = 1;
    e.vx = e.vy = e.speed = 0;
    e.age = 0;
  }
}

// ---- the world step ---------------------------------------------------------------
// Enemies hold against floors and walls with one probe round the body. The
// floor catches only a falling enemy, so one standing still is never snapped.

static const float kProbeRadius = 48, kFloorGap = 45, kWallGap = 48;

static void HoldAgainstTerrain(Enemy* e) {
  TerrainProbe probe = {e->x, e->y, kProbeRadius};
  const TerrainSegment* floor = nullptr;
  const TerrainSegment* wall = nullptr;
  if (!FindFloorAndWall(&probe, 1, &floor, &wall)) return;
  float cross_x, cross_y;
  if (floor && e->vy > 0) {
    SegmentLineCrossing(floor, probe.x, probe.y, &cross_x, &cross_y);
    e->vy = 0;
    e->y = cross_y - kFloorGap;
  }
  if (wall) {
    SegmentLineCrossing(wall, probe.x, probe.y, &cross_x, &cross_y);
    e->x = PointOnPositiveSide(wall, probe.x, probe.y) ? cross_x - kWallGap
                                                       : cross_x + kWallGap;
  }
}

static void MoveEnemy(Enemy* e) {
  e->x = e->x + Sin(e->heading) * e->speed + e->vx;
  e->y = e->y + Cos(e->heading) * e->speed + e->vy;
}

// An enemy with a behaviour number outside the table is left as it stands.
void UpdateEnemies() {
  for (int i = 0; i < ENEMY_SLOTS; i++) {
    Enemy& e = enemies[i];
    if (!e.active || e.behaviour < 0 || e.behaviour >= ENEMY_BEHAVIOURS) continue;
    behaviour_table[e.behaviour](i);
    if (!e.ignores_terrain) HoldAgainstTerrain(&e);
    MoveEnemy(&e);
    e.age += 1;
  }
}

void UpdateEnemyWorld() {
  UpdateEnemies();
  EnemyBodyHits();
  PlayerShotHits();
  EnemyShotHits();
  BurstParticleHits();
  RemoveDeadEnemies();
}

// A picture outside the loaded sheets draws nothing.
static int EnemyImage(const Enemy& e) {
  if (e.image_kind < 0 || e.image_kind >= ENEMY_IMAGE_SETS || e.frame < 0 ||
      e.frame >= ENEMY_IMAGE_FRAMES)
    return -1;
  return enemy_images[e.image_kind][e.frame];
}

// Enemies do not shake with the screen.
void DrawEnemies() {
  for (const Enemy& e : enemies) {
    if (!e.active) continue;
    if (e.fade_enabled == 1) SetBlendMode(BLEND_ALPHA, e.alpha);
    DrawImageRotated(e.x - player.scroll_x, e.y - player.scroll_y, 1.0, 0.0, EnemyImage(e), 1,
                     e.mirrored);
    if (e.fade_enabled == 1) SetBlendMode(BLEND_NONE, 0);
  }
}

void WriteEnemyTrace(TraceWriter* w) {
  TraceBeginArray(w, "enemies");
  for (int i = 0; i < ENEMY_SLOTS; i++) {
    const Enemy& e = enemies[i];
    if (!e.active) continue;
    TraceBeginObject(w, nullptr);
    TraceInt(w, "slot", i);
    TraceFloat(w, "x", e.x);
    TraceFloat(w, "y", e.y);
    TraceFloat(w, "vx", e.vx);
    TraceFloat(w, "vy", e.vy);
    TraceInt(w, "hp", e.hp);
    TraceInt(w, "behaviour", e.behaviour);
    TraceInt(w, "age", e.age);
    TraceInt(w, "frame", e.frame);
    TraceInt(w, "mirrored", e.mirrored);
    TraceInt(w, "alpha", e.alpha);
    TraceInt(w, "fade_enabled", e.fade_enabled);
    TraceEndObject(w);
  }
  TraceEndArray(w);
}
