// The generated picture tree: every picture the game loads (except the stage
// backgrounds) must exist with the size the drawing code relies on, sheets
// must hold the frames the game cuts them into side by side, every frame must
// show something, and sprites must have a transparent background.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "assets/catalogue.h"

namespace {

// What a picture's transparency must be. kSeeThrough needs more than a tenth of each frame fully
// transparent and a fully transparent top-left corner. kOpaque needs no fully transparent pixel at
// all. kAny is not checked for transparency.
enum Background { kSeeThrough, kOpaque, kAny };

// One expected picture. Its frames sit side by side in one row, so the file must be frames *
// cell_w wide and exactly cell_h high.
struct Picture {
  const char* path;   // below the data root
  int frames;         // cells in one row
  int cell_w, cell_h;
  Background background;
};

// The pictures the game loads whole; the sheets it cuts are the catalogue's
// kSheetForms.
// clang-format off
const Picture kSingles[] = {
  // path                                   frames  cell w  cell h  background
  {"dat/img/title/quenth.png",                   1,    640,    480, kOpaque},
  {"dat/img/title/gameover.png",                 1,    640,    480, kOpaque},
  {"dat/img/title/fin.png",                      1,    640,    480, kOpaque},
  {"dat/img/title/main.png",                     1,    640,    480, kOpaque},
  {"dat/img/title/start.png",                    1,    160,     48, kSeeThrough},
  {"dat/img/title/end.png",                      1,    160,     48, kSeeThrough},
  {"dat/img/adv/01frima/01.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/01frima/02.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/01frima/03.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/01frima/04.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/01frima/05.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/01frima/06.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/02nocta/01.png",                 1,    256,    384, kSeeThrough},
  {"dat/img/adv/03sceline/01.png",               1,    256,    384, kSeeThrough},
  {"dat/img/adv/03sceline/02.png",               1,    256,    384, kSeeThrough},
  {"dat/img/adv/03sceline/03.png",               1,    256,    384, kSeeThrough},
  {"dat/img/adv/04vaunra/01.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/04vaunra/02.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/04vaunra/03.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/04vaunra/04.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/04vaunra/05.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/05dolcet/01.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/05dolcet/02.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/05dolcet/03.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/06gelmi-/01.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/06gelmi-/02.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/06gelmi-/03.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/06gelmi-/04.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/07hondra/01.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/07hondra/02.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/07hondra/03.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/07hondra/04.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/08velpie/01.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/08velpie/02.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/08velpie/03.png",                1,    256,    384, kSeeThrough},
  {"dat/img/adv/adv_textbox.png",                1,    560,    100, kAny},
  {"dat/img/adv/back1.png",                      1,    640,    480, kOpaque},
  {"dat/img/adv/back2.png",                      1,    640,    480, kOpaque},
  // the heroine, her shots and the status display
  {"dat/img/char/frima_jump.png",                1,    128,    128, kSeeThrough},
  {"dat/img/char/frima_jumpshot.png",            1,    128,    128, kSeeThrough},
  {"dat/img/char/frima_shot.png",                1,    128,    128, kSeeThrough},
  {"dat/img/char/frima_damage.png",              1,    128,    128, kSeeThrough},
  {"dat/img/char/frima_bullet.png",              1,     40,     24, kSeeThrough},
  {"dat/img/char/frima_tame_bullet.png",         1,    128,    128, kSeeThrough},
  {"dat/img/char/chhp.png",                      1,      8,      4, kAny},
  {"dat/img/char/ch_hpbox.png",                  1,     10,    130, kAny},
  {"dat/img/char/frima_kao.png",                 1,     40,     40, kSeeThrough},
  {"dat/img/char/maru9.png",                     1,     26,     26, kSeeThrough},
  {"dat/img/char/enemy_bullet.png",              1,     32,     32, kSeeThrough},
  {"dat/img/char/bosshp.png",                    1,      8,      4, kAny},
  {"dat/img/char/boss_hpbox.png",                1,     12,    132, kAny},
  // effects
  {"dat/img/char/ready.png",                     1,    256,     64, kSeeThrough},
  {"dat/img/char/mahojin.png",                   1,     64,     64, kSeeThrough},
  {"dat/img/char/frima_tame_eff.png",            1,    128,    128, kSeeThrough},
  {"dat/img/char/tame.png",                      1,     16,     16, kSeeThrough},
  {"dat/img/char/cutin.png",                     1,    640,    180, kAny},
  // stage 1
  {"dat/img/stage1/hondra_jump.png",             1,    128,    128, kSeeThrough},
  {"dat/img/stage1/hondra_jumpshot.png",         1,    128,    128, kSeeThrough},
  {"dat/img/stage1/hondra_shot.png",             1,    128,    128, kSeeThrough},
  {"dat/img/stage1/hondra_bullet.png",           1,     60,     60, kSeeThrough},
  {"dat/img/stage1/hondra_damage.png",           1,    128,    128, kSeeThrough},
  // stage 2
  {"dat/img/stage2/enemy02.png",                 1,     96,     96, kSeeThrough},
  {"dat/img/stage2/gelmina_shot.png",            1,    128,    128, kSeeThrough},
  {"dat/img/stage2/gelmina_bullet.png",          1,     52,     52, kSeeThrough},
  {"dat/img/stage2/gelmina_damage.png",          1,    128,    128, kSeeThrough},
  // stage 3
  {"dat/img/stage3/dolcet_jump1.png",            1,    128,    128, kSeeThrough},
  {"dat/img/stage3/dolcet_jumpshot.png",         1,    128,    128, kSeeThrough},
  {"dat/img/stage3/dolcet_shot.png",             1,    128,    128, kSeeThrough},
  {"dat/img/stage3/dolcet_bullet.png",           1,     60,     20, kSeeThrough},
  {"dat/img/stage3/dolcet_damage.png",           1,    128,    128, kSeeThrough},
  // stage 4
  {"dat/img/stage4/vaunra_jump1.png",            1,    128,    128, kSeeThrough},
  {"dat/img/stage4/vaunra_jumpshot.png",         1,    128,    128, kSeeThrough},
  {"dat/img/stage4/vaunra_shot.png",             1,    128,    128, kSeeThrough},
  {"dat/img/stage4/vaunra_bullet.png",           1,     64,     64, kSeeThrough},
  {"dat/img/stage4/vaunra_damage.png",           1,    128,    128, kSeeThrough},
  {"dat/img/stage4/sceline_jump1.png",           1,    128,    128, kSeeThrough},
  {"dat/img/stage4/sceline_jumpshot.png",        1,    128,    128, kSeeThrough},
  {"dat/img/stage4/sceline_shot.png",            1,    128,    128, kSeeThrough},
  {"dat/img/stage4/sceline_bullet.png",          1,     60,     32, kSeeThrough},
  {"dat/img/stage4/sceline_damage.png",          1,    128,    128, kSeeThrough},
};
// clang-format on

// Every sheet is a sprite sheet: see-through around its figures.
std::vector<Picture> AllPictures() {
  // The singles come first, then one entry per catalogue sheet. The sheets' frame counts and cell
  // sizes come from the catalogue, so the checks follow whatever the game cuts them into.
  std::vector<Picture> all(std::begin(kSingles), std::end(kSingles));
  for (const SheetForm& form : kSheetForms)
    all.push_back({form.path, form.frames, form.cell_w, form.cell_h, kSeeThrough});
  return all;
}

// DATA_DIR is given at build time, and the trailing slash lets the table's paths be appended
// directly.
std::string DataRoot() { return std::string(DATA_DIR) + "/"; }

// The stamp file marks a generated data tree. Without it, SetUp skips every PictureTree test
// instead of failing on missing files.
bool DataTreeBuilt() {
  struct stat st;
  return stat((DataRoot() + "dat/.stamp").c_str(), &st) == 0;
}

// Alpha of pixel (x, y) of a surface converted to RGBA8888.
Uint8 AlphaAt(SDL_Surface* s, int x, int y) {
  // Rows are found through pitch, since a row may hold more bytes than its pixels. Indexing the
  // row as 32-bit values holds only for the 4-byte RGBA8888 surfaces that LoadRgba returns.
  const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
  return a;
}

// A partly transparent pixel counts as visible and not as see-through, so the two counts always
// add up to the cell's area: alpha 0 adds to see_through, and alpha 1 to 255 adds to visible.
struct CellCoverage {
  int visible = 0;      // pixels with any alpha
  int see_through = 0;  // fully transparent pixels
};

// Counts the w by h cell whose left edge is column x0 and whose top is row 0. The caller must have
// checked that the cell lies inside the surface, and it locks the surface around the call.
CellCoverage Coverage(SDL_Surface* s, int x0, int w, int h) {
  CellCoverage c;
  for (int y = 0; y < h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const Uint8 a = AlphaAt(s, x, y);
      if (a > 0) ++c.visible;
      if (a == 0) ++c.see_through;
    }
  }
  return c;
}

