#include "core/settings.h"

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
  char (Settings::*text)[SETTINGS_TEXT_MAX] = nullptr;  // TEXT
};

static_assert(SPEED_MIN == 50 && SPEED_MAX == 100, "the speed row's message names the range");
static_assert(START_STAGE_MIN == 1 && START_STAGE_MAX == 4, "the start_stage row's message names the range");

static const SettingRow kRows[] = {
    {.section = "display", .key = "mode", .kind = ROW_CHOICE, .number = &Settings::mode,
     .choices = "ask|window|fullscreen"},
    {.section = "display", .key = "scale", .kind = ROW_NUMBER, .number = &Settings::scale, .low = 1, .high = 4},
    {.section = "display", .key = "filter", .kind = ROW_CHOICE, .number = &Settings::filter,
     .choices = "sharp|smooth"},
    {.section = "sound", .key = "music", .kind = ROW_NUMBER, .number = &Settings::music, .low = 0, .high = 100},
    {.section = "sound", .key = "effects", .kind = ROW_NUMBER, .number = &Settings::effects, .low = 0, .high = 100},
    {.section = "keys", .key = nullptr, .kind = ROW_KEYS},
    {.section = "pad", .key = "mappings", .kind = ROW_TEXT, .text = &Settings::pad_mappings},
    {.section = "pad", .key = nullptr, .kind = ROW_PAD},
    {.section = "game", .key = "language", .kind = ROW_OPTION, .number = &Settings::language,
     .parse = ParseLanguage, .expected = "one of ja|en"},
    {.section = "game", .key = "start_stage", .kind = ROW_OPTION, .number = &Settings::start_stage,
     .parse = ParseStartStage, .expected = "a whole number from 1 to 4"},
    {.section = "game", .key = "timer", .kind = ROW_OPTION, .number = &Settings::timer, .parse = ParseYesNo,
     .expected = "yes or no"},
    {.section = "assist", .key = "speed", .kind = ROW_OPTION, .number = &Settings::speed, .parse = ParseSpeed,
     .expected = "a whole number from 50 to 100"},
    {.section = "assist", .key = "invincible", .kind = ROW_OPTION, .number = &Settings::invincible,
     .parse = ParseYesNo, .expected = "yes or no"},
    {.section = "assist", .key = "specials", .kind = ROW_OPTION, .number = &Settings::specials,
     .parse = ParseYesNo, .expected = "yes or no"},
    {.section = "assist", .key = "calm", .kind = ROW_OPTION, .number = &Settings::calm, .parse = ParseYesNo,
     .expected = "yes or no"},
};

Settings DefaultSettings() {
  Settings s = {};
  s.mode = MODE_ASK;
  s.scale = 1;
  s.filter = FILTER_SHARP;
  s.music = 100;
  s.effects = 100;
  s.bindings = KitDefaultBindings();
  s.language = kDefaultGameOptions.language;
  s.speed = kDefaultGameOptions.speed;
  s.start_stage = kDefaultGameOptions.start_stage;
  s.timer = kDefaultGameOptions.timer;
  s.invincible = kDefaultGameOptions.invincible;
  s.specials = kDefaultGameOptions.specials;
  s.calm = kDefaultGameOptions.calm;
  return s;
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
enum BindResult { BIND_OK, BIND_UNKNOWN, BIND_TOO_MANY };
static BindResult ParseBindings(Span s, int (*lookup)(const char*), int ids[KIT_BINDINGS_PER_KEY], Span* bad) {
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
  char section[16];  // "" before the first section or inside an unknown one
  bool in_unknown;
};

static bool KnownSection(Span name, char* out, size_t size) {
  for (const SettingRow& row : kRows) {
    if (SameWord(name, row.section) && strlen(row.section) < size) {
      strcpy(out, row.section);
      return true;
    }
  }
  return false;
}

static void SectionLine(Parser* p, Span s) {
  Span name = Trim({s.p + 1, s.n - 2});
  p->in_unknown = !KnownSection(name, p->section, sizeof p->section);
  if (p->in_unknown) {
    char quoted[64];
    Quote(name, quoted, sizeof quoted);
    p->section[0] = 0;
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
      BindResult result = ParseBindings(value, keys ? KitKeyFromName : KitPadInputFromName, ids, &bad);
      char b[64];
      Quote(bad, b, sizeof b);
      if (result == BIND_TOO_MANY)
        Note(p->report, p->line, "%s: at most %d %s", k, KIT_BINDINGS_PER_KEY, keys ? "keys" : "pad inputs");
      else if (result == BIND_UNKNOWN)
        Note(p->report, p->line, "%s: \"%s\" is not %s", k, b, keys ? "a key name" : "a pad input name");
      return;
    }
  }
}

static void SettingLine(Parser* p, Span s) {
  const char* equals = (const char*)memchr(s.p, '=', s.n);
  if (!equals) {
    Note(p->report, p->line, "not a [section] nor a \"name = value\" line");
    return;
  }
  Span key = Trim({s.p, (size_t)(equals - s.p)});
  Span value = Trim({equals + 1, s.n - (size_t)(equals + 1 - s.p)});
  if (p->in_unknown) return;  // reported with its section
  char k[64];
  Quote(key, k, sizeof k);
  if (!p->section[0]) {
    Note(p->report, p->line, "\"%s\" comes before any [section]", k);
    return;
  }
  for (const SettingRow& row : kRows) {
    if (strcmp(row.section, p->section) != 0) continue;
    int game_key = row.key ? -1 : GameKeyNamed(key);
    if (row.key ? SameWord(key, row.key) : game_key >= 0) {
      ApplyRow(p, row, game_key, key, value);
      return;
    }
  }
  Note(p->report, p->line, "unknown name \"%s\" in [%s]", k, p->section);
}

static void ParseLine(Parser* p, Span s) {
  s = Trim(s);
  if (s.n == 0 || s.p[0] == '#' || s.p[0] == ';') return;
  for (size_t i = 0; i < s.n; i++) {
    unsigned char c = (unsigned char)s.p[i];
    if (c < 0x20 && c != '\t') {
      Note(p->report, p->line, "control characters in the line");
      return;
    }
  }
  if (s.p[0] == '[' && s.p[s.n - 1] == ']' && s.n >= 2) SectionLine(p, s);
  else SettingLine(p, s);
}

void ParseSettings(const char* text, size_t length, Settings* settings, SettingsReport* report) {
  Parser p = {settings, report, 0, "", false};
  size_t pos = 0;
  if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) pos = 3;  // a byte-order mark
  while (pos < length) {
    const char* start = text + pos;
    const char* newline = (const char*)memchr(start, '\n', length - pos);
    size_t n = newline ? (size_t)(newline - start) : length - pos;
    pos += n + (newline ? 1 : 0);
    p.line++;
    if (n && start[n - 1] == '\r') n--;
    if (n > SETTINGS_LINE_MAX) {
      Note(report, p.line, "line longer than %d bytes", SETTINGS_LINE_MAX);
      continue;
    }
    ParseLine(&p, {start, n});
  }
}

void LoadSettingsFile(const char* path, Settings* settings, SettingsReport* report) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) return;  // no file: the defaults
  static char text[SETTINGS_FILE_MAX + 1];
  size_t length = fread(text, 1, sizeof text, f);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) Note(report, 0, "cannot be read");
  else if (length > SETTINGS_FILE_MAX) Note(report, 0, "is longer than %d bytes", SETTINGS_FILE_MAX);
  else ParseSettings(text, length, settings, report);
}
