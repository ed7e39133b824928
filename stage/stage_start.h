// (Re)starting play on a stage: at its beginning or at the checkpoint.
#pragma once

struct StageRow;
struct StartPoint;

// Play from `start`, the stage's start or its checkpoint (stage.start,
// stage.checkpoint).
void StartPlay(const StageRow& stage, const StartPoint& start);
