// What the game shows of the run's clock: the timer for players who race
// (the game's time in the top-right corner during a stage, and at a stage
// clear the stage's time beside its best), and the mark of an assisted game
// at the ending. Drawing only, from run_clock (core/progress.h).
#pragma once

#include "core/phase.h"

// Over the picture of the frame whose handler ran `ran`.
void DrawRunOverlays(FuncState ran);
