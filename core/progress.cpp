/*
 * Keeps the player's progress and best records, reads them from the progress file's text and
 * writes them back in the same form. ParseProgress splits the text into lines, and ParseLine sorts
 * each line into a section or a "name = value" pair. FindField then maps the pair onto a field of
 * a fresh Progress together with its allowed range. Only a wholly valid text replaces the output,
 * and FormatProgress writes through Writer, which turns any overflow into a -1 result.
 */
#include "core/progress.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/phase.h"

Progress progress = EmptyProgress();
RunClock run_clock;

Progress EmptyProgress() {
  Progress p = {};
  p.reached = START_STAGE_MIN;
  for (auto& stage : p.stages)
    for (StageRecord& r : stage) r.lives_lost = -1;
  return p;
}

// ---- reading ------------------------------------------------------------------------

// Where a key's value goes: a field of the progress, by section and key.
struct Field {
  int* value;
  int low, high;
};

static const char* const kKindPrefix[RECORD_KINDS] = {"", "assisted_"};

static bool KeyIs(const char* key, int kind, const char* name) {
  size_t n = strlen(kKindPrefix[kind]);
  // The key must be the kind's prefix followed by exactly the name: "assisted_time" matches kind 1
  // only, and "time" matches kind 0 only, since the empty prefix leaves the whole key to match.
  return strncmp(key, kKindPrefix[kind], n) == 0 && strcmp(key + n, name) == 0;
}

// section: "progress", "stageN" or "game".
static bool FindField(Progress* p, const char* section, const char* key, Field* out) {
  if (!strcmp(section, "progress")) {
    if (strcmp(key, "reached") != 0) return false;
    *out = {&p->reached, START_STAGE_MIN, PROGRESS_STAGES};
    return true;
  }
  for (int kind = 0; kind < RECORD_KINDS; kind++) {
    if (!strcmp(section, "game") && KeyIs(key, kind, "time")) {
      *out = {&p->game_frames[kind], 1, RECORD_FRAMES_MAX};
      return true;
    }
    for (int s = 0; s < PROGRESS_STAGES; s++) {
      char name[16];
      snprintf(name, sizeof name, "stage%d", s + 1);
      if (strcmp(section, name) != 0) continue;
      StageRecord& r = p->stages[s][kind];
      if (KeyIs(key, kind, "time")) *out = {&r.frames, 1, RECORD_FRAMES_MAX};
      else if (KeyIs(key, kind, "lives_lost")) *out = {&r.lives_lost, 0, RECORD_LIVES_MAX};
      else continue;
      return true;
    }
  }
  return false;
}

static bool KnownSection(const char* name) {
  if (!strcmp(name, "progress") || !strcmp(name, "game")) return true;
  for (int s = 0; s < PROGRESS_STAGES; s++) {
    char stage[16];
    snprintf(stage, sizeof stage, "stage%d", s + 1);
    if (!strcmp(name, stage)) return true;
  }
  return false;
}

static bool Blank(char c) { return c == ' ' || c == '\t'; }

// One line, NUL-terminated and without its line end. Empty on success, or why not.
static const char* ParseLine(char* line, char* section, Progress* p) {
  char* s = line;
  while (Blank(*s)) s++;
  char* end = s + strlen(s);
  while (end > s && Blank(end[-1])) *--end = 0;
  if (!*s || *s == '#' || *s == ';') return "";
  if (*s == '[') {
    // Brackets and name together take 3 to 15 characters, so the name (1 to 13) fits section[16]
    // for the strcpy below.
    if (end[-1] != ']' || end - s < 3 || end - s > 15) return "not a section";
    end[-1] = 0;
    if (!KnownSection(s + 1)) return "an unknown section";
    strcpy(section, s + 1);
    return "";
  }
  char* equals = strchr(s, '=');
  if (!equals) return "not a \"name = value\" line";
  if (!*section) return "a value before any section";
  char* key_end = equals;
  while (key_end > s && Blank(key_end[-1])) key_end--;
  *key_end = 0;
  char* value = equals + 1;
  while (Blank(*value)) value++;
  // The number, then at most a comment after a blank.
  long long number = 0;
  char* digit = value;
  // At most ten digits are read, which a long long holds; an eleventh digit is left at *digit and
  // fails the check below.
  for (; *digit >= '0' && *digit <= '9' && digit - value < 10; digit++) number = number * 10 + (*digit - '0');
  if (digit == value) return "a value that is not a whole number";
  // After the number only blanks followed by # or ; may come: "5 # best" reads 5, while "5#best"
  // and "5 x" fail.
  if (*digit && !(Blank(*digit) && (*(digit + strspn(digit, " \t")) == '#' || *(digit + strspn(digit, " \t")) == ';')))
    return "a value that is not a whole number";
  Field field;
  if (!FindField(p, section, s, &field)) return "an unknown name";
  if (number < field.low || number > field.high) return "a value out of its range";
  *field.value = (int)number;
  return "";
}

