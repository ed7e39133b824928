// The program: options, start-up, the frame loop, and the developer's tools
// around it (replays, the per-frame trace, screenshots).
#pragma once

// Returns the program's result: 0 after a normal end (and after --help or
// --version), -1 when the kit cannot start, 1 when no game data is found, 2
// for bad options or a bad replay.
int GameMain(int argc, char** argv);
