// The boss bullet engine at its fullest: four patterns of 100 bullets each,
// moved, drawn (into the recording kit) and tested against the player every
// frame. Prints the time per frame.
#include <time.h>

#include <cstdio>

#include "boss/boss.h"
#include "boss/patterns.h"
#include "kit/record/kit_record.h"
#include "player/player.h"

static void FillPatterns() {
  for (int r = 0; r < BOSS_PATTERN_SLOTS; r++) {
    BossPattern* p = &boss_patterns[r];
    p->active = 1;
    p->kind = PATTERN_AIMED_SHOT;
    p->age = 1;  // past the aimed shot's only throw
    p->owner = r % BOSS_RECORDS;
    for (int k = 0; k < BOSS_BULLET_SLOTS; k++) {
      BossBullet* u = &p->bullets[k];
      u->active = 1;
      u->age = 20;
      u->x = 19900 + 4 * k;
      u->y = 900 + 40 * r;
      u->speed = 0;  // standing, so none leaves the screen
      u->size = 1.0f;
      u->damage = 8;
    }
  }
}

int main() {
  player.x = 19000;  // out of reach: every test is made, none hits
  player.y = 1100;
  player.state = PLAYER_ACTIVE_2;
  player.scroll_x = 19800;
  player.scroll_y = 800;
  const int frames = 2000;
  FillPatterns();
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (int f = 0; f < frames; f++) {
    CheckBulletsOnPlayer();
    UpdatePatterns();
    DrawBossBullets();
    if (f % 100 == 99) RecClearCalls();  // keep the recorded calls from piling up
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double us = ((end.tv_sec - start.tv_sec) * 1e6 + (end.tv_nsec - start.tv_nsec) / 1e3) / frames;
  printf("400 bullets: %.1f us per frame (move, cull, draw into the recording kit, player test)\n",
         us);
  return 0;
}
