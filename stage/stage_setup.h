// Loading a stage: picture halves, terrain, enemy and boss pictures.
#pragma once

// The stage picture is two halves, each cut into 16 x 3 cells of a screen
// (SCREEN_W x SCREEN_H) and loaded into 98 entries of background_frames.
enum { BACKGROUND_HALF_FRAMES = 98, BACKGROUND_COLUMNS = 16, BACKGROUND_ROWS = 3 };
extern int background_frames[2 * BACKGROUND_HALF_FRAMES];

struct StageRow;

// The stage's background halves, map and pictures, in place of the last
// stage's.
void SetUpStage(const StageRow& stage);
void FreeStagePictures();
// At the title: the game before released, and the pictures of the stage a
// new game starts at (index 0..STAGE_COUNT - 1) fetched ahead.
void PrepareNewGameStage(int index);
