// The conversation script: loaded into the line table, then played by the
// scene player to its end, typed, confirmed and fast-forwarded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/main_loop.h"
#include "fuzz/fuzz_support.h"
#include "scene/scene.h"
#include "scene/script.h"

enum { BTN_SHOT = 1 << 4, BTN_SKIP = 1 << 5, SCENE_FRAMES = 600 };

static bool Terminated(const char* field, size_t size) { return memchr(field, 0, size) != nullptr; }

// Each record the file filled holds NUL-terminated fields and the table has
// its end record.
static void CheckTable() {
  int end = -1;
  for (int i = 0; i < SCRIPT_LINES && end < 0; i++) {
    if (script_lines[i].text[0] == 'X') end = i;
    FUZZ_CHECK(Terminated(script_lines[i].name, sizeof script_lines[i].name));
    FUZZ_CHECK(Terminated(script_lines[i].text, sizeof script_lines[i].text));
  }
  FUZZ_CHECK(end >= 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetGameForFuzz();
  WriteFuzzFile("dat/csv/0_0_1.csv", data, size);
  LoadScript(0, 1);
  CheckTable();
  func_state = STATE_OPENING_CONVERSATION_20;
  // Typing alone at first, then confirms, then fast-forward.
  for (int frame = 0; frame < SCENE_FRAMES && func_state == STATE_OPENING_CONVERSATION_20; frame++) {
    unsigned held = 0;
    if (frame >= 200 && frame % 2) held |= BTN_SHOT;
    if (frame >= 400) held |= BTN_SKIP;
    HoldButtons(held);
    if (RunScene()) func_state = STATE_PLAY_30;
    FUZZ_CHECK(scene_record >= 0 && scene_record < SCRIPT_LINES);
    FUZZ_CHECK(scene_line >= 0 && scene_line < SCENE_TEXT_LINES);
    FUZZ_CHECK(scene_pos >= 0 && scene_pos < SCENE_TEXT_BYTES);
    for (const char* line : scene_text) FUZZ_CHECK(Terminated(line, SCENE_TEXT_BYTES));
  }
  FUZZ_CHECK(func_state == STATE_PLAY_30);
  return 0;
}
