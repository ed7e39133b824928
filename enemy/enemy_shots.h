// Shots fired by ordinary enemies.
#pragma once

void UpdateEnemyShots();  // fire, move and draw
