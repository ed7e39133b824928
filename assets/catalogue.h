// The font and colours every menu and conversation uses, and the form of every
// picture sheet the game cuts into frames.
#pragma once

extern int text_font;
extern unsigned color_white;
extern unsigned color_red;

void CreateFontAndColors();

// ---- picture sheets -------------------------------------------------------------

// A sheet is one row of `frames` cells of cell_w x cell_h px. This table is the
// only place that says so: the picture tools read it to draw each sheet
// (tools/game_facts.py), the code cuts each sheet by it, and the tests check
// the drawn sheets against it.
struct SheetForm {
  const char* path;
  int frames;
  int cell_w, cell_h;
};

// clang-format off
inline constexpr SheetForm kSheetForms[] = {
    // path                                   frames  cell w  cell h
    {"dat/img/char/frima_run.png",                6,    128,    128},
    {"dat/img/char/frima_dash.png",               4,    128,    128},
    {"dat/img/char/frima_stop.png",               2,    128,    128},
    {"dat/img/char/frima_dashshot.png",           4,    128,    128},
    {"dat/img/char/hikari.png",                   4,     32,     32},
    {"dat/img/stage1/enemy01.png",                3,     96,     96},
    {"dat/img/stage1/enemy02.png",                4,     64,     64},
    {"dat/img/stage1/enemy03.png",                5,     96,     96},
    {"dat/img/stage1/hondra_run.png",             6,    128,    128},
    {"dat/img/stage1/hondra_dash.png",            4,    128,    128},
    {"dat/img/stage1/hondra_stop.png",            2,    128,    128},
    {"dat/img/stage1/hondra_runshot.png",         6,    128,    128},
    {"dat/img/stage1/hondra_dashshot.png",        4,    128,    128},
    {"dat/img/stage2/enemy01.png",                4,     96,     96},
    {"dat/img/stage2/enemy03.png",                4,     64,     64},
    {"dat/img/stage2/gelmina_stop.png",           2,    128,    128},
    {"dat/img/stage3/enemy01.png",                4,     96,     96},
    {"dat/img/stage3/enemy02.png",                4,     64,     64},
    {"dat/img/stage3/enemy03.png",                4,     96,     96},
    {"dat/img/stage3/dolcet_run.png",             6,    128,    128},
    {"dat/img/stage3/dolcet_dash.png",            4,    128,    128},
    {"dat/img/stage3/dolcet_stop.png",            2,    128,    128},
    {"dat/img/stage3/dolcet_runshot.png",         6,    128,    128},
    {"dat/img/stage3/dolcet_dashshot.png",        4,    128,    128},
    {"dat/img/stage4/enemy01.png",                4,     64,     64},
    {"dat/img/stage4/enemy02.png",                4,     64,     64},
    {"dat/img/stage4/enemy03.png",                4,     64,     64},
    {"dat/img/stage4/vaunra_run.png",             6,    128,    128},
    {"dat/img/stage4/vaunra_dash.png",            4,    128,    128},
    {"dat/img/stage4/vaunra_stop.png",            2,    128,    128},
    {"dat/img/stage4/vaunra_dashshot.png",        4,    128,    128},
    {"dat/img/stage4/sceline_run.png",            6,    128,    128},
    {"dat/img/stage4/sceline_dash.png",           4,    128,    128},
    {"dat/img/stage4/sceline_stop.png",           2,    128,    128},
};
// clang-format on

// The index in kSheetForms of the sheet at `path`, or -1 when the game cuts no
// such sheet.
constexpr int SheetFormIndex(const char* path) {
  for (int k = 0; k < (int)(sizeof kSheetForms / sizeof kSheetForms[0]); k++) {
    const char* known = kSheetForms[k].path;
    int i = 0;
    while (known[i] != 0 && known[i] == path[i]) i++;
    if (known[i] == path[i]) return k;
  }
  return -1;
}

// The form of the sheet at `path`, or null when the game cuts no such sheet.
inline const SheetForm* FindSheetForm(const char* path) {
  const int k = SheetFormIndex(path);
  return k < 0 ? nullptr : &kSheetForms[k];
}

// A sheet together with the handle slots it is cut into.
struct SheetLoad {
  int* slots;
  SheetForm form;
};

// Built while compiling: a path missing from the table, or a sheet with more
// frames than slots, does not compile.
template <int N>
consteval SheetLoad SheetInto(int (&slots)[N], const char* path) {
  const int k = SheetFormIndex(path);
  if (k < 0) throw "no such sheet in kSheetForms";
  if (kSheetForms[k].frames > N) throw "the sheet has more frames than its slots";
  return {slots, kSheetForms[k]};
}

// Cuts the sheet into its slots with the kit.
void LoadSheet(const SheetLoad& sheet);

// One picture or one sheet and the slots it goes into; a single picture
// (LoadImage) has frames 0.
typedef SheetLoad PictureLoad;
constexpr PictureLoad Single(int* slot, const char* path) { return {slot, {path, 0, 0, 0}}; }

// A list of pictures loaded one after another, in its order.
struct PictureList {
  const PictureLoad* rows;
  int count;
};
template <int N>
constexpr PictureList ListOf(const PictureLoad (&rows)[N]) {
  return {rows, N};
}
