// The picture heap on Windows: nothing to prepare. The reserve and the
// warmer of kit/linux/memory.cpp answer glibc's allocator and Linux's fresh
// pages; Windows' heap keeps large blocks mapped on its own terms, and the
// game loads its stages all the same without them.
#include "kit/sdl/sdl_internal.h"

void KitPrepareHeap() {}
void KitStartWarmingHeap() {}
bool KitHeapIsWarming() { return false; }
void KitStopWarmingHeap() {}
