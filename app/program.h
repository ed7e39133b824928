// The program: options, start-up, the frame loop, and the developer's tools
// around it (replays, the per-frame trace, screenshots).
#pragma once

// Returns the program's result: 0 after a normal end, -1 when the kit cannot
// start, 2 for bad options or a bad replay.
int GameMain(int argc, char** argv);
