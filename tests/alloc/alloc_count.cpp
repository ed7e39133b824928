/*
 * Replaces the global allocation functions so a test can count heap blocks between
 * StartCountingAllocations and StopCountingAllocations, telling the program's own blocks from
 * those a library takes for itself. The first start records the executable ranges of every loaded
 * object as program, runtime or library. Each allocation is charged to its caller's range, walking
 * the stack past runtime code when the direct caller is not a library. The C functions forward to
 * glibc's __libc_ entry points, and the thread-local noting flag keeps allocations made during the
 * counting itself out of the counts.
 */
#include "alloc/alloc_count.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define COUNT_MALLOC 0  // AddressSanitizer owns malloc; operator new is still ours
#else
#define COUNT_MALLOC 1
#endif

// Up to SITES call stacks of DEPTH frames each are kept per count, and segments beyond MAX_RANGES
// are dropped from the range table.
enum { SITES = 6, DEPTH = 24, MAX_RANGES = 256, MAX_LIBRARIES = 64 };

// A plain global, not one per thread: while it is set, allocations on every thread are counted.
static bool counting;
static thread_local bool noting;  // inside the bookkeeping: its own allocations are not counted
// Reset at each start. library_counts below is not reset, so LibraryAllocations sums every count
// since the first start.
static long long own, releases, library_total;
static void* sites[SITES][DEPTH];
static int site_depth[SITES];
static int site_count;

// ---- who is calling ---------------------------------------------------------------

// Executable code of every loaded object: the program itself, the runtimes
// that allocate on their caller's behalf, and the other libraries.
enum Owner { OWNER_PROGRAM, OWNER_RUNTIME, OWNER_LIBRARY };
struct CodeRange {
  uintptr_t start, end;
  Owner owner;
  int library;  // index into library_names for OWNER_LIBRARY
};
static CodeRange ranges[MAX_RANGES];
static int range_count;
static char library_names[MAX_LIBRARIES][64];
static long long library_counts[MAX_LIBRARIES];
static int library_count;

// Compares by prefix, so versioned file names such as libc.so.6 match, and an empty name matches
// none.
static bool IsRuntime(const char* base) {
  static const char* const kRuntimes[] = {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so",
                                          "ld-linux", "libpthread.so", "libdl.so"};
  for (const char* r : kRuntimes)
    if (strncmp(base, r, strlen(r)) == 0) return true;
  return false;
}

// Finds or adds a library by file name, truncated to 63 characters. Once MAX_LIBRARIES names are
// held, any new library shares the last slot and its counts mix with that library's.
static int LibraryIndex(const char* base) {
  for (int i = 0; i < library_count; i++)
    if (strcmp(library_names[i], base) == 0) return i;
  if (library_count == MAX_LIBRARIES) return MAX_LIBRARIES - 1;
  snprintf(library_names[library_count], sizeof library_names[0], "%s", base);
  return library_count++;
}

// dl_iterate_phdr calls this once per loaded object, and returning 0 lets the walk go on to the
// next object.
static int NoteObject(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name ? info->dlpi_name : "";
  const char* slash = strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  bool program = range_count == 0 && name[0] == 0;  // the first object is the program
  Owner owner = program ? OWNER_PROGRAM : IsRuntime(base) ? OWNER_RUNTIME : OWNER_LIBRARY;
  for (int i = 0; i < info->dlpi_phnum && range_count < MAX_RANGES; i++) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    // Objects with an empty name that come after the first are grouped under one shared name.
    int library = owner == OWNER_LIBRARY ? LibraryIndex(base[0] ? base : "(vdso)") : -1;
    ranges[range_count++] = CodeRange{start, start + ph.p_memsz, owner, library};
  }
  return 0;
}

// A linear search. An address in no recorded range, such as code loaded after the first start,
// gives null.
static const CodeRange* RangeOf(void* address) {
  uintptr_t a = (uintptr_t)address;
  for (int i = 0; i < range_count; i++)
    if (a >= ranges[i].start && a < ranges[i].end) return &ranges[i];
  return nullptr;
}

// Counts a block: from operator new always the program's own; from malloc
// the program's own when the nearest caller beyond the runtimes is the
// program. `caller` is the code that called malloc: most blocks come straight
// from a library's code and need no walk up the stack (frames 0 and 1 of a
// walk are this function and the malloc it serves).
__attribute__((noinline)) static void NoteAllocation(bool from_cxx, void* caller_address) {
  if (!counting || noting) return;
  noting = true;
  // A null caller sends C++ allocations past the library shortcut straight to the stack walk,
  // which for them only serves to save their site.
  const CodeRange* caller = from_cxx ? nullptr : RangeOf(caller_address);
  // The shortcut: a malloc called directly from a library's code belongs to that library, and no
  // backtrace is taken.
  if (caller && caller->owner == OWNER_LIBRARY) {
    library_total++;
    library_counts[caller->library]++;
    noting = false;
    return;
  }
  void* frames[DEPTH];
  int depth = backtrace(frames, DEPTH);
  if (!from_cxx) {
    caller = nullptr;
    // The first frame that lies in a known range outside the runtimes decides. Frames in no range
    // are passed over, and a walk that finds no such frame leaves caller null.
    for (int i = 2; i < depth && !caller; i++) {
      const CodeRange* r = RangeOf(frames[i]);
      if (r && r->owner != OWNER_RUNTIME) caller = r;
    }
  }
  // A malloc whose walk found no deciding frame falls to the else branch, so it adds to
  // library_total but to no single library's count.
  if (from_cxx || (caller && caller->owner == OWNER_PROGRAM)) {
    own++;
    if (site_count < SITES) {
      memcpy(sites[site_count], frames, sizeof frames);
      site_depth[site_count++] = depth;
    }
  } else {
    library_total++;
    if (caller) library_counts[caller->library]++;
  }
  noting = false;
}

