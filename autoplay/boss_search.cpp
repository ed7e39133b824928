// Fighting a boss: from the present world, every tactic is played for a
// while in the real fight; the one that takes the most hit points for the
// least damage is kept. Tactics are ways of moving a player keeps up by eye:
// run onto the boss and set off a special attack, keep a distance and shoot,
// charge a shot, jump over, back off. When every tactic loses a life, the
// fight goes back one decision and tries the next best there.
#include <cmath>

#include "app/main_loop.h"
#include "autoplay/autoplay.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "effect/effect.h"
#include "player/player.h"

enum TacticKind { RUSH_SPECIAL, FOLLOW, KEEP_DISTANCE, CHARGE, JUMP_OVER, BACK_OFF };

struct Tactic {
  const char* name;
  TacticKind kind;
  float offset;  // where to stand beside the boss: negative = on its left
  int frames;
};

// name                 kind           offset frames
static const Tactic kTactics[] = {
    {"special on the boss", RUSH_SPECIAL, 0, 200},
    {"stay on the boss", FOLLOW, 0, 40},
    {"shoot from the left", KEEP_DISTANCE, -220, 40},
    {"shoot from the right", KEEP_DISTANCE, 220, 40},
    {"charge from the left", CHARGE, -250, 130},
    {"charge from the right", CHARGE, 250, 130},
    {"jump over", JUMP_OVER, 0, 50},
    {"back off left", BACK_OFF, -1, 30},
    {"back off right", BACK_OFF, 1, 30},
};
enum { TACTICS = sizeof kTactics / sizeof kTactics[0] };

static const int kHpWeight = 6;          // a life point lost against a boss hit point taken
static const int kSpecialCost = 40;
static const float kDeadZone = 6;

// ---- steering ---------------------------------------------------------------------------

static const BossRecord* Target() {
  const BossRecord* best = nullptr;
  for (const BossRecord& b : bosses)
    if (b.state != BOSS_ABSENT_0 && (!best || std::fabs(b.x - player.x) < std::fabs(best->x - player.x)))
      best = &b;
  return best;
}

static uint16_t Toward(float x, float dead_zone) {
  if (x - player.x > dead_zone) return K_RIGHT;
  if (player.x - x > dead_zone) return K_LEFT;
  return 0;
}

// Up after a boss above: a jump from the floor, the air jump at the top.
static uint16_t ClimbTo(float y) {
  if (player.y - y < 70) return 0;
  if (PlayerStandsOnFloor()) return LastKeys() & K_JUMP ? 0 : K_JUMP;
  if (player.vy < 0) return K_JUMP;
  return player.jump_count < 2 && !(LastKeys() & K_JUMP) ? K_JUMP : 0;
}

// Facing the boss once in place: a one-frame press towards it turns round.
static uint16_t Face(const BossRecord& b) {
  bool right = b.x > player.x;
  if (right == (player.facing_right != 0)) return 0;
  return right ? K_RIGHT : K_LEFT;
}

// The keys of one frame of the tactic, `t` frames in.
static uint16_t TacticKeys(const Tactic& tactic, int t) {
  const BossRecord* b = Target();
  if (!b) return 0;
  switch (tactic.kind) {
    case RUSH_SPECIAL: {
      bool close = std::fabs(b->x - player.x) < 40 && std::fabs(b->y - player.y) < 60;
      if (special_active == 0 && player.special_stock > 0 && (close || t == 90) &&
          !(LastKeys() & K_SPECIAL))
        return K_SPECIAL;
      return (uint16_t)(Toward(b->x, kDeadZone) | ClimbTo(b->y));
    }
    case FOLLOW:
      return (uint16_t)(Toward(b->x, kDeadZone) | ClimbTo(b->y));
    case KEEP_DISTANCE: {
      uint16_t move = Toward(b->x + tactic.offset, 30);
      return ShotPolicy(move ? move : Face(*b));
    }
    case CHARGE: {
      uint16_t move = Toward(b->x + tactic.offset, 30);
      uint16_t keys = move ? move : Face(*b);
      bool aligned = std::fabs(b->y - player.y) < 60;
      bool ready = player.charge > 100;
      if (ready && aligned && !move) return keys;  // release: the charge shot leaves
      return (uint16_t)(keys | K_SHOT);
    }
    case JUMP_OVER: {
      uint16_t keys = b->x > player.x ? K_RIGHT : K_LEFT;
      if (t < 23 || (t > 25 && t < 48)) keys |= K_JUMP;
      return keys;
    }
    case BACK_OFF:
      return ShotPolicy(tactic.offset > 0 ? K_RIGHT : K_LEFT);
  }
  return 0;
}

struct Result {
  bool alive;
  bool won;
  int hp_lost;
  int damage;
  bool special;
};

static Result PlayTactic(const Tactic& tactic) {
  const int hp = player.hp, boss_hp = BossHpLeft(), stock = player.special_stock;
  Result r = {false, false, 0, 0, false};
  for (int t = 0; t < tactic.frames; t++) {
    Step(TacticKeys(tactic, t));
    if (PlayerDown()) return r;
    if (!InBossFight()) {
      r.won = true;
      break;
    }
  }
  r.alive = true;
  r.hp_lost = hp - player.hp;
  r.damage = boss_hp - BossHpLeft();
  r.special = player.special_stock < stock;
  return r;
}

// ---- the fight ---------------------------------------------------------------------------

static bool UsableTactic(int i) {
  if (kTactics[i].kind == RUSH_SPECIAL) return player.special_stock > 0 && special_active == 0;
  return true;
}

static void TryEveryTactic(SearchNode* d) {
  for (int i = 0; i < TACTICS; i++) {
    RestoreSession(d->save);
    if (!UsableTactic(i)) continue;
    Result r = PlayTactic(kTactics[i]);
    if (!r.alive) continue;
    float score = r.won ? 1e9f : (float)(r.damage - kHpWeight * r.hp_lost - (r.special ? kSpecialCost : 0));
    d->choices.push_back({i, score});
  }
}

static const char* TacticName(int i) { return kTactics[i].name; }
static bool PlayToWin(int i) { return PlayTactic(kTactics[i]).won; }

// Every way on loses this life: the player gives it up (the first tactic that
// loses it) and meets the boss again from the checkpoint. So does a life that
// has tried this many decisions without a win.
static const SearchMoves kBossSearch = {
    TACTICS, TacticName, UsableTactic, PlayToWin, TryEveryTactic, nullptr, "decision", 400,
};
static Search fight;

void ResetBossSearch() {
  fight.moves = &kBossSearch;
  ResetSearch(&fight);
}

SearchResult BossSearchStep() { return SearchStep(&fight); }
const char* BossSearchNote() { return fight.note; }
