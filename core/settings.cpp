#include "core/settings.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/game_options.h"
#include "kit/kit.h"

// ---- what the file may say -----------------------------------------------------

enum RowKind { ROW_NUMBER, ROW_CHOICE, ROW_OPTION, ROW_KEYS, ROW_PAD, ROW_TEXT };

// One setting. A row without a key takes every game key's name (the binding
// sections); adding a setting is adding a row and its field.
struct SettingRow {
  const char* section;
  const char* key;
  RowKind kind;
  int Settings::*number = nullptr;  // NUMBER, CHOICE, OPTION
  int low = 0, high = 0;            // NUMBER
  const char* choices = nullptr;    // CHOICE: "a|b|c", stored as the index
  // OPTION: a value the command line takes too, read by the option's own
  // parser so that the file and the option accept the same texts.
  int (*parse)(const char* text, int* value) = nullptr;
  const char* expected = nullptr;  // OPTION: what the value must be, for messages
  void (*print)(int value, char* out, size_t size) = nullptr;  // OPTION: as the file writes it
  char (Settings::*text)[SETTINGS_TEXT_MAX] = nullptr;  // TEXT
};

static void PrintLanguage(int value, char* out, size_t size) { snprintf(out, size, "%s", LanguageCode(value)); }
static void PrintWholeNumber(int value, char* out, size_t size) { snprintf(out, size, "%d", value); }
static void PrintYesNo(int value, char* out, size_t size) { snprintf(out, size, "%s", value ? "yes" : "no"); }

static_assert(SPEED_MIN == 50 && SPEED_MAX == 100, "the speed row's message names the range");
static_assert(START_STAGE_MIN == 1 && START_STAGE_MAX == 4, "the start_stage row's message names the range");
static_assert(FILTER_SHARP == 0 && FILTER_PIXEL == 1 && FILTER_SMOOTH == 2, "the filter row's choices in order");

static constexpr SettingRow kRows[] = {
    {.section = "display", .key = "mode", .kind = ROW_CHOICE, .number = &Settings::mode,
     .choices = "ask|window|fullscreen"},
    {.section = "display", .key = "scale", .kind = ROW_NUMBER, .number = &Settings::scale, .low = 1, .high = 4},
    {.section = "display", .key = "filter", .kind = ROW_CHOICE, .number = &Settings::filter,
     .choices = "sharp|pixel|smooth"},
    {.section = "sound", .key = "music", .kind = ROW_NUMBER, .number = &Settings::music, .low = 0, .high = 100},
    {.section = "sound", .key = "effects", .kind = ROW_NUMBER, .number = &Settings::effects, .low = 0, .high = 100},
    {.section = "keys", .key = nullptr, .kind = ROW_KEYS},
    {.section = "pad", .key = "mappings", .kind = ROW_TEXT, .text = &Settings::pad_mappings},
    {.section = "pad", .key = nullptr, .kind = ROW_PAD},
    {.section = "game", .key = "language", .kind = ROW_OPTION, .number = &Settings::language,
     .parse = ParseLanguage, .expected = "one of ja|en", .print = PrintLanguage},
    {.section = "game", .key = "start_stage", .kind = ROW_OPTION, .number = &Settings::start_stage,
     .parse = ParseStartStage, .expected = "a whole number from 1 to 4", .print = PrintWholeNumber},
    {.section = "game", .key = "timer", .kind = ROW_OPTION, .number = &Settings::timer, .parse = ParseYesNo,
     .expected = "yes or no", .print = PrintYesNo},
    {.section = "assist", .key = "speed", .kind = ROW_OPTION, .number = &Settings::speed, .parse = ParseSpeed,
     .expected = "a whole number from 50 to 100", .print = PrintWholeNumber},
    {.section = "assist", .key = "invincible", .kind = ROW_OPTION, .number = &Settings::invincible,
     .parse = ParseYesNo, .expected = "yes or no", .print = PrintYesNo},
    {.section = "assist", .key = "specials", .kind = ROW_OPTION, .number = &Settings::specials,
     .parse = ParseYesNo, .expected = "yes or no", .print = PrintYesNo},
    {.section = "assist", .key = "calm", .kind = ROW_OPTION, .number = &Settings::calm, .parse = ParseYesNo,
     .expected = "yes or no", .print = PrintYesNo},
};

