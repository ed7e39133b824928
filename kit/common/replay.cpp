/*
 * Reads and writes the replay text format. Lines are "#" comments, "seed N" first, header
 * conditions, "at FRAME NAME VALUE" changes, and "COUNT KEYS" runs, where KEYS is "-" or
 * comma-joined key names and "padN". ParseReplay resets a Replay and fills it line by line;
 * LoadReplayFile feeds it a whole file. ReplayKeysAt walks the runs, and ReplayAppend grows them
 * one frame at a time. SaveReplayFile writes the same format back, splitting a run wherever a
 * change falls inside it, so that ParseReplay accepts it again.
 */
#include "kit/replay.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/kit.h"

// name      scan code     (same order as ReplayKey)
static const struct {
  // The index is the key's bit in ReplayEntry::keys. The names are both parsed and written, so
  // renaming one stops older files from parsing.
  const char* name;
  int scan_code;
} kReplayKeys[RKEY_COUNT] = {
    {"down", KEY_DOWN},   {"left", KEY_LEFT},        {"right", KEY_RIGHT},
    {"up", KEY_UP},       {"shot", KEY_Z},           {"skip", KEY_LCONTROL},
    {"jump", KEY_X},      {"special", KEY_LSHIFT},   {"pause", KEY_ESCAPE},
};

// Keys out of range give 0 and "", not an out-of-bounds read.
int ReplayKeyScanCode(int key) { return key >= 0 && key < RKEY_COUNT ? kReplayKeys[key].scan_code : 0; }
const char* ReplayKeyName(int key) { return key >= 0 && key < RKEY_COUNT ? kReplayKeys[key].name : ""; }

// The leading digit is required because strtoull would otherwise accept spaces and a sign ("-1"
// wraps to a huge value). The whole string must be consumed: "12x" fails on *end == 'x'.
static bool ParseUnsigned(const char* s, unsigned long long max, unsigned long long* out) {
  if (!*s || !isdigit((unsigned char)*s)) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = strtoull(s, &end, 10);
  if (errno || *end || v > max) return false;
  *out = v;
  return true;
}

// A game key sets its bit in keys. "padN" with N from 0 to 15 sets pad bit N, so "pad3" ORs in 8.
// "pad16" and a bare "pad" fail.
static bool ParseKeyName(const std::string& name, ReplayEntry* entry) {
  for (int k = 0; k < RKEY_COUNT; k++) {
    if (name == kReplayKeys[k].name) {
      entry->keys |= (uint16_t)(1u << k);
      return true;
    }
  }
  unsigned long long bit = 0;
  if (name.compare(0, 3, "pad") == 0 && ParseUnsigned(name.c_str() + 3, 15, &bit)) {
    entry->pad |= (uint16_t)(1u << bit);
    return true;
  }
  return false;
}

