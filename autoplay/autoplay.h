// The autoplayer: the real game linked with the recording kit, played by a
// search over plain keys from the title to the ending. It sees what a player
// sees (terrain, enemies, shots, bosses, bullets) and goes back in time with
// the saved world when a try goes wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// ---- keys -------------------------------------------------------------------------
// Bits of ReplayKey (kit/replay.h).
enum : uint16_t {
  K_LEFT = 1u << 1, K_RIGHT = 1u << 2, K_SHOT = 1u << 4, K_SKIP = 1u << 5,
  K_JUMP = 1u << 6, K_SPECIAL = 1u << 7,
};

// ---- the session: one game, its committed keys and saved worlds ----------------
struct Save {
  std::vector<uint64_t> packed;  // the world, zero runs squeezed out
  long long frames;              // keys committed when it was saved
};

// Starts the game as the program does, new games beginning at `stage` (0 or
// 1..4) in `language` (GameLanguage) with `assists` (the AssistBit mask, the
// bits that change play). -1 when the kit cannot start.
int StartSession(const char* data_dir, uint32_t seed, int stage, int language, int assists);
// Runs one frame with `keys` held and commits them.
void Step(uint16_t keys);
uint16_t LastKeys();
long long FramesRun();
void SaveSession(Save* out);
void RestoreSession(const Save& save);  // forgets the keys committed since
// Plays every committed key again from the boot, calling `after_frame` after
// each frame: the run as the real program will see it.
void RerunFromBoot(const std::function<void()>& after_frame);
// The committed keys as a replay file with its seed, the session's conditions
// (so the file plays the same with no option given) and notes.
int WriteSessionReplay(const char* path, uint32_t seed, const char* notes);
int ReplayLines();

// ---- what the player sees ------------------------------------------------------------
bool PlayerDown();       // killed or dying, or play restarting
bool InStagePlay();      // phases 30 and 33
bool InBossFight();      // phase 50
int BossHpLeft();        // all fighting bosses together
// Keys of a tap shot this frame: pressed when something to hit lies ahead in
// the line of fire and the button was up in the last frame.
uint16_t ShotPolicy(uint16_t held);

// ---- phases outside play -------------------------------------------------------------
// The keys a player presses on pictures, menus and conversations.
uint16_t MenuKeys();

// ---- a depth-first search kept as the path from its root -------------------------
struct Choice {
  int move;
  float score;
};
struct SearchNode {
  Save save;                    // the world at this node
  std::vector<Choice> choices;  // the moves worth taking from it, best first
  size_t next = 0;              // the next one to take
  bool expanded = false;
};
typedef std::vector<SearchNode> SearchPath;

// What a search plays: its moves, numbered from 0, and how it weighs them.
struct SearchMoves {
  int count;
  const char* (*name)(int move);
  bool (*usable)(int move);
  // Plays the move from the present world; true when it reached the goal.
  bool (*play)(int move);
  // Lists the moves worth taking from the node's world (it may play anything
  // from there; the list is then sorted, best first).
  void (*expand)(SearchNode* node);
  // Called in each world that becomes the deepest node (may be null).
  void (*arrived)();
  const char* node_word;    // what the notes call a node: "depth", "decision"
  int expansions_per_life;  // nodes a life expands without a way on before it is let go
};

struct Search {
  const SearchMoves* moves;
  SearchPath path;
  Save give_up_from;  // where a life with no way on is let go (first: the root)
  int life_expansions = 0;
  long long expansions = 0;  // over the whole run
  char note[160] = "";
};

// A new life or stage: the next step starts from where the player stands.
void ResetSearch(Search* search);
enum SearchResult { SEARCH_GOING, SEARCH_DONE, SEARCH_STUCK };
// One step: the deepest node's next choice is played and the world it leads
// to becomes the deepest node (DONE when it reached the goal); with no choice
// left the search goes back a node. With no node left, or the life's
// expansions spent, the life is given up from `give_up_from` by the first
// move that loses it and the search starts again; STUCK when no move does.
SearchResult SearchStep(Search* search);

// ---- the searches ----------------------------------------------------------------------
// Each call commits one more move of the stage (or goes back); DONE once the
// boss gate is reached, STUCK when no way on was found.
SearchResult StageSearchStep();
void ResetStageSearch();  // a new life or stage: start from where the player stands
SearchResult BossSearchStep();
void ResetBossSearch();

// Where each search stands, for the progress line.
const char* StageSearchNote();
const char* BossSearchNote();