Settings DefaultSettings() {
  Settings s = {};
  s.mode = MODE_ASK;
  s.scale = 1;
  s.filter = FILTER_SHARP;
  s.music = 100;
  s.effects = 100;
  s.bindings = KitDefaultBindings();
  TakeGameOptions(kDefaultGameOptions, &s);
  return s;
}

void TakeGameOptions(const GameOptions& from, Settings* to) {
  to->language = from.language;
  to->speed = from.speed;
  to->start_stage = from.start_stage;
  to->timer = from.timer;
  to->invincible = from.invincible;
  to->specials = from.specials;
  to->calm = from.calm;
}

// ---- small text helpers (ASCII only: the file's names are ASCII) -----------------

// A view of part of the text; never NUL-terminated.
struct Span {
  const char* p;
  size_t n;
};

static char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

static bool SameWord(Span s, const char* word) {
  size_t i = 0;
  for (; i < s.n; i++)
    if (!word[i] || Lower(s.p[i]) != Lower(word[i])) return false;
  return word[i] == 0;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static Span Trim(Span s) {
  while (s.n && IsBlank(s.p[0])) s.p++, s.n--;
  while (s.n && IsBlank(s.p[s.n - 1])) s.n--;
  return s;
}

// Up to 40 printable characters of `s` for a message, the rest shown as "...".
static void Quote(Span s, char* out, size_t size) {
  size_t o = 0;
  for (size_t i = 0; i < s.n && o + 4 < size; i++) {
    if (i == 40) {
      memcpy(out + o, "...", 3), o += 3;
      break;
    }
    unsigned char c = (unsigned char)s.p[i];
    out[o++] = c >= 0x20 && c < 0x7F ? (char)c : '?';
  }
  out[o] = 0;
}

static void Note(SettingsReport* report, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
static void Note(SettingsReport* report, int line, const char* format, ...) {
  if (report->count < SETTINGS_PROBLEMS_MAX) {
    SettingsProblem& p = report->problems[report->count];
    p.line = line;
    va_list args;
    va_start(args, format);
    vsnprintf(p.message, sizeof p.message, format, args);
    va_end(args);
  }
  report->count++;
}

// ---- values ------------------------------------------------------------------------

static bool ParseNumber(Span s, int low, int high, int* out) {
  if (s.n == 0 || s.n > 6) return false;
  int value = 0;
  for (size_t i = 0; i < s.n; i++) {
    if (s.p[i] < '0' || s.p[i] > '9') return false;
    value = value * 10 + (s.p[i] - '0');
  }
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

static bool ParseChoice(Span s, const char* choices, int* out) {
  int index = 0;
  for (const char* c = choices; *c; index++) {
    const char* end = strchr(c, '|');
    size_t length = end ? (size_t)(end - c) : strlen(c);
    if (s.n == length) {
      size_t i = 0;
      while (i < length && Lower(s.p[i]) == c[i]) i++;
      if (i == length) {
        *out = index;
        return true;
      }
    }
    c += length + (end ? 1 : 0);
  }
  return false;
}

// A comma-separated list of up to KIT_BINDINGS_PER_KEY names, or "none".
// Fills `ids` and gives BIND_OK, or leaves them and names the culprit in `bad`.
enum BindResult { BIND_OK, BIND_UNKNOWN, BIND_TOO_MANY, BIND_RESERVED };
static BindResult ParseBindings(Span s, int (*lookup)(const char*), int reserved, int ids[KIT_BINDINGS_PER_KEY],
                                Span* bad) {
  int found[KIT_BINDINGS_PER_KEY] = {};
  if (!SameWord(s, "none")) {
    int count = 0;
    while (true) {
      const char* comma = (const char*)memchr(s.p, ',', s.n);
      Span name = Trim({s.p, comma ? (size_t)(comma - s.p) : s.n});
      *bad = name;
      if (count == KIT_BINDINGS_PER_KEY) return BIND_TOO_MANY;
      char text[SETTINGS_LINE_MAX + 1];
      memcpy(text, name.p, name.n);
      text[name.n] = 0;
      if (name.n == 0 || !(found[count++] = lookup(text))) return BIND_UNKNOWN;
      if (found[count - 1] == reserved) return BIND_RESERVED;
      if (!comma) break;
      s = {comma + 1, s.n - (size_t)(comma + 1 - s.p)};
    }
  }
  memcpy(ids, found, sizeof found);
  return BIND_OK;
}

static int GameKeyNamed(Span s) {
  for (int k = 0; k < RKEY_COUNT; k++)
    if (SameWord(s, ReplayKeyName(k))) return k;
  return -1;
}

// ---- lines -------------------------------------------------------------------------

struct Parser {
  Settings* settings;
  SettingsReport* report;
  int line;
  int section;  // index into kSections; -1 before the first section or inside an unknown one
  bool in_unknown;
};

// The sections, each once, in the order of kRows: where a missing one is added.
enum { SECTIONS_MAX = 8 };
struct SectionList {
  int count;
  const char* names[SECTIONS_MAX];
};
static constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}
static constexpr SectionList ListSections() {
  SectionList list = {};
  for (const SettingRow& row : kRows) {
    bool known = false;
    for (int i = 0; i < list.count; i++) known = known || SameText(row.section, list.names[i]);
    if (!known) list.names[list.count++] = row.section;
  }
  return list;
}
static constexpr SectionList kSections = ListSections();

static constexpr bool EveryOptionPrints() {
  for (const SettingRow& row : kRows)
    if (row.kind == ROW_OPTION && !row.print) return false;
  return true;
}
static_assert(EveryOptionPrints(), "the writer writes every option row back as its parser reads it");

static int SectionNamed(Span name) {
  for (int i = 0; i < kSections.count; i++)
    if (SameWord(name, kSections.names[i])) return i;
  return -1;
}

static bool InSection(const SettingRow& row, int section) {
  return section >= 0 && strcmp(row.section, kSections.names[section]) == 0;
}

// What one line of the file is to the reader.
enum LineKind { LINE_BLANK, LINE_SECTION, LINE_SETTING };
struct LineInfo {
  LineKind kind;  // a comment line is blank; a line of any other form is a setting
  int section;    // the section the line is in (a section line: its own), -1 for none
  int row;        // a setting the reader knows: its row in kRows, else -1
  int game_key;   // of a binding row
  Span value;     // where its value stands, without blanks or the comment
  bool used;      // the reader took the value
};

// A comment starts with '#' or ';' at the start of the line or after a blank.
static Span WithoutComment(Span s) {
  for (size_t i = 0; i < s.n; i++)
    if ((s.p[i] == '#' || s.p[i] == ';') && (i == 0 || IsBlank(s.p[i - 1]))) return {s.p, i};
  return s;
}

static void SectionLine(Parser* p, Span s) {
  Span name = Trim({s.p + 1, s.n - 2});
  p->section = SectionNamed(name);
  p->in_unknown = p->section < 0;
  if (p->in_unknown) {
    char quoted[64];
    Quote(name, quoted, sizeof quoted);
    Note(p->report, p->line, "unknown section [%s]; its lines are ignored", quoted);
  }
}

static void ApplyRow(Parser* p, const SettingRow& row, int game_key, Span key, Span value) {
  char k[64], v[64];
  Quote(key, k, sizeof k);
  Quote(value, v, sizeof v);
  Settings* s = p->settings;
  switch (row.kind) {
    case ROW_NUMBER:
      if (!ParseNumber(value, row.low, row.high, &(s->*row.number)))
        Note(p->report, p->line, "%s must be a whole number from %d to %d, not \"%s\"", row.key, row.low,
             row.high, v);
      return;
    case ROW_CHOICE:
      if (!ParseChoice(value, row.choices, &(s->*row.number)))
        Note(p->report, p->line, "%s must be one of %s, not \"%s\"", row.key, row.choices, v);
      return;
    case ROW_OPTION: {
      char text[SETTINGS_LINE_MAX + 1];
      memcpy(text, value.p, value.n);
      text[value.n] = 0;
      if (!row.parse(text, &(s->*row.number)))
        Note(p->report, p->line, "%s must be %s, not \"%s\"", row.key, row.expected, v);
      return;
    }
    case ROW_TEXT:
      if (value.n == 0 || value.n >= SETTINGS_TEXT_MAX || memchr(value.p, 0, value.n)) {
        Note(p->report, p->line, "%s needs a file name", row.key);
        return;
      }
      memcpy(s->*row.text, value.p, value.n);
      (s->*row.text)[value.n] = 0;
      return;
    case ROW_KEYS:
    case ROW_PAD: {
      bool keys = row.kind == ROW_KEYS;
      int* ids = keys ? s->bindings.keys[game_key] : s->bindings.pad[game_key];
      Span bad = value;
      int reserved = KitFixedInputId(keys ? FIXED_KEY_OPTIONS : FIXED_PAD_OPTIONS);
      BindResult result = ParseBindings(value, keys ? KitKeyFromName : KitPadInputFromName, reserved, ids, &bad);
      char b[64];
      Quote(bad, b, sizeof b);
      if (result == BIND_TOO_MANY)
        Note(p->report, p->line, "%s: at most %d %s", k, KIT_BINDINGS_PER_KEY, keys ? "keys" : "pad inputs");
      else if (result == BIND_UNKNOWN)
        Note(p->report, p->line, "%s: \"%s\" is not %s", k, b, keys ? "a key name" : "a pad input name");
      else if (result == BIND_RESERVED)
        Note(p->report, p->line, "%s: \"%s\" opens the options and cannot be bound", k, b);
      return;
    }
  }
}

// 1 with the file's bytes (at most size; more means too long), 0 when there
// is no such file, -1 when it cannot be read.
static int ReadSettingsText(const char* path, char* text, size_t size, size_t* length) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) return errno == ENOENT ? 0 : -1;
  *length = fread(text, 1, size, f);
  bool failed = ferror(f) != 0;
  fclose(f);
  return failed ? -1 : 1;
}

