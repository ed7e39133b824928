// The boss records, the fight's per-frame step, the boss pictures and the
// row of each boss.
#pragma once

#include "assets/catalogue.h"
#include "boss/patterns.h"

struct TraceWriter;

struct BossRecord {
  unsigned char facing_right;
  float spawn_x, spawn_y;
  float vx, vy;
  float x, y;
  float radius;
  int state;  // BossState
  int hp;
  int max_hp;
  int action_timer;
  int hurt_timer;
  int pose;
  unsigned char casting;
  int action;
  int behaviour;  // its BossKind: the row of boss_rows it fights by
  int fade_enabled;
  int alpha;
  unsigned char can_be_hit;
  unsigned char flying;
};
// The record's `state`, as the trace writes it.
enum BossState { BOSS_ABSENT_0 = 0, BOSS_FIGHTING_1 = 1, BOSS_HURT_2 = 2 };  // absent: or defeated
enum { BOSS_RECORDS = 2 };
extern BossRecord bosses[BOSS_RECORDS];

struct BossImageSet {
  int run[6];
  int dash[4];
  int stop[2];
  int runshot[6];
  int dashshot[4];
  int jump;
  int jumpshot;
  int shot;
  int bullet;
  int damage;
};
extern BossImageSet boss_images[BOSS_RECORDS];
extern int boss_hp_unit_image;
extern int boss_hp_box_image;

// Moves the bosses and settles every hit between them, the player, its shots,
// the bullets and the burst particles. Returns true when no boss is left: the
// main loop decides what that does to the fight.
bool UpdateBosses();
void DrawBosses();

void WriteBossTrace(TraceWriter* w);  // bosses, patterns

// ---- one row per boss ---------------------------------------------------------

// The bosses, numbered as a boss record's `behaviour` holds them.
enum BossKind {
  BOSS_NONE = -1,
  BOSS_HONDRA, BOSS_GELMINA, BOSS_DOLCET, BOSS_VAUNRA, BOSS_SCELINE,
  BOSS_KINDS
};

// Action choosers, one per boss: each takes the boss index.
typedef void (*BossChooser)(int boss);

// A shot pattern a boss's actions start, and the routine that fires it.
struct BossPatternRow {
  PatternKind kind;
  PatternRoutine routine;
};
enum { BOSS_PATTERNS_MAX = 2 };

// Everything of one boss: how it fights, what it starts with, its pictures
// and its patterns. A new boss is a new row (boss/boss_rows.cpp).
struct BossRow {
  const char* name;
  BossChooser chooser;  // picks and runs its actions
  int hp;               // hit points at the start of every attempt
  unsigned char flying; // 1: the terrain never holds or stops it
  // Loaded in this order into the boss_images set of the record it fights
  // in: record 0, or record 1 for the second boss of a stage (sceline).
  PictureList pictures;
  BossPatternRow patterns[BOSS_PATTERNS_MAX];  // unused: a null routine
};
extern const BossRow boss_rows[BOSS_KINDS];

// The routine that fires a pattern of `kind`, from the row of the boss that
// owns it; null for a kind no boss has.
PatternRoutine PatternRoutineOf(int kind);

// The bosses of a stage, one kind per record (BOSS_NONE: the record stays
// empty), enter the fight at their spawn points.
void StartBossFight(const BossKind (&kinds)[BOSS_RECORDS]);

void ChooseHondraAction(int boss);   // stage 1
void ChooseGelminaAction(int boss);  // stage 2
void ChooseDolcetAction(int boss);   // stage 3
void ChooseVaunraAction(int boss);   // stage 4, first boss
void ChooseScelineAction(int boss);  // stage 4, second boss

// Actions shared by the bosses: each takes the boss index and returns true on
// the frame it is done (the last step of its period).
bool ActIdle(int boss);
bool ActWalk(int boss);
bool ActDash(int boss);

// Helpers shared by the choosers and actions of every boss.
typedef bool (*BossAction)(int boss);
// The chooser skeleton: runs actions[action] while it is inside the table; when
// it reports done, or `action` lies beyond the table (count entries), draws the
// next action with RandomInt(5) to start on the next frame.
void RunBossActions(int boss, const BossAction* actions, int count);
// The step of the running action: action_timer modulo the action's period.
int ActionStep(int boss, int period);
// On the last step of the period rewinds action_timer and returns true.
bool ActionDone(int boss, int period);
// facing_right = 1 when the player stands strictly right of the boss, else 0.
void TurnTowardPlayer(int boss);
// vx = +speed when facing right, -speed when facing left.
void MoveForward(int boss, float speed);

// The stage-4 bosses' own actions (same contract as the shared ones).
bool ActVolleyCast(int boss);       // vaunra
bool ActEncircleAndWalk(int boss);  // sceline
