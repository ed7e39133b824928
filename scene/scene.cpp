#include "scene/scene.h"

#include <cstdio>
#include <cstring>

#include "assets/catalogue.h"
#include "core/input.h"
#include "core/phase.h"
#include "core/trace_writer.h"
#include "kit/kit.h"
#include "scene/pause.h"
#include "scene/screens.h"
#include "scene/script.h"

int scene_record;
int scene_line;
int scene_pos;
char scene_text[SCENE_TEXT_LINES][SCENE_TEXT_BYTES];
PortraitSlot portrait_slots[2];
int portrait_images[PORTRAIT_CHARACTERS][PORTRAIT_EXPRESSIONS];
int textbox_image;
int ending_back_images[2];

// The last byte of a text field is kept for its NUL, whatever the field holds.
enum { TEXT_END = sizeof(ScriptLine::text) - 1, LAST_LINE = SCENE_TEXT_LINES - 1 };
static_assert(sizeof(ScriptLine::text) == SCENE_TEXT_BYTES, "a text is typed at its own offsets");
enum { PAGE_END = 'C', END_RECORD = 'X', DIMMED = 123 };

// Part c < PORTRAIT_CHARACTERS: that character's portraits; the last part:
// the text box and the ending's backgrounds.
void LoadSceneImagesPart(int part) {
  if (part == PORTRAIT_CHARACTERS) {
    textbox_image = LoadImage("dat/img/adv/adv_textbox.png", 0);
    ending_back_images[0] = LoadImage("dat/img/adv/back1.png", 0);
    ending_back_images[1] = LoadImage("dat/img/adv/back2.png", 0);
    return;
  }
  char path[64];
  for (int e = 0; e < kPortraitFolders[part].pictures; e++) {
    snprintf(path, sizeof path, "dat/img/adv/%s/0%d.png", kPortraitFolders[part].name, e + 1);
    portrait_images[part][e] = LoadImage(path, 0);
  }
}

void LoadSceneImages() {
  for (int part = 0; part < SCENE_IMAGE_PARTS; part++) LoadSceneImagesPart(part);
}

// ---- the typing cursor ---------------------------------------------------------

// The loader always leaves an end record, at the latest in the table's last
// row; taking that row as the end as well keeps a table that never saw a
// script from running the cursor off its end.
static bool IsEndRecord(int record) {
  return record >= SCRIPT_LINES - 1 || script_lines[record].text[0] == END_RECORD;
}

static const char* CurrentText() { return script_lines[scene_record].text; }

static unsigned char ByteAtCursor() {
  return scene_pos < TEXT_END ? (unsigned char)CurrentText()[scene_pos] : 0;
}

// A page ends at its 'C'. A page that runs out of display lines, or whose last
// record has no 'C' before the end of the script, waits there just the same.
static bool AtPageEnd() {
  unsigned char c = ByteAtCursor();
  if (c == PAGE_END) return true;
  return c == 0 && (scene_line == LAST_LINE || IsEndRecord(scene_record + 1));
}

static void BeginRecord(int record, int line) {
  scene_record = record;
  scene_line = line;
  scene_pos = 0;
  scene_text[line][0] = 0;
}

// Types one character: two bytes, or the last byte of a text of odd length.
static void TypeCharacter() {
  unsigned pos = (unsigned)scene_pos, line = (unsigned)scene_line;
  if (pos >= TEXT_END || line >= SCENE_TEXT_LINES) return;
  const char* text = CurrentText();
  char* shown = scene_text[line];
  unsigned bytes = pos + 1 < TEXT_END && text[pos + 1] ? 2 : 1;
  memcpy(shown + pos, text + pos, bytes);
  shown[pos + bytes] = 0;
  scene_pos += (int)bytes;
}

// One step of typing: the next character, or on to the next record's line
// when this record's text is used up. Nothing moves at a page end.
static void TypeStep() {
  if (IsEndRecord(scene_record) || AtPageEnd()) return;
  if (ByteAtCursor() == 0) BeginRecord(scene_record + 1, scene_line + 1);
  else TypeCharacter();
}

