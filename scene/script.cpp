#include "scene/script.h"

ScriptLine script_lines[SCRIPT_LINES];

void LoadScript(int, int) {}
