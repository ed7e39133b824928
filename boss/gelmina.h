// Gelmina, the stage-2 boss: its own actions. Its chooser is in boss.h, its
// shot patterns (HomingShot, FastShot) in patterns.h.
#pragma once

bool ActHomingCast(int boss);   // hang still and send a homing orb
bool ActFigureEight(int boss);  // rise, swing in a figure eight firing fast shots, sink
