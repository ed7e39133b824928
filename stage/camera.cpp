#include "stage/camera.h"

#include "core/game_options.h"
#include "core/phase.h"
#include "effect/effect.h"
#include "kit/kit.h"
#include "player/player.h"
#include "stage/stage_setup.h"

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

// The cells of the stage picture that cover the screen, placed by
// PlaceBackgroundCells (stage_setup.h), drawn back to front.
void DrawStageBackground() {
  int brightness = StageBrightness();
  SetDrawBrightness(brightness, brightness, brightness);
  PlacedCell cells[CELLS_IN_VIEW];
  int n = PlaceBackgroundCells(player.scroll_x, player.scroll_y, ShownShakeX(), ShownShakeY(), cells);
  for (int i = 0; i < n; i++) DrawImage(cells[i].x, cells[i].y, background_frames[cells[i].entry], 0);
  SetDrawBrightness(255, 255, 255);
}
