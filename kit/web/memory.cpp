// The heap in a browser: WebAssembly's memory starts as large as a stage's
// pictures need (the build's INITIAL_MEMORY) and grows as asked; there is
// nothing to set up.
#include "kit/sdl/sdl_internal.h"

void KitPrepareHeap() {}
