// The per-frame trace: one JSON object per line, written after each frame.
#pragma once

#include <cstdio>

// `only`: the keys to write, comma-separated (the frame number always comes);
// null for every key.
void WriteFrameTrace(FILE* out, long long frame, const char* only);
