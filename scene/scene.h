// The conversation scene player: typed-out text box, names and portraits.
#pragma once

struct TraceWriter;

extern int scene_record;
extern int scene_line;
extern int scene_pos;
enum { SCENE_TEXT_LINES = 5, SCENE_TEXT_BYTES = 256 };
extern char scene_text[SCENE_TEXT_LINES][SCENE_TEXT_BYTES];

struct PortraitSlot {
  unsigned char shown;
  unsigned char lit;
  unsigned char mirrored;
  int character;
  int expression;
  int x, y;
};
extern PortraitSlot portrait_slots[2];

enum { PORTRAIT_CHARACTERS = 8, PORTRAIT_EXPRESSIONS = 6 };
extern int portrait_images[PORTRAIT_CHARACTERS][PORTRAIT_EXPRESSIONS];

// Each character's portraits, by the number a script gives it: the folder
// under dat/img/adv/ and how many pictures (01.png, 02.png, ...) it holds.
// The portrait tool draws these and the script tool checks every script's
// portraits against them (through tools/game_facts.py).
struct PortraitFolder {
  const char* name;
  int pictures;
};
// clang-format off
inline constexpr PortraitFolder kPortraitFolders[] = {
    // folder       pictures
    {"01frima",     6},   // the heroine
    {"02nocta",     1},   // her companion
    {"03sceline",   3},
    {"04vaunra",    5},
    {"05dolcet",    3},
    {"06gelmi-",    4},
    {"07hondra",    4},
    {"08velpie",    3},
};
// clang-format on
static_assert(sizeof kPortraitFolders / sizeof kPortraitFolders[0] == PORTRAIT_CHARACTERS,
              "one folder per character");
extern int textbox_image;
extern int ending_back_images[2];

void LoadSceneImages();  // every part, in turn
// The scene's pictures in parts, each a few milliseconds of loading.
enum { SCENE_IMAGE_PARTS = PORTRAIT_CHARACTERS + 1 };
void LoadSceneImagesPart(int part);
// One frame of the running conversation. Returns true in the frame it ends:
// the main loop goes on to the phase after it.
bool RunScene();
// The next conversation starts from its first line (a game left for the title).
void RewindScene();
void UpdatePortraits();
void DrawPortraits();

void WriteSceneTrace(TraceWriter* w);  // title_cursor, pause_cursor, pause_cursor_short, scene