static void SettingLine(Parser* p, Span s, LineInfo* info) {
  const char* equals = (const char*)memchr(s.p, '=', s.n);
  if (!equals) {
    Note(p->report, p->line, "not a [section] nor a \"name = value\" line");
    return;
  }
  Span key = Trim({s.p, (size_t)(equals - s.p)});
  Span value = Trim({equals + 1, s.n - (size_t)(equals + 1 - s.p)});
  if (value.n == 0) value.p = s.p + s.n;
  info->value = value;
  if (p->in_unknown) return;  // reported with its section
  char k[64];
  Quote(key, k, sizeof k);
  if (p->section < 0) {
    Note(p->report, p->line, "\"%s\" comes before any [section]", k);
    return;
  }
  for (int r = 0; r < (int)(sizeof kRows / sizeof kRows[0]); r++) {
    const SettingRow& row = kRows[r];
    if (!InSection(row, p->section)) continue;
    int game_key = row.key ? -1 : GameKeyNamed(key);
    if (row.key ? SameWord(key, row.key) : game_key >= 0) {
      int problems = p->report->count;
      ApplyRow(p, row, game_key, key, value);
      *info = {LINE_SETTING, p->section, r, game_key, value, p->report->count == problems};
      return;
    }
  }
  Note(p->report, p->line, "unknown name \"%s\" in [%s]", k, kSections.names[p->section]);
}