int ParseProgress(const char* text, size_t length, Progress* out, char* message, int message_size) {
  Progress p = EmptyProgress();
  char section[16] = "";
  size_t pos = length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  const char* why = "";
  int line_number = 0;
  if (length > PROGRESS_FILE_MAX) why = "longer than a progress file can be";
  else if (memchr(text, 0, length)) why = "not text";
  while (!*why && pos < length) {
    const char* start = text + pos;
    const char* newline = (const char*)memchr(start, '\n', length - pos);
    size_t n = newline ? (size_t)(newline - start) : length - pos;
    pos += n + (newline ? 1 : 0);
    line_number++;
    // A CR before the newline is dropped, so CRLF line ends read the same.
    if (n && start[n - 1] == '\r') n--;
    char line[256];
    if (n >= sizeof line) {
      why = "a line too long";
      break;
    }
    memcpy(line, start, n);
    line[n] = 0;
    why = ParseLine(line, section, &p);
  }
  if (*why) {
    // line_number is 0 only when the length or NUL check failed before any line was read, so the
    // message then has no line prefix.
    if (line_number) snprintf(message, (size_t)message_size, "line %d: %s", line_number, why);
    else snprintf(message, (size_t)message_size, "%s", why);
    *out = EmptyProgress();
    return 0;
  }
  *out = p;
  return 1;
}

// ---- writing ------------------------------------------------------------------------

const char* FormatRaceTime(int frames, char* out, int size) {
  if (frames < 0) frames = 0;
  int seconds = frames / 60;
  // Minutes, seconds and hundredths truncated from the frame remainder: 3725 frames are 62 s and 5
  // frames, shown as "1:02.08" because 5 * 100 / 60 = 8.
  snprintf(out, (size_t)size, "%d:%02d.%02d", seconds / 60, seconds % 60, frames % 60 * 100 / 60);
  return out;
}

struct Writer {
  char* out;
  int size, used;
};

static void Put(Writer* w, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Put(Writer* w, const char* format, ...) {
  if (w->used < 0) return;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(w->out + w->used, (size_t)(w->size - w->used), format, args);
  va_end(args);
  // vsnprintf returns the length it wanted, so a result that reaches the room left means
  // truncation; used becomes -1 and every later Put does nothing.
  w->used = n < 0 || n >= w->size - w->used ? -1 : w->used + n;
}

static void PutTime(Writer* w, const char* key, int frames) {
  char shown[24];
  Put(w, "%-20s= %-9d # %s\n", key, frames, FormatRaceTime(frames, shown, sizeof shown));
}

int FormatProgress(const Progress& p, char* out, int size) {
  Writer w = {out, size, 0};
  Put(&w,
      "# Grelvane: how far you got and your best times. The game writes this\n"
      "# file; delete it to start afresh. Times are in frames of 1/60 s.\n"
      "[progress]\n%-20s= %d\n",
      "reached", p.reached);
  for (int s = 0; s < PROGRESS_STAGES; s++) {
    bool any = false;
    for (const StageRecord& r : p.stages[s]) any |= r.frames > 0 || r.lives_lost >= 0;
    // A stage section is written only when some kind has a time or a lives_lost, matching the 0
    // and -1 that EmptyProgress leaves.
    if (!any) continue;
    Put(&w, "\n[stage%d]\n", s + 1);
    for (int kind = 0; kind < RECORD_KINDS; kind++) {
      const StageRecord& r = p.stages[s][kind];
      char key[32];
      snprintf(key, sizeof key, "%stime", kKindPrefix[kind]);
      if (r.frames > 0) PutTime(&w, key, r.frames);
      snprintf(key, sizeof key, "%slives_lost", kKindPrefix[kind]);
      if (r.lives_lost >= 0) Put(&w, "%-20s= %d\n", key, r.lives_lost);
    }
  }
  if (p.game_frames[RECORD_PLAIN] > 0 || p.game_frames[RECORD_ASSISTED] > 0) {
    Put(&w, "\n[game]\n");
    for (int kind = 0; kind < RECORD_KINDS; kind++) {
      char key[32];
      snprintf(key, sizeof key, "%stime", kKindPrefix[kind]);
      if (p.game_frames[kind] > 0) PutTime(&w, key, p.game_frames[kind]);
    }
  }
  // The length written, or -1 when out was too small.
  return w.used;
}

// ---- the game -----------------------------------------------------------------------

int SetStartStage(int stage) {
  // Only stages already reached may be chosen; stage 3 sets new_game_stage to 2, its 0-based
  // index.
  if (stage < START_STAGE_MIN || stage > progress.reached) return 0;
  game_options.start_stage = stage;
  new_game_stage = stage - 1;
  return 1;
}

bool RunAssisted() {
  // True when run_clock.assisted is set, or while run_clock.playing with invincible or specials
  // on; calm never counts.
  return run_clock.assisted || (run_clock.playing && (game_options.invincible || game_options.specials));
}
