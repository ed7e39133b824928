// The spine of the game: the phase machine run once per frame.
#pragma once

extern int func_state;    // current phase
extern int stage_index;   // 0..3 (4 for one frame after the last stage)
extern int fade_level;    // stage brightness for fades; may run below 0
extern int screen_timer;  // frame counter of the full-screen pictures
extern int state_timer;   // frame counter of play and of the stage fade-out
extern int pause_snapshot;

typedef void (*StageRoutine)();
extern const StageRoutine stage_setup_table[4];
extern const StageRoutine stage_start_table[4];
extern const StageRoutine checkpoint_start_table[4];

void ResetPlayerForNewGame();
int PassedCheckpoint();
int ReachedBossGate();

// Runs the handler of the current phase. Returns 1 when the game must end at
// once (phase 900), else 0.
int RunStateHandler();
// One whole frame: sampling, sounds, handler, readout, music, pause, pacing and
// the flip. Returns 1 when the program must end.
int RunFrame();