static LineInfo TakeLine(Parser* p, Span whole) {
  LineInfo info = {LINE_BLANK, p->section, -1, -1, {whole.p, 0}, false};
  Span s = Trim(WithoutComment(whole));
  if (s.n == 0) return info;
  info.kind = LINE_SETTING;
  for (size_t i = 0; i < s.n; i++) {
    unsigned char c = (unsigned char)s.p[i];
    if (c < 0x20 && c != '\t') {
      Note(p->report, p->line, "control characters in the line");
      return info;
    }
  }
  if (s.p[0] == '[' && s.p[s.n - 1] == ']' && s.n >= 2) {
    SectionLine(p, s);
    info.kind = LINE_SECTION;
    info.section = p->section;
  } else {
    SettingLine(p, s, &info);
  }
  return info;
}

// The lines of a text one after the other, each without its line ending
// (LF or CR LF), after a byte-order mark if there is one.
struct LineWalk {
  const char* text;
  size_t length, pos;
  int line;
};

static LineWalk StartLines(const char* text, size_t length) {
  LineWalk w = {text, length, 0, 0};
  if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) w.pos = 3;
  return w;
}

// The next line and the bytes of its ending; false past the last one.
static bool NextLine(LineWalk* w, Span* line, size_t* ending) {
  if (w->pos >= w->length) return false;
  const char* start = w->text + w->pos;
  const char* newline = (const char*)memchr(start, '\n', w->length - w->pos);
  size_t n = newline ? (size_t)(newline - start) : w->length - w->pos;
  *ending = newline ? 1 : 0;
  if (n && start[n - 1] == '\r') n--, (*ending)++;
  w->pos = (size_t)(start - w->text) + n + *ending;
  w->line++;
  *line = {start, n};
  return true;
}

