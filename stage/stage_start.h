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
