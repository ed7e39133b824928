// The heap the pictures live in. Large blocks come and go stage after stage
// in sizes that vary: a screen's texture, a sheet's file, a picture as it
// decodes and its texture. Carved from the heap they would leave holes that
// the next stage's blocks do not fit, and the process would grow stage by
// stage (by 3 MB a stage, 10 MB over the game). Blocks from 256 KB up are
// mapped on their own instead, and given back whole when freed.
#include <malloc.h>

#include "kit/sdl/sdl_internal.h"

enum { OWN_MAPPING_FROM = 256 * 1024 };

void KitPrepareHeap() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  mallopt(M_MMAP_THRESHOLD, OWN_MAPPING_FROM);  // not glibc's malloc: nothing happens
}