static void NoteRelease() {
  if (counting && !noting) releases++;
}

void StartCountingAllocations() {
  if (range_count == 0) {
    void* warm[2];
    backtrace(warm, 2);  // the unwinder loads itself on first use
    dl_iterate_phdr(NoteObject, nullptr);
  }
  own = releases = library_total = 0;
  site_count = 0;
  counting = true;
}

AllocCount StopCountingAllocations() {
  counting = false;
  return AllocCount{own, releases, library_total};
}

bool CountsMalloc() { return COUNT_MALLOC; }

// Call after stopping, since backtrace_symbols and the string building allocate. Frame 0 of each
// stack, NoteAllocation itself, is left out.
std::string FirstAllocationSites() {
  std::string out;
  for (int i = 0; i < site_count; i++) {
    out += "allocation " + std::to_string(i + 1) + ":\n";
    char** names = backtrace_symbols(sites[i], site_depth[i]);
    for (int k = 1; names && k < site_depth[i]; k++) out += std::string("    ") + names[k] + "\n";
    free(names);
  }
  return out;
}

std::string LibraryAllocations() {
  std::string out;
  for (int i = 0; i < library_count; i++) {
    if (!library_counts[i]) continue;
    if (!out.empty()) out += ", ";
    out += std::string(library_names[i]) + " " + std::to_string(library_counts[i]);
  }
  return out.empty() ? "none" : out;
}

// ---- the C allocator --------------------------------------------------------------

#if COUNT_MALLOC
extern "C" {
// glibc's internal allocator entry points: calling them reaches the real allocator without going
// through the replacements below.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  // The return address is the code that called malloc, which NoteAllocation looks up first.
  NoteAllocation(false, __builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  NoteAllocation(false, __builtin_return_address(0));
  return __libc_calloc(count, size);
}
// A reallocation may move the block: counted as an allocation.
void* realloc(void* block, size_t size) {
  NoteAllocation(false, __builtin_return_address(0));
  return __libc_realloc(block, size);
}
void free(void* block) {
  // free(NULL) is passed on but not counted as a release.
  if (block) NoteRelease();
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) {
  NoteAllocation(false, __builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  NoteAllocation(false, __builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  NoteAllocation(false, __builtin_return_address(0));
  void* block = __libc_memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
}
// A zero-byte request becomes one byte, so operator new(0) still gets a distinct, non-null block.
static void* RawAlloc(size_t size) { return __libc_malloc(size ? size : 1); }
static void* RawAlignedAlloc(size_t size, size_t alignment) {
  return __libc_memalign(alignment, size ? size : 1);
}
static void RawFree(void* block) { __libc_free(block); }
#else
// In the sanitizer build these go through malloc, which is not replaced there, so they are not
// counted a second time.
static void* RawAlloc(size_t size) { return malloc(size ? size : 1); }
static void* RawAlignedAlloc(size_t size, size_t alignment) {
  // The size is rounded up to a multiple of the alignment: 100 bytes at alignment 64 become (100 +
  // 63) / 64 * 64 = 128.
  return aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
static void RawFree(void* block) { free(block); }
#endif

// ---- operator new and delete ------------------------------------------------------

static void* New(size_t size) {
  NoteAllocation(true, nullptr);
  void* block = RawAlloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

static void* NewAligned(size_t size, std::align_val_t alignment) {
  NoteAllocation(true, nullptr);
  void* block = RawAlignedAlloc(size, (size_t)alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

// Every operator delete form ends here and ignores any size and alignment it is given. Deleting
// null is neither counted nor passed on.
static void Delete(void* block) {
  if (!block) return;
  NoteRelease();
  RawFree(block);
}

void* operator new(size_t size) { return New(size); }
void* operator new[](size_t size) { return New(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  NoteAllocation(true, nullptr);
  return RawAlloc(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  NoteAllocation(true, nullptr);
  return RawAlloc(size);
}
void* operator new(size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  NoteAllocation(true, nullptr);
  return RawAlignedAlloc(size, (size_t)alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  NoteAllocation(true, nullptr);
  return RawAlignedAlloc(size, (size_t)alignment);
}

void operator delete(void* block) noexcept { Delete(block); }
void operator delete[](void* block) noexcept { Delete(block); }
void operator delete(void* block, size_t) noexcept { Delete(block); }
void operator delete[](void* block, size_t) noexcept { Delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete(void* block, std::align_val_t) noexcept { Delete(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Delete(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Delete(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Delete(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Delete(block);
}