// An empty name, as in "shot,,jump" or a trailing comma, matches nothing and fails the line. A
// repeated name only ORs the same bit again.
static bool ParseKeys(const std::string& list, ReplayEntry* entry) {
  if (list == "-") return true;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ParseKeyName(name, entry)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The names a condition line may have in the header, and in an "at" line.
static const char* const kHeaderNames[] = {"stage", "lang", "assist", "version"};
// "version" is absent from this list, so it can only be stated in the header.
static const char* const kChangeNames[] = {"stage", "lang", "assist"};

template <size_t N>
static bool OneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// A value must be one word of printable ASCII, short enough to fit c.value with its terminator, so
// the snprintf calls below never cut it.
static bool OneWord(const std::string& value) {
  if (value.empty() || value.size() >= REPLAY_VALUE_MAX) return false;
  for (char c : value)
    if ((unsigned char)c <= ' ' || (unsigned char)c >= 0x7F) return false;
  return true;
}

static bool AddCondition(ReplayCondition* table, int* count, int max, long long frame, int line,
                         const std::string& name, const std::string& value) {
  // A full table fails the line instead of dropping the condition silently.
  if (*count >= max || !OneWord(value) || name.size() >= REPLAY_NAME_MAX) return false;
  ReplayCondition& c = table[(*count)++];
  c.frame = frame;
  c.line = line;
  snprintf(c.name, sizeof c.name, "%s", name.c_str());
  snprintf(c.value, sizeof c.value, "%s", value.c_str());
  return true;
}

int ReplayAddCondition(Replay* replay, const char* name, const char* value) {
  if (!name || !value || !OneOf(name, kHeaderNames) || ReplayConditionValue(replay, name)) return 0;
  return AddCondition(replay->conditions, &replay->condition_count, REPLAY_MAX_CONDITIONS, 0, 0, name, value);
}

// The change is stamped with the frames recorded so far, so it takes effect before the keys
// appended next. Repeats are allowed.
int ReplayAddChange(Replay* replay, const char* name, const char* value) {
  if (!name || !value || !OneOf(name, kChangeNames)) return 0;
  return AddCondition(replay->changes, &replay->change_count, REPLAY_MAX_CHANGES, replay->total_frames, 0,
                      name, value);
}

// Returns the first match, or nullptr when the name is absent.
const char* ReplayConditionValue(const Replay* replay, const char* name) {
  for (int i = 0; i < replay->condition_count; i++)
    if (!strcmp(replay->conditions[i].name, name)) return replay->conditions[i].value;
  return nullptr;
}

// '\r' is trimmed along with spaces, so files with CR LF line ends parse the same.
static std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// "at FRAME NAME VALUE": FRAME is where the keys read so far end, so the
// line stands before the keys of its frame.
static bool ParseChange(const std::string& rest, int line_number, Replay* out) {
  size_t space = rest.find_first_of(" \t");
  if (space == std::string::npos) return false;
  unsigned long long frame = 0;
  if (!ParseUnsigned(rest.substr(0, space).c_str(), 100000000000ull, &frame)) return false;
  // The frame must equal the frames read so far, so changes stand in order at their own position.
  // After "60 -" and "30 shot", only "at 90 ..." is accepted.
  if ((long long)frame != out->total_frames) return false;
  std::string condition = Trim(rest.substr(space));
  size_t gap = condition.find_first_of(" \t");
  if (gap == std::string::npos) return false;
  std::string name = condition.substr(0, gap);
  if (!OneOf(name, kChangeNames)) return false;
  return AddCondition(out->changes, &out->change_count, REPLAY_MAX_CHANGES, (long long)frame, line_number, name,
                      Trim(condition.substr(gap)));
}

// One line of the file: a seed, a condition, a change, or a count and the
// keys held. `in_header` is true until the first keys or change.
static bool ParseLine(const std::string& line, int line_number, bool first_entry, bool in_header,
                      Replay* out) {
  // Every accepted line has a head and a rest, so a lone word such as "seed" is malformed.
  size_t space = line.find_first_of(" \t");
  if (space == std::string::npos) return false;
  std::string head = line.substr(0, space);
  std::string rest = Trim(line.substr(space));
  unsigned long long value = 0;
  if (head == "seed") {
    // "seed" is accepted only as the first non-comment line. Comments and blank lines before it do
    // not count.
    if (!first_entry || !ParseUnsigned(rest.c_str(), 0xFFFFFFFFull, &value)) return false;
    out->has_seed = 1;
    out->seed = (uint32_t)value;
    return true;
  }
  if (head == "at") return ParseChange(rest, line_number, out);
  if (OneOf(head, kHeaderNames)) {
    // Header conditions are refused once keys or a change have been read, and a name may not
    // appear twice.
    if (!in_header || ReplayConditionValue(out, head.c_str())) return false;
    return AddCondition(out->conditions, &out->condition_count, REPLAY_MAX_CONDITIONS, 0, line_number, head,
                        rest);
  }
  ReplayEntry entry = {0, 0, 0};
  // A run holds 1 to 100000000 frames, the same cap ReplayAppend keeps. Its keys must be a single
  // word.
  if (!ParseUnsigned(head.c_str(), 100000000ull, &value) || value == 0) return false;
  if (rest.find_first_of(" \t") != std::string::npos || !ParseKeys(rest, &entry)) return false;
  if (out->entry_count >= REPLAY_MAX_ENTRIES) return false;
  entry.count = (int)value;
  out->entries[out->entry_count++] = entry;
  out->total_frames += entry.count;
  return true;
}

// Only the counts are reset; entries past entry_count keep stale data. error is written only when
// 0 is returned.
int ParseReplay(const char* text, Replay* out, char* error, int error_size) {
  out->has_seed = 0;
  out->seed = 0;
  out->condition_count = 0;
  out->change_count = 0;
  out->entry_count = 0;
  out->total_frames = 0;
  int line_number = 0;
  bool first_entry = true, in_header = true;
  const char* p = text;
  while (*p) {
    const char* end = strchr(p, '\n');
    std::string line = Trim(end ? std::string(p, (size_t)(end - p)) : std::string(p));
    // A last line without '\n' is still read, with p moved to its terminator.
    p = end ? end + 1 : p + strlen(p);
    line_number++;
    // Skipped lines still advance line_number, so error messages name the real line of the file.
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line, line_number, first_entry, in_header, out)) {
      snprintf(error, (size_t)error_size, "replay line %d is malformed: %s", line_number, line.c_str());
      return 0;
    }
    first_entry = false;
    // The header ends at the first accepted line that is neither the seed nor a header condition.
    if (line.compare(0, 5, "seed ") != 0 && !OneOf(line.substr(0, line.find_first_of(" \t")), kHeaderNames))
      in_header = false;
  }
  return 1;
}

