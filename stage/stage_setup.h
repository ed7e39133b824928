// Loading a stage: picture halves, terrain, enemy and boss pictures.
#pragma once

enum { BACKGROUND_HALF_FRAMES = 98 };
extern int background_frames[2 * BACKGROUND_HALF_FRAMES];

void SetUpStage1();
void SetUpStage2();
void SetUpStage3();
void SetUpStage4();
void FreeStagePictures();
// At the title: the game before released, and the pictures of the stage a
// new game starts at (index 0..3) fetched ahead.
void PrepareNewGameStage(int index);
