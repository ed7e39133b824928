// The game's only source of chance: a small PCG32 generator, the same on every
// backend, so a seed and a replay give the same game everywhere.
#include <cstdint>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

static uint64_t rng_state = 0x853c49e6748fea9bULL;
static const uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

static uint32_t NextRandom() {
  uint64_t old = rng_state;
  rng_state = old * 6364136223846793005ULL + kIncrement;
  uint32_t xorshifted = (uint32_t)(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = (uint32_t)(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint64_t KitRandomState() { return rng_state; }
void KitSetRandomState(uint64_t state) { rng_state = state; }

void SeedRandom(uint32_t seed) {
  rng_state = 0;
  NextRandom();
  rng_state += seed;
  NextRandom();
}

int RandomInt(int n) {
  if (n <= 0) return 0;
  // Rejection keeps every value of 0..n equally likely.
  uint32_t range = (uint32_t)n + 1u;
  uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  uint32_t r;
  do r = NextRandom();
  while (r >= limit);
  return (int)(r % range);
}
