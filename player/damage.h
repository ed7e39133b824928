// Life, death, lives and the status display.
#pragma once

void CheckPlayerDeath();
void RunDeathSequence();
void DrawStatus();
