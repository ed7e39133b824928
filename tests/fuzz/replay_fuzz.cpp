// The replay file: parsed, read back frame by frame, written out and read
// in again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kit/replay.h"

static Replay parsed, reread;  // large: kept out of the stack

// Checks that each count stays within its table limit, that changes keep frame order and end with
// a NUL, and that the entry counts, each positive, add up to total_frames; the sum is kept in a
// long long.
static void CheckSums(const Replay& r) {
  FUZZ_CHECK(r.entry_count >= 0 && r.entry_count <= REPLAY_MAX_ENTRIES);
  FUZZ_CHECK(r.condition_count >= 0 && r.condition_count <= REPLAY_MAX_CONDITIONS);
  FUZZ_CHECK(r.change_count >= 0 && r.change_count <= REPLAY_MAX_CHANGES);
  for (int i = 0; i < r.change_count; i++) {
    FUZZ_CHECK(r.changes[i].frame >= 0 && r.changes[i].frame <= r.total_frames);
    FUZZ_CHECK(i == 0 || r.changes[i].frame >= r.changes[i - 1].frame);
    FUZZ_CHECK(memchr(r.changes[i].value, 0, REPLAY_VALUE_MAX) != nullptr);
  }
  long long total = 0;
  for (int i = 0; i < r.entry_count; i++) {
    FUZZ_CHECK(r.entries[i].count > 0);
    total += r.entries[i].count;
  }
  FUZZ_CHECK(total == r.total_frames);
}

// Compares the first count records of each array by frame, name and value only; the line field is
// left out, so a file rewritten with its lines in other places still counts as the same.
static bool SameConditions(const ReplayCondition* a, const ReplayCondition* b, int count) {
  for (int i = 0; i < count; i++)
    if (a[i].frame != b[i].frame || strcmp(a[i].name, b[i].name) || strcmp(a[i].value, b[i].value)) return false;
  return true;
}

static bool SameEntries(const Replay& a, const Replay& b) {
  // The seed value matters only when both replays have one.
  if (a.has_seed != b.has_seed || (a.has_seed && a.seed != b.seed)) return false;
  if (a.condition_count != b.condition_count || a.change_count != b.change_count) return false;
  if (!SameConditions(a.conditions, b.conditions, a.condition_count)) return false;
  if (!SameConditions(a.changes, b.changes, a.change_count)) return false;
  if (a.entry_count != b.entry_count || a.total_frames != b.total_frames) return false;
  for (int i = 0; i < a.entry_count; i++) {
    const ReplayEntry &x = a.entries[i], &y = b.entries[i];
    if (x.count != y.count || x.keys != y.keys || x.pad != y.pad) return false;
  }
  return true;
}

// The keys of a frame are those of the entry the frame falls in.
static void CheckLookups(const Replay& r) {
  long long start = 0;
  for (int i = 0; i < r.entry_count && i < 64; i++) {
    // Asks for the last frame of each entry: counts 3 and 2 give frames 2 and 4. Only the first 64
    // entries are checked.
    ReplayEntry at = ReplayKeysAt(&r, start + r.entries[i].count - 1);
    FUZZ_CHECK(at.keys == r.entries[i].keys && at.pad == r.entries[i].pad);
    start += r.entries[i].count;
  }
  // The frame just past the end reads as no keys and no pad.
  ReplayEntry past = ReplayKeysAt(&r, r.total_frames);
  FUZZ_CHECK(past.keys == 0 && past.pad == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDataRoot();
  char error[256] = "";
  std::string text((const char*)data, size);
  // The file as given (a NUL inside is refused) and the text up to a NUL.
  WriteFuzzFile("dat/replay.txt", data, size);
  std::string path = std::string(FuzzDataRoot()) + "/dat/replay.txt";
  // The file is loaded before parsing so that both results come from the same bytes; reread is
  // overwritten again by the second load below.
  int loaded = LoadReplayFile(path.c_str(), &reread, error, sizeof error);
  if (loaded) CheckSums(reread);
  FUZZ_CHECK(memchr(error, 0, sizeof error) != nullptr);

  // c_str() stops at the first NUL, so the parser sees only the text before it.
  if (!ParseReplay(text.c_str(), &parsed, error, sizeof error)) {
    FUZZ_CHECK(memchr(error, 0, sizeof error) != nullptr);
    // A text the parser refuses must not load from the file either.
    FUZZ_CHECK(!loaded);
    return 0;
  }
  CheckSums(parsed);
  CheckLookups(parsed);
  // Only without a NUL do the file and the string hold the same text, so only then must they
  // agree.
  if (text.find('\0') == std::string::npos) FUZZ_CHECK(loaded && SameEntries(parsed, reread));

  std::string saved = std::string(FuzzDataRoot()) + "/dat/replay2.txt";
  // Saving the parsed replay and loading it again must give the same entries, conditions and
  // changes.
  FUZZ_CHECK(SaveReplayFile(saved.c_str(), &parsed) == 0);
  FUZZ_CHECK(LoadReplayFile(saved.c_str(), &reread, error, sizeof error));
  FUZZ_CHECK(SameEntries(parsed, reread));
  return 0;
}