// The reader's view of one line, or none for a line too long to read.
static bool ReadLineInfo(Parser* p, Span line, LineInfo* info) {
  p->line++;
  if (line.n > SETTINGS_LINE_MAX) {
    Note(p->report, p->line, "line longer than %d bytes", SETTINGS_LINE_MAX);
    *info = {LINE_SETTING, p->section, -1, -1, {line.p, 0}, false};
    return false;
  }
  *info = TakeLine(p, line);
  return true;
}

void ParseSettings(const char* text, size_t length, Settings* settings, SettingsReport* report) {
  Parser p = {settings, report, 0, -1, false};
  LineWalk walk = StartLines(text, length);
  Span line;
  size_t ending;
  LineInfo info;
  while (NextLine(&walk, &line, &ending)) ReadLineInfo(&p, line, &info);
}

void LoadSettingsFile(const char* path, Settings* settings, SettingsReport* report) {
  static char text[SETTINGS_FILE_MAX + 1];
  size_t length = 0;
  int read = ReadSettingsText(path, text, sizeof text, &length);
  if (read == 0) return;  // no file: the defaults
  if (read < 0) Note(report, 0, "cannot be read");
  else if (length > SETTINGS_FILE_MAX) Note(report, 0, "is longer than %d bytes", SETTINGS_FILE_MAX);
  else ParseSettings(text, length, settings, report);
}

// ---- writing the options screen's changes ---------------------------------------------

enum { ROWS = sizeof kRows / sizeof kRows[0], SLOTS = ROWS * RKEY_COUNT };

// A setting of one row (and one game key of a binding row) has a slot.
static int SlotOf(int row, int game_key) { return row * RKEY_COUNT + (game_key < 0 ? 0 : game_key); }
static bool IsBindingRow(const SettingRow& row) { return row.kind == ROW_KEYS || row.kind == ROW_PAD; }
// The screen writes every setting but the mappings file, which it does not show.
static bool ScreenWrites(const SettingRow& row) { return row.kind != ROW_TEXT; }

static const int* BindingsOf(const Settings& s, const SettingRow& row, int game_key) {
  return row.kind == ROW_KEYS ? s.bindings.keys[game_key] : s.bindings.pad[game_key];
}

static bool SameValue(const Settings& a, const Settings& b, const SettingRow& row, int game_key) {
  if (IsBindingRow(row))
    return memcmp(BindingsOf(a, row, game_key), BindingsOf(b, row, game_key), sizeof(int) * KIT_BINDINGS_PER_KEY) == 0;
  return a.*row.number == b.*row.number;
}

bool CanWriteBindingName(const char* name) {
  if (!name || !*name || IsBlank(name[0]) || IsBlank(name[strlen(name) - 1]) || strchr(name, ',')) return false;
  Span whole = {name, strlen(name)};
  return WithoutComment(whole).n == whole.n;
}

// The value as the file writes it, which reads back as the same value.
static void FormatValue(const Settings& s, const SettingRow& row, int game_key, char* out, size_t size) {
  out[0] = 0;
  switch (row.kind) {
    case ROW_NUMBER: snprintf(out, size, "%d", s.*row.number); return;
    case ROW_OPTION: row.print(s.*row.number, out, size); return;
    case ROW_CHOICE: {
      const char* c = row.choices;
      for (int i = 0; i < s.*row.number && c; i++) c = strchr(c, '|'), c = c ? c + 1 : nullptr;
      if (c) snprintf(out, size, "%.*s", (int)strcspn(c, "|"), c);
      return;
    }
    case ROW_KEYS:
    case ROW_PAD: {
      const int* ids = BindingsOf(s, row, game_key);
      size_t used = 0;
      for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++) {
        if (ids[b] <= 0) continue;
        const char* name = row.kind == ROW_KEYS ? KitKeyName(ids[b]) : KitPadInputName(ids[b]);
        if (!CanWriteBindingName(name)) continue;
        used += (size_t)snprintf(out + used, size - used, "%s%s", used ? ", " : "", name);
        if (used >= size) break;
      }
      if (!used) snprintf(out, size, "none");
      return;
    }
    case ROW_TEXT: return;
  }
}

