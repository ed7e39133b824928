#include "stage/camera.h"

#include "core/game_options.h"
#include "core/phase.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "player/player.h"
#include "stage/stage_setup.h"

// The stage picture is two halves of 10240 x 1440, each cut into 16 x 3 cells
// of a screen; the cell in column col and row row of half h is entry
// 98 h + col + 16 row of background_frames.
static const int CELL_W = SCREEN_W, CELL_H = SCREEN_H, CELL_COLUMNS = BACKGROUND_COLUMNS;
static const int HALF_W = CELL_COLUMNS * CELL_W;

// An entry outside the table (a camera far outside the stage) draws nothing.
static void DrawCell(int entry, int x, int y) {
  if (entry < 0 || entry >= 2 * BACKGROUND_HALF_FRAMES) return;
  DrawImage(x, y, background_frames[entry], 0);
}

// The brightness the stage was drawn at last. With the calm assist the picture
// follows fade_level by at most kCalmStep a frame, so no jump of the fade (the
// special attack's darkening, a restart after the death's fade) changes it by
// more than a quarter within a tenth of a second; the fades of a death or a
// stage's end are slower than that and look the same. Drawing only: fade_level
// is the game's, this is the picture's.
static const int kCalmStep = 10;
static int shown_brightness = 255;

static int StageBrightness() {
  int target = fade_level < 0 ? 0 : fade_level > 255 ? 255 : fade_level;
  if (!game_options.calm) {
    shown_brightness = target;
    return fade_level;
  }
  if (target > shown_brightness + kCalmStep) shown_brightness += kCalmStep;
  else if (target < shown_brightness - kCalmStep) shown_brightness -= kCalmStep;
  else shown_brightness = target;
  return shown_brightness;
}

// The cell holding the screen's top-left corner and its neighbours to the
// right, below and (for a shake that moves the picture down) above cover the
// screen for any scroll.
void DrawStageBackground() {
  int brightness = StageBrightness();
  SetDrawBrightness(brightness, brightness, brightness);
  int sx = (int)player.scroll_x, sy = (int)player.scroll_y;
  int half = (int)(player.scroll_x / (float)HALF_W);
  int col = sx % HALF_W / CELL_W;
  int row = sy / CELL_H;
  int base = BACKGROUND_HALF_FRAMES * half + col + CELL_COLUMNS * row;
  int ox = -(sx % CELL_W) + ShownShakeX();
  int oy = -(sy % CELL_H) + ShownShakeY();

  DrawCell(base, ox, oy);
  if (row >= 1) DrawCell(base - CELL_COLUMNS, ox, oy - CELL_H);
  DrawCell(base + CELL_COLUMNS, ox, oy + CELL_H);
  DrawCell(base + 1, ox + CELL_W, oy);
  DrawCell(base + CELL_COLUMNS + 1, ox + CELL_W, oy + CELL_H);

  // Right of half 0's last column lies half 1's first: the seam.
  if (player.scroll_x > (float)(HALF_W - CELL_W) && player.scroll_x < (float)HALF_W) {
    DrawCell(BACKGROUND_HALF_FRAMES + CELL_COLUMNS * row, ox + CELL_W, oy);
    DrawCell(BACKGROUND_HALF_FRAMES + CELL_COLUMNS * (row + 1), ox + CELL_W, oy + CELL_H);
  }
  SetDrawBrightness(255, 255, 255);
}
