// Loading a stage: picture halves, terrain, enemy and boss pictures.
#pragma once

// The stage picture is two halves, each cut into 16 x 3 cells of a screen
// (SCREEN_W x SCREEN_H) and loaded into 98 entries of background_frames.
enum { BACKGROUND_HALF_FRAMES = 98, BACKGROUND_COLUMNS = 16, BACKGROUND_ROWS = 3 };
extern int background_frames[2 * BACKGROUND_HALF_FRAMES];

struct StageRow;

// A cell of the stage picture placed on the screen: its entry of
// background_frames and its top-left corner.
struct PlacedCell {
  int entry, x, y;
};
enum { CELLS_IN_VIEW = 7 };
// The cells that cover the screen with the camera at this scroll and the
// picture moved by the shake, in the order they are drawn (at most
// CELLS_IN_VIEW); their number.
int PlaceBackgroundCells(float scroll_x, float scroll_y, int shake_x, int shake_y, PlacedCell* out);

// The stage's background halves, map and pictures, in place of the last
// stage's.
void SetUpStage(const StageRow& stage);
void FreeStagePictures();
// At the title: the game before released, and the screens and pictures of
// the stage a new game starts at (index 0..STAGE_COUNT - 1) fetched ahead.
void PrepareNewGameStage(int index);
// As a stage ends: the screens and pictures of the next (index 0..STAGE_COUNT - 1; any
// other asks for nothing) fetched ahead.
void PrepareNextStage(int index);
