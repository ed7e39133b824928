#include "scene/script.h"

#include <cstdio>
#include <cstdlib>

#include "core/game_options.h"
#include "kit/kit.h"

ScriptLine script_lines[SCRIPT_LINES];

enum { NAME_BYTES = sizeof(ScriptLine::name), TEXT_BYTES = sizeof(ScriptLine::text) };
enum { INT_FIELD_BYTES = 5, LINE_FEED = 10 };

// Each language's conversations, in the game's language order; the English
// ones keep the Japanese names in a folder of their own.
static const char* const kScriptPaths[LANGUAGE_COUNT] = {"dat/csv/%d_%d_%d.csv",
                                                         "dat/csv/en/%d_%d_%d.csv"};

// Every field reader returns 0 when the file ran out before the field was
// complete: what lies past the end of a file is never taken for script text.

// A '/' anywhere in the name skips to the end of its line and the name goes on
// from the next line, so whole comment lines vanish.
static int SkipComment(int file) {
  for (;;) {
    int c = ReadByte(file);
    if (c < 0) return 0;
    if (c == LINE_FEED) return 1;
  }
}

// The name runs up to its comma. A name that fills all its bytes without one
// is cut one byte short so that it always ends in a NUL, and the rest of the
// line reads as the next fields (kept: script-name-cut).
static int ReadName(int file, char* name) {
  int pos = 0;
  while (pos < NAME_BYTES) {
    int c = ReadByte(file);
    if (c < 0) return 0;
    if (c == '/') {
      if (!SkipComment(file)) return 0;
      continue;
    }
    if (c == ',') {
      name[pos] = 0;
      return 1;
    }
    name[pos++] = (char)c;
  }
  name[NAME_BYTES - 1] = 0;
  return 1;
}

// One character, read as a decimal digit (anything else counts as 0), and its
// separator.
static int ReadDigit(int file, int* out) {
  int c = ReadByte(file);
  if (c < 0 || ReadByte(file) < 0) return 0;
  *out = c >= '0' && c <= '9' ? c - '0' : 0;
  return 1;
}

// Up to five characters or the comma, whichever comes first.
static int ReadInteger(int file, int* out) {
  char digits[INT_FIELD_BYTES + 1];
  int length = 0;
  while (length < INT_FIELD_BYTES) {
    int c = ReadByte(file);
    if (c < 0) return 0;
    if (c == ',') break;
    digits[length++] = (char)c;
  }
  digits[length] = 0;
  *out = atoi(digits);
  return 1;
}

// One portrait slot: character, shown, lit, expression, x, y.
static int ReadSlot(int file, ScriptLine* line, int slot) {
  return ReadDigit(file, &line->character[slot]) && ReadDigit(file, &line->shown[slot]) &&
         ReadDigit(file, &line->lit[slot]) && ReadDigit(file, &line->expression[slot]) &&
         ReadInteger(file, &line->x[slot]) && ReadInteger(file, &line->y[slot]);
}

static int ReadRecord(int file, ScriptLine* line) {
  if (!ReadName(file, line->name) || !ReadSlot(file, line, 0) || !ReadSlot(file, line, 1))
    return 0;
  if (ReadLine(line->text, TEXT_BYTES, file) < 0) line->text[0] = 0;
  return 1;
}

// Records are read over the old table in place; only the records the file
// fills change, plus the first text byte of the end record after them. The
// last record of the table is kept for the end record, so a script holds 99
// lines at most and the rest of a longer file is ignored.
void LoadScript(int a, int b) {
  char path[64];
  snprintf(path, sizeof path, kScriptPaths[game_options.language], 0, a, b);
  int file = OpenFile(path, 0);
  if (file == 0) {
    PrintDebug("read error\n");
    return;
  }
  int n = 0;
  while (n < SCRIPT_LINES - 1 && !AtEndOfFile(file)) {
    ScriptLine line = script_lines[n];
    if (!ReadRecord(file, &line)) break;  // a line cut short by the end of the file
    script_lines[n++] = line;
  }
  script_lines[n].text[0] = 'X';
  CloseFile(file);
}
