#include "drive/random_player.h"

#include "app/main_loop.h"
#include "kit/replay.h"
#include "scene/pause.h"
#include "scene/screens.h"

static uint32_t Next(RandomPlayer* p) {
  // xorshift64*: the player's own numbers, apart from the game's.
  p->rng ^= p->rng >> 12;
  p->rng ^= p->rng << 25;
  p->rng ^= p->rng >> 27;
  return (uint32_t)((p->rng * 2685821657736338717ull) >> 32);
}

static int Between(RandomPlayer* p, int low, int high) {
  return low + (int)(Next(p) % (uint32_t)(high - low + 1));
}

// How long a key stays down and up, in frames.
struct Rhythm {
  int down_min, down_max, up_min, up_max;
};

// key        down         up          (on the way through a stage)
static const Rhythm kPlayRhythm[RKEY_COUNT] = {
    /* down */ {1, 20, 30, 300},
    /* left */ {1, 40, 100, 600},
    /* right */ {20, 400, 1, 60},
    /* up */ {1, 20, 30, 300},
    /* shot */ {1, 150, 1, 30},
    /* skip */ {1, 60, 60, 600},
    /* jump */ {1, 25, 5, 60},
    /* special */ {1, 3, 300, 1500},
    /* pause */ {1, 3, 600, 3000},
};
// key        down         up          (facing a boss: back and forth)
static const Rhythm kFightRhythm[RKEY_COUNT] = {
    /* down */ {1, 20, 30, 300},
    /* left */ {5, 60, 5, 90},
    /* right */ {5, 60, 5, 90},
    /* up */ {1, 20, 30, 300},
    /* shot */ {1, 100, 1, 10},
    /* skip */ {1, 60, 60, 600},
    /* jump */ {1, 25, 5, 40},
    /* special */ {1, 3, 100, 600},
    /* pause */ {1, 3, 600, 3000},
};
// Any pad button, the unused ones included, now and then.
static const Rhythm kPadRhythm = {1, 30, 200, 2000};

static void Toggle(RandomPlayer* p, uint16_t* bits, int bit, int* timer, const Rhythm& r) {
  if (--*timer > 0) return;
  *bits ^= (uint16_t)(1u << bit);
  bool down = *bits & (1u << bit);
  *timer = down ? Between(p, r.down_min, r.down_max) : Between(p, r.up_min, r.up_max);
}

void StartRandomPlayer(RandomPlayer* p, uint64_t seed) {
  *p = RandomPlayer{};
  p->rng = seed * 0x9E3779B97F4A7C15ull + 1;
  for (int k = 0; k < RKEY_COUNT; k++) p->key_timer[k] = Between(p, 1, kPlayRhythm[k].up_max);
  for (int b = 0; b < PAD_BITS; b++) p->pad_timer[b] = Between(p, 1, kPadRhythm.up_max);
}

// ---- menus ----------------------------------------------------------------------

struct Menu {
  FuncState state;
  int* cursor;
  int quit_item;  // the item that ends the program
  bool can_resume;
};

static const Menu kMenus[] = {
    {STATE_TITLE_10, &title_cursor, 1, false},
    {STATE_PAUSED_CONVERSATION_200, &pause_cursor_short, 1, true},
    {STATE_PAUSED_PLAY_300, &pause_cursor, 2, true},
    {STATE_PAUSED_APPROACH_330, &pause_cursor, 2, true},
    {STATE_PAUSED_FIGHT_500, &pause_cursor, 2, true},
};

static const Menu* CurrentMenu() {
  for (const Menu& m : kMenus)
    if (m.state == func_state) return &m;
  return nullptr;
}

// The logical buttons a menu reads, on the keyboard and on the pad.
enum { PAD_DOWN = 0, PAD_UP = 3, PAD_SHOT = 4, PAD_PAUSE = 10 };

// Menus count presses, so every choice follows a frame with nothing held and
// holds only its own button: the cursor the game shows now is the one a
// confirm acts on.
static void ChooseInMenu(RandomPlayer* p, const Menu& menu, uint16_t* keys, uint16_t* pad) {
  *keys = 0;
  *pad = 0;
  if (p->keys || p->pad || Between(p, 0, 9) != 0) return;
  bool on_pad = Between(p, 0, 3) == 0;
  int key = -1, pad_bit = -1;
  switch (Between(p, 0, 3)) {
    case 0: key = RKEY_UP, pad_bit = PAD_UP; break;
    case 1: key = RKEY_DOWN, pad_bit = PAD_DOWN; break;
    case 2:
      if (*menu.cursor != menu.quit_item) key = RKEY_SHOT, pad_bit = PAD_SHOT;
      break;
    default:
      if (menu.can_resume) key = RKEY_PAUSE, pad_bit = PAD_PAUSE;
      break;
  }
  if (key < 0) return;
  if (on_pad) *pad = (uint16_t)(1u << pad_bit);
  else *keys = (uint16_t)(1u << key);
}

// ---- everywhere else ------------------------------------------------------------

void ChooseKeys(RandomPlayer* p, uint16_t* keys, uint16_t* pad) {
  const Menu* menu = CurrentMenu();
  if (menu) {
    ChooseInMenu(p, *menu, keys, pad);
  } else {
    const Rhythm* rhythm = func_state == STATE_BOSS_FIGHT_50 ? kFightRhythm : kPlayRhythm;
    for (int k = 0; k < RKEY_COUNT; k++) Toggle(p, &p->keys, k, &p->key_timer[k], rhythm[k]);
    for (int b = 0; b < PAD_BITS; b++) Toggle(p, &p->pad, b, &p->pad_timer[b], kPadRhythm);
    *keys = p->keys;
    *pad = p->pad;
  }
  p->keys = *keys;
  p->pad = *pad;
}
