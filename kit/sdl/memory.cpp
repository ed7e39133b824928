// The heap the pictures live in. A stage's background is 96 screens of
// 640 x 480, 118 MB of textures made in one frame; on a virtual machine the
// first touch of each fresh 4 KB page costs more than decoding the picture.
// So the heap is grown once, at start-up, to hold a stage's pictures, in
// memory advised for 2 MB pages, and kept: blocks of any size come from it
// (not from a mapping of their own), and what one stage gives back the next
// one reuses. Nothing is touched here, so nothing is resident until used.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "kit/sdl/sdl_internal.h"

enum : size_t {
  MB = 1u << 20,
  HUGE_PAGE = 2 * MB,
  BLOCK = 30 * MB,   // under the largest mapping threshold glibc accepts (32 MB)
  RESERVE = 210 * MB,
};

void KitPrepareHeap() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  if (!mallopt(M_MMAP_THRESHOLD, (int)(BLOCK + MB))) return;  // not glibc's malloc
  mallopt(M_TRIM_THRESHOLD, (int)(RESERVE + 64 * MB));
  void* blocks[RESERVE / BLOCK] = {};
  uintptr_t low = UINTPTR_MAX, high = 0;
  for (void*& block : blocks) {
    block = malloc(BLOCK);
    if (!block) break;
    low = (uintptr_t)block < low ? (uintptr_t)block : low;
    high = (uintptr_t)block + BLOCK > high ? (uintptr_t)block + BLOCK : high;
  }
  if (high > low) {
    uintptr_t from = (low + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
    uintptr_t to = high & ~(uintptr_t)(HUGE_PAGE - 1);
    if (to > from) madvise((void*)from, to - from, MADV_HUGEPAGE);
  }
  for (void* block : blocks) free(block);
}
