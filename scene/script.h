// Conversation scripts: one record per line of a CSV file.
#pragma once

struct ScriptLine {
  char name[50];
  char text[256];
  int character[2];
  int expression[2];
  int shown[2];
  int lit[2];
  int x[2];
  int y[2];
};

enum { SCRIPT_LINES = 100 };
extern ScriptLine script_lines[SCRIPT_LINES];

void LoadScript(int a, int b);
