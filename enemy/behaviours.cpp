// The twelve ways an ordinary enemy moves. Each is clocked by the enemy's own
// age, whatever the player does (except where it faces or charges the player),
// and sets the velocity, mirror flag and animation frame for this frame.

#include "core/geometry.h"
#include "core/maths.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "player/player.h"

// Every angle here comes from this value of pi.

static void FacePlayer(Enemy* e) { e->mirrored = player.x - e->x > 0 ? 1 : 0; }

// Bobs on the spot, travels right in a dip, bobs, travels back.
static void BobbingPatrol(int slot) {
  Enemy& e = enemies[slot];
  int a = e.age, p = a % 720;
  if (p < 240) {
    e.vx = 0;
    e.mirrored = 0;
    e.vy = (float)(2 * Cos((p % 60) * kPi / 30));
  } else if (p < 360) {
    e.vx = 4;
    e.mirrored = 0;
    e.vy = (float)(4 * Cos((p % 120) * kPi / 120));
  } else if (p < 600) {
    e.vx = 0;
    e.mirrored = 1;
    e.vy = (float)(2 * Cos((p % 60) * kPi / 30));
  } else {
    e.vx = -4;
    e.mirrored = 1;
    e.vy = (float)(4 * Cos((p % 120) * kPi / 120));
  }
  e.frame = (a % 20) / 5;
}

// Waits facing the player, fires, then hops towards where it faces.
static void HoppingShooter(int slot) {
  Enemy& e = enemies[slot];
  int p = e.age % 300;
  if (p < 100) {
    FacePlayer(&e);
    e.frame = 0;
    e.vx = 0;
    e.vy = 0;
  } else if (p < 120) {
    if (p == 100) OpenEnemyShotGroup(slot);
    e.frame = 1;
  } else if (p == 120) {
    e.frame = 2;
    e.vx = e.mirrored ? 3.0f : -3.0f;
    e.vy = -6;
  } else if (p < 180) {
    e.vy += 0.2f;
  } else if (p == 180) {
    e.frame = 0;
    e.vx = 0;
  } else if (p % 30 == 0) {
    FacePlayer(&e);
  }
}

// Creeps left, three leaps left, creeps right, one long leap right.
static void WalkAndLeap(int slot) {
  Enemy& e = enemies[slot];
  int a = e.age, p = a % 720, q = p % 60, w = (a % 40) / 10;
  if (p < 180) {
    e.vx = -0.5f;
    e.mirrored = 0;
    e.frame = w;
  } else if (p < 360) {
    e.vx = (float)(3 * Cos(q * kPi / 60 + kPi) - 3);
    e.frame = 4;
    if (q == 0) {
      e.frame = 0;
      e.vy = -5;
    }
  } else if (p < 480) {
    e.mirrored = 1;
    e.vx = 0.5f;
    e.frame = w;
  } else if (p < 540) {
    e.vx = 0;
    e.frame = 0;
  } else if (p < 600) {
    e.vx = (float)(4 * Cos(q * kPi / 60) + 4);
    e.frame = 4;
    if (p == 540) e.vy = -5;
  } else {
    e.vx = 0.5f;
    e.frame = w;
  }
  e.vy += 0.17f;
}

static void WaveFlyer(int slot) {
  Enemy& e = enemies[slot];
  e.vx = -1;
  e.mirrored = 0;
  e.vy = (float)(2 * Cos((e.age % 120) * kPi / 60));
  e.frame = (e.age % 20) / 5;
}

// Appears somewhere near its spawn point, fades in, fires, fades out.
static void Phantom(int slot) {
  Enemy& e = enemies[slot];
  e.fade_enabled = 1;
  int p = e.age % 540;
  if (p == 0) {
    int r1 = RandomInt(10000);
    e.x = e.home_x + r1 * 400 / 10000 - 200;
    e.alpha = 0;
    int r2 = RandomInt(10000);
    e.y = e.home_y + r2 * 200 / 10000 - 100;
    e.alpha += 3;
  } else if (p < 180) {
    e.alpha += 3;
  } else if (p == 180) {
    e.alpha = 255;
  } else if (p == 240) {
    OpenEnemyShotGroup(slot);
  } else if (p >= 360) {
    e.alpha -= 3;
  }
}

