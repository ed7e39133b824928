/* Loaded into the real program by pacing_bench (LD_PRELOAD): notes the real
 * time of every SDL_RenderPresent, so the bench sees the intervals a player
 * sees between pictures, measured outside the game. The times are written as
 * microseconds, one per line, to the file PRESENT_CLOCK_OUT names when the
 * program ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef void (*PresentFn)(SDL_Renderer*);

enum { MAX_PRESENTS = 1 << 20 };
static long long presents[MAX_PRESENTS];
static long long present_us[MAX_PRESENTS];
static long present_count;

static long long NowMicroseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static PresentFn real_present;
  if (!real_present) real_present = (PresentFn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
  long long before = NowMicroseconds();
  real_present(renderer);
  if (present_count < MAX_PRESENTS) {
    presents[present_count] = NowMicroseconds();
    present_us[present_count] = presents[present_count] - before;
    present_count++;
  }
}

__attribute__((destructor)) static void WritePresents(void) {
  const char* path = getenv("PRESENT_CLOCK_OUT");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (!out) return;
  for (long i = 0; i < present_count; i++) fprintf(out, "%lld %lld\n", presents[i], present_us[i]);
  fclose(out);
}
