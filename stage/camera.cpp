#include "stage/camera.h"

#include "core/phase.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "player/player.h"
#include "stage/stage_setup.h"

// The cells of the stage picture that cover the screen, placed by
// PlaceBackgroundCells (stage_setup.h), drawn back to front.
void DrawStageBackground() {
  SetDrawBrightness(fade_level, fade_level, fade_level);
  PlacedCell cells[CELLS_IN_VIEW];
  int n = PlaceBackgroundCells(player.scroll_x, player.scroll_y, screen_shake.offset_x, screen_shake.offset_y,
                               cells);
  for (int i = 0; i < n; i++) DrawImage(cells[i].x, cells[i].y, background_frames[cells[i].entry], 0);
  SetDrawBrightness(255, 255, 255);
}
