#include "stage/camera.h"

#include "core/phase.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "player/player.h"
#include "stage/stage_setup.h"

// The stage picture is two halves of 10240 x 1440, each cut into 16 x 3 cells
// of 640 x 480; the cell in column col and row row of half h is entry
// 98 h + col + 16 row of background_frames.
static const int CELL_W = 640, CELL_H = 480, HALF_W = 10240, CELL_COLUMNS = 16;

// An entry outside the table (a camera far outside the stage) draws nothing.
static void DrawCell(int entry, int x, int y) {
  if (entry < 0 || entry >= 2 * BACKGROUND_HALF_FRAMES) return;
  DrawImage(x, y, background_frames[entry], 0);
}

// The cell holding the screen's top-left corner and its neighbours to the
// right, below and (for a shake that moves the picture down) above cover the
// screen for any scroll.
void DrawStageBackground() {
  SetDrawBrightness(fade_level, fade_level, fade_level);
  int sx = (int)player.scroll_x, sy = (int)player.scroll_y;
  int half = (int)(player.scroll_x / (float)HALF_W);
  int col = sx % HALF_W / CELL_W;
  int row = sy / CELL_H;
  int base = BACKGROUND_HALF_FRAMES * half + col + CELL_COLUMNS * row;
  int ox = -(sx % CELL_W) + screen_shake.offset_x;
  int oy = -(sy % CELL_H) + screen_shake.offset_y;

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