// What leaving the screen does to each slot.
enum SlotEdit { EDIT_KEEP, EDIT_SET, EDIT_REMOVE };

struct RewritePlan {
  SlotEdit edit[SLOTS];
  char value[SLOTS][SETTINGS_LINE_MAX / 2];
  int target[SLOTS];           // the line whose value a SET replaces; 0: none, add one
  int anchor[SECTIONS_MAX];    // the line after which missing keys of the section go; 0: no such section
};

static void PlanEdits(const Settings& before, const Settings& after, bool reset, RewritePlan* plan) {
  static const Settings defaults = DefaultSettings();
  for (int r = 0; r < ROWS; r++) {
    const SettingRow& row = kRows[r];
    for (int k = 0; k < (IsBindingRow(row) ? RKEY_COUNT : 1); k++) {
      int slot = SlotOf(r, IsBindingRow(row) ? k : -1), game_key = IsBindingRow(row) ? k : -1;
      plan->edit[slot] = EDIT_KEEP;
      if (!ScreenWrites(row)) continue;
      if (reset) plan->edit[slot] = SameValue(after, defaults, row, game_key) ? EDIT_REMOVE : EDIT_SET;
      else if (!SameValue(after, before, row, game_key)) plan->edit[slot] = EDIT_SET;
      if (plan->edit[slot] == EDIT_SET) FormatValue(after, row, game_key, plan->value[slot], sizeof plan->value[0]);
    }
  }
}

// First pass: the line the reader used for each setting (the last good one,
// else the last that names it), and the end of each section's last stretch.
static void FindLines(const char* text, size_t length, RewritePlan* plan) {
  static Settings scratch;
  static SettingsReport report;
  scratch = DefaultSettings();
  report = {};
  Parser p = {&scratch, &report, 0, -1, false};
  LineWalk walk = StartLines(text, length);
  bool used[SLOTS] = {};
  memset(plan->target, 0, sizeof plan->target);
  memset(plan->anchor, 0, sizeof plan->anchor);
  Span line;
  size_t ending;
  LineInfo info;
  while (NextLine(&walk, &line, &ending)) {
    ReadLineInfo(&p, line, &info);
    if (info.kind != LINE_BLANK && info.section >= 0) plan->anchor[info.section] = walk.line;
    if (info.kind != LINE_SETTING || info.row < 0) continue;
    int slot = SlotOf(info.row, info.game_key);
    if (info.used || !used[slot]) plan->target[slot] = walk.line;
    used[slot] = used[slot] || info.used;
  }
}

struct Output {
  char* p;
  size_t size, n;
  bool full;
};

static void Put(Output* o, const char* bytes, size_t n) {
  if (n == 0) return;
  if (o->n + n > o->size) {
    o->full = true;
    return;
  }
  memcpy(o->p + o->n, bytes, n);
  o->n += n;
}
static void PutText(Output* o, const char* text) { Put(o, text, strlen(text)); }

static const char* SettingName(const SettingRow& row, int slot) {
  return row.key ? row.key : ReplayKeyName(slot % RKEY_COUNT);
}

// The section's settings the file lacks, each on a line of its own.
static void PutMissing(Output* o, const RewritePlan& plan, int section, const char* newline) {
  for (int slot = 0; slot < SLOTS; slot++) {
    const SettingRow& row = kRows[slot / RKEY_COUNT];
    if (plan.edit[slot] != EDIT_SET || plan.target[slot] || !InSection(row, section)) continue;
    PutText(o, SettingName(row, slot));
    PutText(o, " = ");
    PutText(o, plan.value[slot]);
    PutText(o, newline);
  }
}

static bool SectionMissing(const RewritePlan& plan, int section) {
  if (plan.anchor[section]) return false;
  for (int slot = 0; slot < SLOTS; slot++)
    if (plan.edit[slot] == EDIT_SET && InSection(kRows[slot / RKEY_COUNT], section)) return true;
  return false;
}

