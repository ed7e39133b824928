#include "stage/stage_start.h"

void SetUpStageStart1() {}
void SetUpStageStart2() {}
void SetUpStageStart3() {}
void SetUpStageStart4() {}
void SetUpCheckpointStart1() {}
void SetUpCheckpointStart2() {}
void SetUpCheckpointStart3() {}
void SetUpCheckpointStart4() {}
