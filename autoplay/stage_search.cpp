// Crossing a stage: a depth-first search over moves a player makes (walks,
// jumps, double jumps, dashes, a step back, a wait, a special attack), each
// played in the real world with its enemies until the body stands again.
// Moves that lose a life are never taken; among the others the one that gets
// furthest for the least damage goes first, and a place already reached is
// not searched from twice. When no move leads on, the search goes back.
#include <set>
#include <utility>

#include "app/main_loop.h"
#include "autoplay/autoplay.h"
#include "effect/effect.h"
#include "player/player.h"

struct KeyRun {
  int frames;
  uint16_t keys;
};

struct StageMove {
  const char* name;
  KeyRun runs[6];
  uint16_t carry;  // held in the air until the body stands again
  int cost;        // taken only when it gains this much more than the others
};

enum : uint16_t { R = K_RIGHT, L = K_LEFT, J = K_JUMP, SP = K_SPECIAL };

// name             key runs                                              carry cost
static const StageMove kMoves[] = {
    {"walk", {{40, R}}, R, 0},
    {"step", {{8, R}}, R, 0},
    {"jump", {{24, R | J}}, R, 0},
    {"hop", {{10, R | J}}, R, 0},
    {"double jump", {{23, R | J}, {2, R}, {24, R | J}}, R, 0},
    {"climb", {{23, J}, {2, 0}, {24, R | J}}, R, 0},
    {"dash jump", {{2, R}, {2, 0}, {4, R}, {24, R | J}}, R, 0},
    {"dash double jump", {{2, R}, {2, 0}, {4, R}, {23, R | J}, {2, R}, {24, R | J}}, R, 0},
    {"dash", {{2, R}, {2, 0}, {30, R}}, R, 0},
    {"back", {{15, L}}, 0, 0},
    {"wait", {{30, 0}}, 0, 10},
    {"special", {{1, SP}, {60, R}}, R, 150},
};
enum { STAGE_MOVES = sizeof kMoves / sizeof kMoves[0] };

static const int kCarryLimit = 300;   // frames in the air before a move counts as lost
static const int kSettleLimit = 40;   // frames to stand still after landing
static const int kHpWeight = 25;      // pixels of progress one life point is worth

struct Outcome {
  bool alive;
  bool goal;
  float x, y;
  int hp_lost;
};

static bool AtGate() { return !InStagePlay() && !PlayerDown(); }

// Plays the move from the present world; stops early on a death or the gate.
static Outcome PlayMove(const StageMove& m) {
  const int hp = player.hp;
  Outcome o = {false, false, player.x, player.y, 0};
  auto frame = [&](uint16_t keys) {
    Step(ShotPolicy(keys));
    if (PlayerDown()) return false;
    if (AtGate()) {
      o.goal = true;
      return false;
    }
    return true;
  };
  bool going = true;
  for (const KeyRun& run : m.runs)
    for (int f = 0; going && f < run.frames; f++) going = frame(run.keys);
  for (int f = 0; going && !PlayerStandsOnFloor(); f++) going = f < kCarryLimit && frame(m.carry);
  for (int f = 0; going && player.vx != 0 && f < kSettleLimit; f++) going = frame(0);
  o.alive = !PlayerDown() && (o.goal || PlayerStandsOnFloor());
  o.x = player.x;
  o.y = player.y;
  o.hp_lost = hp - player.hp;
  return o;
}

static bool UsableMove(int i) {
  if (kMoves[i].runs[0].keys & K_SPECIAL) return player.special_stock > 0 && special_active == 0;
  return true;
}

// ---- the search ------------------------------------------------------------------------

static std::set<std::pair<int, int>> seen;
static float furthest_x;  // the furthest right this life has stood: where it is let go
static Search stage;

static std::pair<int, int> Spot(float x, float y) { return {(int)x / 8, (int)y / 8}; }

// Every move from the node's world; those that lead somewhere new are choices.
static void Expand(SearchNode* node) {
  const float x0 = player.x;
  for (int i = 0; i < STAGE_MOVES; i++) {
    RestoreSession(node->save);
    if (!UsableMove(i)) continue;
    Outcome o = PlayMove(kMoves[i]);
    if (!o.alive) continue;
    if (o.goal) {
      node->choices.push_back({i, 1e9f});
      continue;
    }
    if (!seen.insert(Spot(o.x, o.y)).second) continue;
    node->choices.push_back({i, o.x - x0 - kHpWeight * o.hp_lost - kMoves[i].cost});
  }
}

static void Arrived() {
  seen.insert(Spot(player.x, player.y));
  if (player.x > furthest_x) {
    furthest_x = player.x;
    stage.give_up_from = stage.path.back().save;
  }
}

static const char* MoveName(int i) { return kMoves[i].name; }
static bool PlayToGate(int i) { return PlayMove(kMoves[i]).goal; }

// A life that has searched this many places without finding a way on is let
// go where it got furthest, and the stage starts again from its start or
// checkpoint with fresh enemies.
static const SearchMoves kStageSearch = {
    STAGE_MOVES, MoveName, UsableMove, PlayToGate, Expand, Arrived, "depth", 1500,
};

void ResetStageSearch() {
  stage.moves = &kStageSearch;
  ResetSearch(&stage);
  seen.clear();
  furthest_x = -1;
}

SearchResult StageSearchStep() { return SearchStep(&stage); }
const char* StageSearchNote() { return stage.note; }
