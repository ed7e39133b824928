#include "stage/stage_setup.h"

int background_frames[2 * BACKGROUND_HALF_FRAMES];

void SetUpStage1() {}
void SetUpStage2() {}
void SetUpStage3() {}
void SetUpStage4() {}
void FreeStagePictures() {}
