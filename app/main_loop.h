// The spine of the game: the phase machine run once per frame.
#pragma once

#include "core/phase.h"
#include "scene/pause.h"

typedef void (*StageRoutine)();
extern const StageRoutine stage_setup_table[4];
extern const StageRoutine stage_start_table[4];
extern const StageRoutine checkpoint_start_table[4];

void ResetPlayerForNewGame();
int PassedCheckpoint();
int ReachedBossGate();

// The pause column of the state table.
typedef PauseChoice (*PauseMenu)();
FuncState PausedPhaseOf(FuncState state);   // the phase Escape leads to, or state itself
FuncState ResumedPhaseOf(FuncState paused);  // the phase a pause returns to, or paused itself
PauseMenu PauseMenuOf(FuncState state);      // the menu over a paused phase, or nullptr

// Pausing, the pause menus and resuming: the pause column of the state table.
void UpdatePause();

// The phase machine at its first phase, as the program starts.
void StartAtBoot();

// Runs the handler of the current phase. Returns 1 when the game must end at
// once (phase 900), else 0.
int RunStateHandler();
// One whole frame: sampling, sounds, handler, readout, music, pause, pacing and
// the flip. Returns 1 when the program must end.
int RunFrame();