static void BobbingTurret(int slot) {
  Enemy& e = enemies[slot];
  int p = e.age % 120;
  if (p == 60) OpenEnemyShotGroup(slot);
  e.vy = (float)(4 * Sin(p * kPi / 60));
  e.frame = (e.age % 40) / 10;
}

static void SlowStalker(int slot) {
  Enemy& e = enemies[slot];
  FacePlayer(&e);
  e.vx = e.mirrored ? 0.2f : -0.2f;
  if (e.age % 120 == 0) OpenEnemyShotGroup(slot);
  e.frame = (e.age % 80) / 20;
}

static void LoopingFlyer(int slot) {
  Enemy& e = enemies[slot];
  e.vx = (float)(2 * Cos((e.age % 120) * kPi / 60));
  e.vy = (float)(3 * Cos((e.age % 240) * kPi / 120));
  e.frame = (e.age % 40) / 10;
}

// Runs a fixed 600-frame course of speeds.
static void ScriptedRunner(int slot) {
  struct Leg { int until; float vx; };
  static const Leg kCourse[] = {
      // until  vx
      {60, -3}, {90, 0}, {120, 3}, {150, 0}, {240, -3}, {270, 0}, {300, 5},
      {330, 2}, {360, 0}, {420, 4}, {450, -8}, {480, 0}, {540, 2}, {600, 3},
  };
  Enemy& e = enemies[slot];
  int p = e.age % 600;
  for (const Leg& leg : kCourse) {
    if (p < leg.until) {
      e.vx = leg.vx;
      break;
    }
  }
  e.frame = (e.age % 40) / 10;
}

static void ErraticFlyer(int slot) {
  Enemy& e = enemies[slot];
  int a = e.age, p = a % 540, k = a % 20;
  double wave = Sin(k * kPi / 10);
  if (p < 120) {
    e.vx = 1;
  } else if (p < 240) {
    e.vx = (float)(wave - 1);
    e.vy = (float)(wave - 1.7);
  } else if (p < 360) {
    e.vx = 0;
    e.vy = (float)(1 - 2 * Cos(k * kPi / 20));
  } else if (p < 480) {
    e.vx += 0.01f;
    e.vy = (float)(0.5 - Sin((a & 10) * kPi / 5));
  } else {
    e.vx = (float)(wave - 1);
    e.vy = (float)(0.5 * wave + 0.5);
  }
  e.frame = (a % 40) / 10;
}

// Within 200 pixels of the player (200 included) it flies straight at them.
static bool ChargePlayer(Enemy* e) {
  float dx = player.x - e->x, dy = player.y - e->y;
  if (dx * dx + dy * dy > 40000) return false;
  float theta = Atan2(dy, dx);
  e->vx = 2 * Cos(theta);
  e->vy = 2 * Sin(theta);
  return true;
}

static void HorizontalHoverer(int slot) {
  Enemy& e = enemies[slot];
  if (!ChargePlayer(&e)) {
    e.vx = (float)(3 * Cos((e.age % 120) * kPi / 60));
    e.vy = 0;
  }
  e.frame = (e.age % 40) / 10;
}

static void VerticalHoverer(int slot) {
  Enemy& e = enemies[slot];
  if (!ChargePlayer(&e)) {
    e.vx = 0;
    e.vy = (float)(3 * Cos((e.age % 120) * kPi / 60));
  }
  e.frame = (e.age % 40) / 10;
}

const EnemyBehaviour behaviour_table[ENEMY_BEHAVIOURS] = {
    BobbingPatrol,   // 0
    HoppingShooter,  // 1
    WalkAndLeap,     // 2
    WaveFlyer,       // 3
    Phantom,         // 4
    BobbingTurret,   // 5
    SlowStalker,     // 6
    LoopingFlyer,    // 7
    ScriptedRunner,  // 8
    ErraticFlyer,    // 9
    HorizontalHoverer,  // 10
    VerticalHoverer,    // 11
};
