// The heap in a browser: WebAssembly's memory starts as large as a stage's
// pictures need (the build's INITIAL_MEMORY) and its pages cost nothing to
// touch first, so there is nothing to reserve or warm.
#include "kit/sdl/sdl_internal.h"

void KitPrepareHeap() {}
void KitStartWarmingHeap() {}
void KitStopWarmingHeap() {}
bool KitHeapIsWarming() { return false; }
