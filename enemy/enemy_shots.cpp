/*
 * Enemy shots live in ten groups, each claimed for one enemy by OpenEnemyShotGroup, which copies
 * that enemy's shot pattern and slot. Each frame, UpdateEnemyShots runs the group's pattern, moves
 * its shots and then ages the group, so a pattern can tell its first frame by an age of 0. A group
 * closes when its owner is no longer active or when no shot is left in flight. Drawing and the
 * trace read the same arrays, showing only active shots of active groups.
 */
#include "enemy/enemy_shots.h"

#include <cstring>

#include "core/maths.h"
#include "core/trace_writer.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "player/player.h"

EnemyShotGroup enemy_shot_groups[ENEMY_SHOT_GROUPS];

// A shot this far outside the screen is gone.
static const float kShotMargin = 100.0f;

// Only the aimed shot exists; the other rows are free for new patterns and
// fire nothing until one is written.
const EnemyShotPattern pattern_table[ENEMY_SHOT_PATTERNS] = {
    FireAimedShot,
};

void OpenEnemyShotGroup(int enemy_slot) {
  for (int g = 0; g < ENEMY_SHOT_GROUPS; g++) {
    EnemyShotGroup& group = enemy_shot_groups[g];
    if (group.active) continue;
    // Clearing the whole group resets all 1000 shots from its last use, so FreeShot starts with
    // every shot free.
    memset(&group, 0, sizeof group);
    group.active = 1;
    group.pattern = enemies[enemy_slot].shot_pattern;
    group.owner = enemy_slot;
    group.age = 0;
    return;
  }
  // every group is busy: this shot is lost
}

// The angle uses the Atan2(dy, dx) convention, matching MoveGroupShots, which steps x by Cos and y
// by Sin.
float AimAtPlayer(int group) {
  const Enemy& owner = enemies[enemy_shot_groups[group].owner];
  return Atan2(player.y - owner.y, player.x - owner.x);
}

static EnemyShot* FreeShot(EnemyShotGroup* group) {
  for (EnemyShot& shot : group->shots)
    if (!shot.active) return &shot;
  return nullptr;
}

// One shot, on the group's first frame, towards where the player is then.
void FireAimedShot(int g) {
  EnemyShotGroup& group = enemy_shot_groups[g];
  // Age only grows after the pattern has run, so this passes only on the group's first update.
  if (group.age != 0) return;
  EnemyShot* shot = FreeShot(&group);
  if (!shot) return;
  const Enemy& owner = enemies[group.owner];
  shot->active = 1;
  shot->x = owner.x;
  shot->y = owner.y;
  shot->angle = AimAtPlayer(g);
  shot->damage = 2;
  shot->speed = 10.0f;
  shot->size = 1.0f;
}

static bool OutsideScreenArea(const EnemyShot& shot) {
  // Positions are turned into screen coordinates by subtracting the scroll; a shot at screen x
  // -100.5 is past the margin and is dropped.
  float sx = shot.x - player.scroll_x, sy = shot.y - player.scroll_y;
  return sx < -kShotMargin || sx > SCREEN_W + kShotMargin || sy < -kShotMargin ||
         sy > SCREEN_H + kShotMargin;
}

// A group ends with its owner, or once none of its shots is left in flight.
static void MoveGroupShots(EnemyShotGroup* group) {
  // Read before the shots move, so a dead owner closes the group at once.
  bool owner_alive = enemies[group->owner].active != 0;
  if (!owner_alive) group->active = 0;
  bool any_in_flight = false;
  for (EnemyShot& shot : group->shots) {
    if (!shot.active) continue;
    shot.x += Cos(shot.angle) * shot.speed;
    shot.y += Sin(shot.angle) * shot.speed;
    if (OutsideScreenArea(shot)) shot.active = 0;
    else any_in_flight = true;
  }
  // A pattern that fires nothing, such as an empty table row, leaves no shot in flight, so its
  // group closes at the end of its first update.
  if (!any_in_flight && owner_alive) group->active = 0;
}

static void RunGroupPattern(int g) {
  int pattern = enemy_shot_groups[g].pattern;
  // Unwritten rows are null and are skipped like out-of-range pattern numbers.
  if (pattern < 0 || pattern >= ENEMY_SHOT_PATTERNS || !pattern_table[pattern]) return;
  pattern_table[pattern](g);
}

void DrawEnemyShots() {
  // Smooth scaling is on only while bullets draw and is switched off again for later drawing.
  SetSmoothScaling(1);
  for (const EnemyShotGroup& group : enemy_shot_groups) {
    if (!group.active) continue;
    for (const EnemyShot& shot : group.shots) {
      if (!shot.active) continue;
      DrawImageRotated(shot.x - player.scroll_x, shot.y - player.scroll_y, shot.size,
                       shot.angle, enemy_bullet_image, 1, 0);
    }
  }
  SetSmoothScaling(0);
}

void UpdateEnemyShots() {
  for (int g = 0; g < ENEMY_SHOT_GROUPS; g++) {
    EnemyShotGroup& group = enemy_shot_groups[g];
    if (!group.active) continue;
    // The pattern fires before the move, so a newly fired shot already takes one step in the frame
    // it is made.
    RunGroupPattern(g);
    MoveGroupShots(&group);
    group.age += 1;
  }
}

void WriteEnemyShotTrace(TraceWriter* w) {
  TraceBeginArray(w, "enemy_shots");
  for (int g = 0; g < ENEMY_SHOT_GROUPS; g++) {
    const EnemyShotGroup& group = enemy_shot_groups[g];
    if (!group.active) continue;
    for (int s = 0; s < ENEMY_SHOTS_PER_GROUP; s++) {
      const EnemyShot& shot = group.shots[s];
      if (!shot.active) continue;
      TraceBeginObject(w, nullptr);
      TraceInt(w, "group", g);
      TraceInt(w, "slot", s);
      TraceFloat(w, "x", shot.x);
      TraceFloat(w, "y", shot.y);
      TraceEndObject(w);
    }
  }
  TraceEndArray(w);
}