// Ends the last line written, which the file left open (a CR alone becomes CR LF).
static void EndLine(Output* o, const char* newline) {
  PutText(o, o->n && o->p[o->n - 1] == '\r' ? "\n" : newline);
}

// The line with its value replaced, the rest of it kept; a line that would
// grow past what the reader reads loses its comment first, then its spacing.
static void PutEdited(Output* o, Span line, Span value, const SettingRow& row, int slot, const char* text) {
  size_t before = (size_t)(value.p - line.p), after = (size_t)(line.p + line.n - (value.p + value.n));
  bool space = value.n == 0 && !IsBlank(value.p[-1]);
  size_t length = strlen(text);
  if (before + space + length + after <= SETTINGS_LINE_MAX) {
    Put(o, line.p, before);
    if (space) PutText(o, " ");
    PutText(o, text);
    Put(o, value.p + value.n, after);
  } else if (before + space + length <= SETTINGS_LINE_MAX) {
    Put(o, line.p, before);
    if (space) PutText(o, " ");
    PutText(o, text);
  } else {
    PutText(o, SettingName(row, slot));
    PutText(o, " = ");
    PutText(o, text);
  }
}

int RewriteSettings(const char* text, size_t length, const Settings& before, const Settings& after, bool reset,
                    char* out, size_t size) {
  static RewritePlan plan;
  PlanEdits(before, after, reset, &plan);
  FindLines(text, length, &plan);
  Output o = {out, size, 0, false};
  LineWalk walk = StartLines(text, length);
  const size_t mark = walk.pos;  // a byte-order mark
  Put(&o, text, mark);
  const char* newline = "\n";
  static Settings scratch;
  static SettingsReport report;
  scratch = DefaultSettings();
  report = {};
  Parser p = {&scratch, &report, 0, -1, false};
  Span line;
  size_t ending = 0;
  bool first = true, last_blank = true, unterminated = false;
  LineInfo info;
  while (NextLine(&walk, &line, &ending)) {
    if (first && ending == 2) newline = "\r\n";
    first = false;
    ReadLineInfo(&p, line, &info);
    int slot = info.kind == LINE_SETTING && info.row >= 0 ? SlotOf(info.row, info.game_key) : -1;
    if (slot >= 0 && plan.edit[slot] == EDIT_REMOVE) {
      // Gone; what the section lacks still goes where this line stood.
    } else {
      if (slot >= 0 && plan.edit[slot] == EDIT_SET && plan.target[slot] == walk.line)
        PutEdited(&o, line, info.value, kRows[slot / RKEY_COUNT], slot, plan.value[slot]);
      else
        Put(&o, line.p, line.n);
      Put(&o, line.p + line.n, ending);
      last_blank = info.kind == LINE_BLANK && Trim(line).n == 0;
      unterminated = ending == 0 || line.p[line.n + ending - 1] != '\n';  // none, or a lone CR at the end
    }
    for (int section = 0; section < kSections.count; section++) {
      if (plan.anchor[section] != walk.line) continue;
      if (unterminated) EndLine(&o, newline), unterminated = false;
      PutMissing(&o, plan, section, newline);
    }
  }
  for (int section = 0; section < kSections.count; section++) {
    if (!SectionMissing(plan, section)) continue;
    if (unterminated) EndLine(&o, newline), unterminated = false;
    if (o.n > mark && !last_blank) PutText(&o, newline);
    PutText(&o, "[");
    PutText(&o, kSections.names[section]);
    PutText(&o, "]");
    PutText(&o, newline);
    PutMissing(&o, plan, section, newline);
    last_blank = false;
  }
  return o.full ? -1 : (int)o.n;
}

int SaveSettingsChanges(const char* path, const Settings& before, const Settings& after, bool reset) {
  static char text[SETTINGS_FILE_MAX + 1], out[SETTINGS_FILE_MAX];
  size_t length = 0;
  int read = ReadSettingsText(path, text, sizeof text, &length);
  if (read < 0 || length > SETTINGS_FILE_MAX) return -1;  // a file the game cannot read is not the game's to replace
  int n = RewriteSettings(text, read ? length : 0, before, after, reset, out, sizeof out);
  if (n < 0) return -1;
  return SaveFileAtomically(path, out, n);
}
