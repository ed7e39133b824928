// The heap the pictures live in. A stage's background is 96 screens of
// 640 x 480, 118 MB of textures made in one frame; on a virtual machine the
// first touch of each fresh 4 KB page costs more than decoding the picture.
// So the heap is grown once, at start-up, to hold a stage's pictures, in
// memory advised for 2 MB pages, and kept: blocks of any size come from it
// (not from a mapping of their own), and what one stage gives back the next
// one reuses.
//
// The first stage still pays for the pages: each fresh one is zeroed by the
// system at its first touch, and on a virtual machine that costs more than
// the decoding. While the title is up a thread asks for them ahead
// (MADV_POPULATE_WRITE faults them in, contents untouched, so it needs no
// say in what the allocator keeps there). It starts once the first picture
// is shown, from where the allocator carves its next block, and goes no
// further than the first stage fills: the memory the game holds at its peak
// is the same.
#include <SDL.h>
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
  WARMED = 128 * MB,  // less than a stage's pictures take
};

static uintptr_t warm_from, warm_to;
static SDL_Thread* warmer;
static pid_t warmer_process;  // a child made by fork has no such thread
static SDL_atomic_t stop_warming;
static SDL_atomic_t warming;  // 1 while the thread runs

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
    warm_from = from;
    warm_to = to;
  }
  for (void* block : blocks) free(block);
}

static int WarmHeap(void*) {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);  // the game's frames come first
  for (uintptr_t at = warm_from; at < warm_to && !SDL_AtomicGet(&stop_warming); at += HUGE_PAGE)
    if (madvise((void*)at, HUGE_PAGE, MADV_POPULATE_WRITE) != 0) break;  // a kernel before 5.14
  SDL_AtomicSet(&warming, 0);
  return 0;
}

void KitStartWarmingHeap() {
  static bool started = false;
  if (started || warm_to <= warm_from) return;
  started = true;
  void* next_block = malloc(MB);
  uintptr_t from = (uintptr_t)next_block & ~(uintptr_t)(HUGE_PAGE - 1);
  free(next_block);
  if (from < warm_from || from >= warm_to) return;  // not carved from the reserve
  warm_from = from;
  if (warm_to - from > WARMED) warm_to = from + WARMED;
  SDL_AtomicSet(&stop_warming, 0);
  SDL_AtomicSet(&warming, 1);
  warmer = SDL_CreateThread(WarmHeap, "heap warmer", nullptr);
  if (!warmer) SDL_AtomicSet(&warming, 0);
  warmer_process = getpid();
}

bool KitHeapIsWarming() { return SDL_AtomicGet(&warming) != 0; }

void KitStopWarmingHeap() {
  if (!warmer) return;
  if (warmer_process == getpid()) {
    SDL_AtomicSet(&stop_warming, 1);
    SDL_WaitThread(warmer, nullptr);
  }
  warmer = nullptr;
  SDL_AtomicSet(&warming, 0);
}
