// The program: options, start-up, the frame loop, and the developer's tools
// around it (replays, the per-frame trace, screenshots).
#pragma once

#include <cstdint>
#include <cstdio>

// Returns the program's result: 0 after a normal end (and after --help or
// --version), -1 when the kit cannot start, 1 when no game data is found, 2
// for bad options or a bad replay.
int GameMain(int argc, char** argv);

// For tools and tests that run the game in a loop of their own, on whichever
// kit they link. Start-up as the program does it after its options: seed,
// window title, kit, back buffer, buttons, phase 0, and new games starting at
// `stage` (1..4; 0 for the first). The kit must be configured already.
// Returns 0, or -1 when the kit cannot start.
int StartGame(int windowed, uint32_t seed, int stage);
// Records the run's keys into `path` from now on (written at KitEnd), with
// `seed` and the conditions in force; a condition changed between two frames
// (SetLanguage, SetAssists, a new game's stage) goes in as an "at FRAME" line.
void StartRecording(const char* path, uint32_t seed);
// One pass of the frame loop, then the frame's line of `trace` (if given) as
// frame number `frame`, and the frame's messages are dropped. Returns 1 when
// the program must end: the window closed or the player quit.
int RunOneFrame(FILE* trace, long long frame);
// The pass alone (window messages, the screen cleared, the frame), leaving
// the frame's messages for the caller to read. 1 as above.
int RunLoopPass();
// Whether the last pass ran a frame of the game (not a still frame of the
// options screen).
int PassRanAFrame();
