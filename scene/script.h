// Conversation scripts: one record per line of a CSV file.
#pragma once

// A name and a text each hold their NUL; the table keeps its last row for the
// end record, so a script holds SCRIPT_LINES - 1 lines. tools/gen_scripts.py
// checks every script against these (through tools/game_facts.py).
enum { SCRIPT_NAME_BYTES = 50, SCRIPT_TEXT_BYTES = 256, SCRIPT_LINES = 100 };

struct ScriptLine {
  char name[SCRIPT_NAME_BYTES];
  char text[SCRIPT_TEXT_BYTES];
  int character[2];
  int expression[2];
  int shown[2];
  int lit[2];
  int x[2];
  int y[2];
};

extern ScriptLine script_lines[SCRIPT_LINES];

void LoadScript(int a, int b);
