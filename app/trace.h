// The per-frame trace: one JSON object per line, written after each frame.
#pragma once

#include <cstdio>

void WriteFrameTrace(FILE* out, long long frame);
