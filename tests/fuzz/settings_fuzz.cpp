// The player's settings file: parsed over the defaults, then read from disk.
// Whatever the bytes, every value lands in its range, every binding is a
// real key or pad input, the problems name lines of the file in order, and
// the same text always gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/game_options.h"
#include "core/settings.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit_host.h"

static bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

static int LinesOf(const uint8_t* data, size_t size) {
  int lines = size > 0 && data[size - 1] != '\n' ? 1 : 0;
  for (size_t i = 0; i < size; i++) lines += data[i] == '\n';
  return lines;
}

typedef int BindingRow[KIT_BINDINGS_PER_KEY];

static void CheckBindings(const BindingRow* ids, const BindingRow* defaults) {
  for (int k = 0; k < RKEY_COUNT; k++) {
    // A line replaces the whole list: either the defaults or what the file named.
    if (memcmp(ids[k], defaults[k], sizeof ids[k]) == 0) continue;
    bool ended = false;
    for (int b = 0; b < KIT_BINDINGS_PER_KEY; b++) {
      FUZZ_CHECK(ids[k][b] >= 0);
      if (ids[k][b] == 0) ended = true;
      else FUZZ_CHECK(!ended);  // no gap before a binding
    }
  }
}

static void CheckSettings(const Settings& s) {
  static const Settings defaults = DefaultSettings();
  FUZZ_CHECK(s.mode >= MODE_ASK && s.mode <= MODE_FULLSCREEN);
  FUZZ_CHECK(s.scale >= 1 && s.scale <= 4);
  FUZZ_CHECK(s.filter >= FILTER_SHARP && s.filter <= FILTER_SMOOTH);
  FUZZ_CHECK(s.music >= 0 && s.music <= 100);
  FUZZ_CHECK(s.effects >= 0 && s.effects <= 100);
  FUZZ_CHECK(s.language == LANGUAGE_JA || s.language == LANGUAGE_EN);
  FUZZ_CHECK(s.speed >= SPEED_MIN && s.speed <= SPEED_MAX);
  FUZZ_CHECK(s.start_stage >= START_STAGE_MIN && s.start_stage <= START_STAGE_MAX);
  for (int yes_no : {s.timer, s.invincible, s.specials, s.calm}) FUZZ_CHECK(yes_no == 0 || yes_no == 1);
  FUZZ_CHECK(Terminated(s.pad_mappings, sizeof s.pad_mappings));
  CheckBindings(s.bindings.keys, defaults.bindings.keys);
  CheckBindings(s.bindings.pad, defaults.bindings.pad);
}

static void CheckReport(const SettingsReport& r, int lines) {
  FUZZ_CHECK(r.count >= 0);
  int previous = 0;
  for (int i = 0; i < r.count && i < SETTINGS_PROBLEMS_MAX; i++) {
    const SettingsProblem& p = r.problems[i];
    FUZZ_CHECK(Terminated(p.message, sizeof p.message));
    FUZZ_CHECK(p.message[0] != 0);
    FUZZ_CHECK(p.line >= previous && p.line <= lines);
    for (const char* c = p.message; *c; c++) FUZZ_CHECK(*c >= 0x20 && *c < 0x7F);
    previous = p.line;
  }
}

static Settings parsed, again, loaded, changed, reread;  // large: kept out of the stack
static SettingsReport report, report_again, report_loaded, report_reread;
static char rewritten[SETTINGS_FILE_MAX], rewritten_again[SETTINGS_FILE_MAX];

// Changes an options screen could make, picked by the input's bytes.
static void ChangeSome(const uint8_t* data, size_t size, Settings* s) {
  uint8_t pick = size ? data[size / 2] : 0;
  if (pick & 1) s->music = (s->music + 37) % 101;
  if (pick & 2) s->filter = (s->filter + 1) % 3;
  if (pick & 4) s->language = 1 - s->language;
  if (pick & 8) s->bindings.keys[RKEY_JUMP][0] = KitKeyFromName("J");
  if (pick & 16) s->bindings.pad[RKEY_SKIP][0] = KitPadInputFromName("+righty"), s->bindings.pad[RKEY_SKIP][1] = 0;
  if (pick & 32) s->speed = SPEED_MIN;
  if (pick & 64) s->calm = !s->calm;
}

// The writer: whatever the file, what it writes reads back as the settings
// the screen had (the mappings file is the file's own), and writing that
// again with nothing changed gives the same bytes.
static void CheckRewrite(const char* text, size_t size, const uint8_t* data) {
  bool reset = size && (data[0] & 1);
  changed = reset ? DefaultSettings() : parsed;
  ChangeSome(data, size, &changed);
  int n = RewriteSettings(text, size, parsed, changed, reset, rewritten, sizeof rewritten);
  if (n < 0) return;  // would not fit: nothing written
  reread = DefaultSettings();
  report_reread = {};
  ParseSettings(rewritten, (size_t)n, &reread, &report_reread);
  memcpy(reread.pad_mappings, changed.pad_mappings, sizeof reread.pad_mappings);
  FUZZ_CHECK(memcmp(&reread, &changed, sizeof reread) == 0);
  int m = RewriteSettings(rewritten, (size_t)n, changed, changed, false, rewritten_again, sizeof rewritten_again);
  FUZZ_CHECK(m == n && memcmp(rewritten, rewritten_again, (size_t)n) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = (const char*)data;
  parsed = DefaultSettings();
  report = {};
  ParseSettings(text, size, &parsed, &report);
  CheckSettings(parsed);
  CheckReport(report, LinesOf(data, size));
  if (size <= SETTINGS_FILE_MAX) CheckRewrite(text, size, data);

  again = DefaultSettings();
  report_again = {};
  ParseSettings(text, size, &again, &report_again);
  FUZZ_CHECK(memcmp(&parsed, &again, sizeof parsed) == 0);
  FUZZ_CHECK(report.count == report_again.count);

  // The file on disk reads as the same text (a file too long is refused whole).
  WriteFuzzFile("dat/settings.ini", data, size);
  std::string path = std::string(FuzzDataRoot()) + "/dat/settings.ini";
  loaded = DefaultSettings();
  report_loaded = {};
  LoadSettingsFile(path.c_str(), &loaded, &report_loaded);
  CheckSettings(loaded);
  if (size <= SETTINGS_FILE_MAX) {
    FUZZ_CHECK(memcmp(&parsed, &loaded, sizeof parsed) == 0);
    FUZZ_CHECK(report_loaded.count == report.count);
  } else {
    FUZZ_CHECK(report_loaded.count == 1 && report_loaded.problems[0].line == 0);
  }
  return 0;
}
