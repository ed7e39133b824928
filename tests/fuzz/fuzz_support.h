// What the fuzz targets share: a scratch data tree for the readers, which
// take their files by path through the kit, and a check that stops the run
// the way a sanitizer would when an invariant breaks.
//
// Every target defines LLVMFuzzerTestOneInput. In the fuzz build it is a
// libFuzzer program; in the other builds run_inputs.cpp gives it a main that
// feeds it the seed corpus and the regression inputs as a normal test.
#pragma once

#include <cstddef>
#include <cstdint>

// The directory holding the scratch dat/ tree; made on first use, removed at
// exit. The kit is configured to read dat/ from it (headless).
const char* FuzzDataRoot();

// Writes `data` as the file `relative` ("dat/csv/stage0.csv") of the tree.
void WriteFuzzFile(const char* relative, const uint8_t* data, size_t size);

// Removes the file `relative` from the tree, if present.
void RemoveFuzzFile(const char* relative);

// Back to the state a freshly started game has before its first stage: every
// record the readers and their consumers touch zeroed, the buttons assigned,
// the random numbers seeded, the recording kit emptied (and told to keep no
// record of the calls: the targets check the game's state, not its calls).
void ResetGameForFuzz();

// Holds the logical buttons of the next frame exactly as the input sampling
// would leave them after `held` (one bit per logical button) has been held
// since the previous call.
void HoldButtons(unsigned held);

[[noreturn]] void FuzzFail(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) FuzzFail(#condition, __FILE__, __LINE__); \
  } while (0)
