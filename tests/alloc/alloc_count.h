// Counting heap allocations: this program replaces the global allocation
// functions (operator new and delete in all their forms and, outside the
// sanitizer build, malloc and its kin). Counting is off until asked for.
//
// An allocation is the program's own when it is made by C++ code (operator
// new) or when the nearest caller of malloc outside the C and C++ runtimes
// is this program: the game, the kit, or a runtime call the kit made (fopen,
// iconv_open). Blocks a library such as SDL takes for its own work inside
// a call are counted apart, by library.
#pragma once

#include <string>

struct AllocCount {
  long long own;         // the program's own allocations
  long long releases;    // blocks given back (anyone's)
  long long libraries;   // blocks libraries took for their own work
};

void StartCountingAllocations();
AllocCount StopCountingAllocations();
// Where the first of the program's own allocations of the last count came
// from (symbolized call stacks); "" when there were none.
std::string FirstAllocationSites();
// The libraries' own allocations since the program started counting for the
// first time, by library: "libSDL2-2.0.so.0 1234, ...".
std::string LibraryAllocations();
// True when malloc and its kin are counted as well as operator new.
bool CountsMalloc();