// The picture as 32-bit RGBA, or null (with a test failure) when it cannot be read.
SDL_Surface* LoadRgba(const char* path) {
  SDL_Surface* loaded = IMG_Load((DataRoot() + path).c_str());
  // EXPECT rather than ASSERT: a picture that fails to load is reported, and the caller's loop
  // goes on to the next one.
  EXPECT_NE(loaded, nullptr) << IMG_GetError();
  if (!loaded) return nullptr;
  // Converting gives every pixel a 32-bit value with an alpha channel, whatever the file's own
  // format. The loaded surface is freed either way, and the caller frees the result.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_NE(s, nullptr);
  return s;
}

class PictureTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataTreeBuilt()) GTEST_SKIP() << "data tree not generated in this build (GRELVANE_DATA=OFF)";
  }
};

TEST_F(PictureTree, EveryPictureHasItsSizeAndEveryFrameShowsSomething) {
  for (const Picture& p : AllPictures()) {
    SCOPED_TRACE(p.path);
    SDL_Surface* s = LoadRgba(p.path);
    // A picture that could not be read has already failed in LoadRgba.
    if (!s) continue;
    EXPECT_EQ(s->w, p.frames * p.cell_w);
    EXPECT_EQ(s->h, p.cell_h);
    // The pixel checks run only on the expected size, so Coverage never reads past the surface's
    // rows or columns.
    if (s->w == p.frames * p.cell_w && s->h == p.cell_h) {
      SDL_LockSurface(s);
      for (int f = 0; f < p.frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const CellCoverage c = Coverage(s, f * p.cell_w, p.cell_w, p.cell_h);
        // For a 128 x 128 frame the area is 16384: more than 327 pixels must be visible, and a
        // see-through frame needs more than 1638 fully transparent ones.
        const int area = p.cell_w * p.cell_h;
        // a frame must draw something of substance
        EXPECT_GT(c.visible, area / 50);
        if (p.background == kSeeThrough) {
          EXPECT_GT(c.see_through, area / 10) << "sprite without a transparent background";
          // The corner checked is that of each cell, at x = f * cell_w on the top row, not just
          // the corner of the whole sheet.
          EXPECT_EQ(AlphaAt(s, f * p.cell_w, 0), 0) << "top-left corner of the cell is not transparent";
        }
        if (p.background == kOpaque) {
          // Partly transparent pixels are allowed in an opaque picture; only fully transparent
          // ones fail.
          EXPECT_EQ(c.see_through, 0);
        }
      }
      // Unlocked on the same path that locked it, before the surface is freed.
      SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
  }
}

// Neighbouring frames of an animation must differ, or the sheet does not animate.
TEST_F(PictureTree, AnimationFramesDiffer) {
  for (const Picture& p : AllPictures()) {
    // Single pictures have nothing to compare and are skipped. Every single has frames 1, so only
    // catalogue sheets can have more than one frame here.
    if (p.frames < 2) continue;
    SCOPED_TRACE(p.path);
    SDL_Surface* s = LoadRgba(p.path);
    if (!s) continue;
    // A width that is not frames * cell_w ends the whole test here, since the cell offsets below
    // would run past the row.
    ASSERT_EQ(s->w, p.frames * p.cell_w);
    SDL_LockSurface(s);
    // Each frame is compared with the one before it, pixel for pixel at the same place in the
    // cell, so frame 2 is checked against frame 1 and never against frame 0.
    for (int f = 1; f < p.frames; ++f) {
      int changed = 0;
      for (int y = 0; y < p.cell_h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < p.cell_w; ++x) {
          // Whole 32-bit values are compared, so a change of colour alone or of alpha alone
          // counts.
          if (row[(f - 1) * p.cell_w + x] != row[f * p.cell_w + x]) ++changed;
        }
      }
      // More than one pixel in 200 must differ. For a 64 x 64 cell, 4096 / 200 gives 20, so 21
      // changed pixels pass and 20 fail.
      EXPECT_GT(changed, p.cell_w * p.cell_h / 200) << "frame " << f << " repeats frame " << f - 1;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
}

}  // namespace
