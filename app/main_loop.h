// The spine of the game: the phase machine run once per frame.
#pragma once

#include "core/phase.h"
#include "scene/pause.h"

void ResetPlayerForNewGame();
// The player's shooting in a frame of play: the charge counts, shows (its
// particles, glow and sound) and is let go as shots. Put together here, as the
// charge's effects lie above the player.
void UpdatePlayerShooting();
// Whether the player has passed the current stage's checkpoint line, or
// reached its boss gate (stage_rows).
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
// The options screen, opened by F1 or the pad's Back at the title and in the
// pause menus: while it is open the pass of the loop is a still frame of its
// own and the game's frames stand still. Reads the pass's presses; true when
// the pass was the screen's, false when the game's frame is to run (also in
// the pass the player leaves it).
bool RunOptionsPass();

// One whole frame: sampling, sounds, handler, readout, music, pause, pacing and
// the flip. Returns 1 when the program must end.
int RunFrame();