// Confirm (and fast-forward) either turns the page or shows the rest of it.
static void AdvanceOrReveal() {
  if (IsEndRecord(scene_record)) return;
  if (AtPageEnd()) {
    BeginRecord(scene_record + 1, 0);
    return;
  }
  while (!IsEndRecord(scene_record) && !AtPageEnd()) TypeStep();
}

// ---- portraits -----------------------------------------------------------------

void UpdatePortraits() {
  const ScriptLine& line = script_lines[scene_record];
  for (int s = 0; s < 2; s++) {
    PortraitSlot& slot = portrait_slots[s];
    slot.shown = line.shown[s] ? 1 : 0;
    slot.lit = line.lit[s] ? 1 : 0;
    slot.mirrored = s == 0 ? 1 : 0;
    slot.character = line.character[s];
    slot.expression = line.expression[s];
    slot.x = line.x[s];
    slot.y = line.y[s];
  }
}

static bool InPortraitTable(const PortraitSlot& slot) {
  return slot.character >= 0 && slot.character < PORTRAIT_CHARACTERS && slot.expression >= 0 &&
         slot.expression < PORTRAIT_EXPRESSIONS;
}

// Listeners are dimmed to a fixed grey whatever the fade; the speaker is drawn
// at the brightness in force (kept: listeners-fixed-grey). A portrait number outside the table shows nothing.
void DrawPortraits() {
  for (const PortraitSlot& slot : portrait_slots) {
    if (slot.shown != 1 || !InPortraitTable(slot)) continue;
    int image = portrait_images[slot.character][slot.expression];
    if (slot.lit) {
      DrawImageRotatedInt(slot.x, slot.y, 1.0, 0, image, 1, slot.mirrored);
    } else {
      SetDrawBrightness(DIMMED, DIMMED, DIMMED);
      DrawImageRotatedInt(slot.x, slot.y, 1.0, 0, image, 1, slot.mirrored);
      SetDrawBrightness(255, 255, 255);
    }
  }
}

// ---- the scene -----------------------------------------------------------------

static void DrawTextBox() {
  SetBlendMode(BLEND_ALPHA, 150);
  DrawImageQuad(40, 380, 600, 380, 600, SCREEN_H, 40, SCREEN_H, textbox_image, 1);
  SetBlendMode(BLEND_NONE, 0);
  DrawTextWithFont(50, 390, color_white, text_font, "%s", script_lines[scene_record].name);
  for (int i = 0; i <= scene_line; i++)
    DrawTextWithFont(50, 410 + 20 * i, color_white, text_font, "%s", scene_text[i]);
}

void RewindScene() {
  scene_pos = 0;
  scene_record = 0;
  scene_line = 0;
}

static void EndScene() {
  RewindScene();
  portrait_slots[0].shown = 0;
  portrait_slots[1].shown = 0;
}

// The end record carries nothing to show: the frame that reaches it reports
// the end and draws nothing of the scene.
bool RunScene() {
  if (CheckStatePad(btn_shot) == 1) AdvanceOrReveal();
  if (CheckStatePad(btn_skip) > 0) AdvanceOrReveal();
  TypeStep();
  if (IsEndRecord(scene_record)) {
    SetDrawBrightness(255, 255, 255);
    EndScene();
    return true;
  }
  UpdatePortraits();
  SetDrawBrightness(fade_level, fade_level, fade_level);
  DrawPortraits();
  SetDrawBrightness(255, 255, 255);
  DrawTextBox();
  return false;
}

void WriteSceneTrace(TraceWriter* w) {
  TraceInt(w, "title_cursor", title_cursor);
  TraceInt(w, "pause_cursor", pause_cursor);
  TraceInt(w, "pause_cursor_short", pause_cursor_short);
  TraceBeginObject(w, "scene");
  TraceInt(w, "record", scene_record);
  TraceInt(w, "line", scene_line);
  TraceInt(w, "pos", scene_pos);
  TraceEndObject(w);
}
