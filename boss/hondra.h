// Hondra, the stage-1 boss: its own actions. Its chooser is in boss.h, its
// shot pattern (ScatterShots) in patterns.h.
#pragma once

bool ActScatterAndRun(int boss);  // stand spraying bullets, then run at the player
bool ActLeap(int boss);           // a dashing jump toward the player
