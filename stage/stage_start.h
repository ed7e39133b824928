// (Re)starting play on a stage: at its beginning or at the checkpoint.
#pragma once

void SetUpStageStart1();
void SetUpStageStart2();
void SetUpStageStart3();
void SetUpStageStart4();
void SetUpCheckpointStart1();
void SetUpCheckpointStart2();
void SetUpCheckpointStart3();
void SetUpCheckpointStart4();
// Where the camera is as stage `index` (0..3) opens, and as play restarts
// at its beginning.
void StageOpeningView(int index, float* scroll_x, float* scroll_y);