int LoadReplayFile(const char* path, Replay* out, char* error, int error_size) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) {
    snprintf(error, (size_t)error_size, "cannot read replay %s", path);
    return 0;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  fclose(f);
  // A NUL byte would end the parse early at c_str(), hiding the rest of the file, so such a file
  // is refused.
  if (text.find('\0') != std::string::npos) {
    snprintf(error, (size_t)error_size, "replay %s is not text", path);
    return 0;
  }
  return ParseReplay(text.c_str(), out, error, error_size);
}

// A linear walk over the runs. With runs (60, -) and (30, shot), frame 75 becomes 15 in the second
// run, which gives shot. A frame that is negative or past the end gives an empty entry.
ReplayEntry ReplayKeysAt(const Replay* replay, long long frame) {
  ReplayEntry none = {0, 0, 0};
  if (!replay || frame < 0) return none;
  for (int i = 0; i < replay->entry_count; i++) {
    if (frame < replay->entries[i].count) return replay->entries[i];
    frame -= replay->entries[i].count;
  }
  return none;
}

// A frame equal to the last run extends it up to the parse cap. Once the table is full, new runs
// are dropped and total_frames stays put.
void ReplayAppend(Replay* replay, uint16_t keys, uint16_t pad) {
  if (replay->entry_count > 0) {
    ReplayEntry& last = replay->entries[replay->entry_count - 1];
    if (last.keys == keys && last.pad == pad && last.count < 100000000) {
      last.count++;
      replay->total_frames++;
      return;
    }
  }
  if (replay->entry_count >= REPLAY_MAX_ENTRIES) return;
  replay->entries[replay->entry_count++] = ReplayEntry{1, keys, pad};
  replay->total_frames++;
}

static void WriteKeys(FILE* f, const ReplayEntry& e) {
  if (!e.keys && !e.pad) {
    fputc('-', f);
    return;
  }
  const char* sep = "";
  for (int k = 0; k < RKEY_COUNT; k++)
    if (e.keys & (1u << k)) fprintf(f, "%s%s", sep, kReplayKeys[k].name), sep = ",";
  for (int b = 0; b < 16; b++)
    if (e.pad & (1u << b)) fprintf(f, "%spad%d", sep, b), sep = ",";
}

static void WriteEntry(FILE* f, const ReplayEntry& e, long long count) {
  fprintf(f, "%lld ", count);
  WriteKeys(f, e);
  fputc('\n', f);
}

// The changes before `frame` not written yet, from *next on.
static void WriteChanges(FILE* f, const Replay* replay, long long frame, int* next) {
  for (; *next < replay->change_count && replay->changes[*next].frame <= frame; ++*next) {
    const ReplayCondition& c = replay->changes[*next];
    fprintf(f, "at %lld %s %s\n", frame, c.name, c.value);
  }
}

int SaveReplayFile(const char* path, const Replay* replay, const char* notes) {
  FILE* f = KitOpenFile(path, "w");
  if (!f) return -1;
  fputs("# grelvane replay: COUNT KEYS per line\n", f);
  // Each line of the notes becomes its own comment line; a trailing '\n' adds no empty one.
  for (const char* line = notes; line && *line;) {
    const char* end = strchr(line, '\n');
    int length = end ? (int)(end - line) : (int)strlen(line);
    fprintf(f, "# %.*s\n", length, line);
    line = end ? end + 1 : line + length;
  }
  if (replay->has_seed) fprintf(f, "seed %u\n", replay->seed);
  for (int i = 0; i < replay->condition_count; i++)
    fprintf(f, "%s %s\n", replay->conditions[i].name, replay->conditions[i].value);
  // An entry that a change falls inside is written in two, the change between.
  long long start = 0;
  int next = 0;
  for (int i = 0; i < replay->entry_count; i++) {
    const ReplayEntry& e = replay->entries[i];
    long long written = 0;
    // Changes up to the current frame are always consumed first, so each count written is at least
    // 1. For example, a run (100, shot) from frame 0 with a change at 40 is written as "40 shot",
    // "at 40 ...", "60 shot".
    while (written < e.count) {
      WriteChanges(f, replay, start + written, &next);
      long long until = start + e.count;
      if (next < replay->change_count && replay->changes[next].frame < until) until = replay->changes[next].frame;
      WriteEntry(f, e, until - start - written);
      written = until - start;
    }
    start += e.count;
  }
  // Changes stamped at or after the last frame follow all the keys.
  WriteChanges(f, replay, start, &next);
  return fclose(f) == 0 ? 0 : -1;
}
