#include "scene/pause.h"

#include <cstdio>
#include <cstring>

#include "app/game_options.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "assets/catalogue.h"
#include "assets/texts.h"
#include "boss/patterns.h"
#include "kit/kit.h"
#include "scene/scene.h"

int pause_cursor;
int pause_cursor_short;

enum { SCREEN_W = 640, SCREEN_H = 480 };

// Below full speed the title says how fast the game runs, so a player who
// forgot the assist sees it whenever the game stops.
static const char* PauseTitle(char* buffer, int size) {
  if (game_options.speed >= SPEED_MAX) return GameText(TEXT_PAUSED);
  snprintf(buffer, (size_t)size, "%s (%d%%)", GameText(TEXT_PAUSED), game_options.speed);
  return buffer;
}

// The previous snapshot is never drawn again once a new pause begins.
static void CaptureFrame() {
  if (pause_snapshot > 0) DeleteImage(pause_snapshot, 0);
  pause_snapshot = MakeScreenImage(SCREEN_W, SCREEN_H, 0);
  GetDrawScreenGraph(0, 0, SCREEN_W, SCREEN_H, pause_snapshot, 1);
}

// Runs after everything of the frame is drawn and before it is shown, so the
// snapshot is exactly the frame the player saw when pausing. The frame that
// pauses shows no menu yet and cannot resume.
void UpdatePause() {
  FuncState paused = PausedPhaseOf(func_state);
  if (paused != func_state) {
    if (CheckStatePad(btn_pause) == 1) {
      CaptureFrame();
      func_state = paused;
    }
    return;
  }
  PauseMenu menu = PauseMenuOf(func_state);
  if (!menu) return;
  FuncState resumed = ResumedPhaseOf(func_state);
  menu();
  // Resuming wins over whatever the menu chose in the same frame; only a game
  // really left for the title forgets the stage it was on.
  if (CheckStatePad(btn_pause) == 1) {
    func_state = resumed;
  } else if (func_state == STATE_SPLASH_1) {
    stage_index = 0;
  }
}

static int CountItems(const char* const* items) {
  int n = 0;
  while (items[n]) n++;
  return n;
}

void DrawPauseMenu(const char* const* items, int* cursor) {
  SetBlendMode(BLEND_ALPHA, 80);
  DrawBox(0, 0, SCREEN_W, SCREEN_H, color_red, 1);
  SetBlendMode(BLEND_NONE, 0);
  char title_buffer[64];
  const char* title = PauseTitle(title_buffer, sizeof title_buffer);
  int title_w = TextWidthWithFont(text_font, "%s", title);
  DrawTextWithFont(320 - title_w / 2, 160, color_white, text_font, "%s", title);

  int n = CountItems(items);
  int widest = 0;
  for (int i = 0; i < n; i++) {
    int w = TextWidthWithFont(text_font, "%s", items[i]);
    if (w > widest) widest = w;
  }
  if (CheckStatePad(btn_up) == 1) *cursor = *cursor > 0 ? *cursor - 1 : n - 1;
  if (CheckStatePad(btn_down) == 1) *cursor = *cursor < n - 1 ? *cursor + 1 : 0;

  // A dark band behind the chosen item: the outlined white text stays clear
  // on it and it stands out from the red veil.
  int left = 320 - widest / 2;
  int top = 190 + 20 * *cursor;
  SetBlendMode(BLEND_ALPHA, 100);
  DrawBox(left - 10, top, left + widest + 10, top + 18, MakeColor(0, 0, 0), 1);
  SetBlendMode(BLEND_NONE, 0);
  for (int j = 0; j < n; j++) {
    int w = TextWidthWithFont(text_font, "%s", items[j]);
    DrawTextWithFont(320 - w / 2, 190 + 20 * j, color_white, text_font, "%s", items[j]);
  }
}

// Back to the splash and the title; the next game's conversations start from
// their first line. The stage is forgotten once the pause is over (above).
static void ReturnToTitle() {
  scene_record = 0;
  scene_line = 0;
  scene_pos = 0;
  func_state = STATE_SPLASH_1;
}

static void QuitGame() { func_state = STATE_QUIT_900; }

static void UnknownItem() { PrintDebug("%s", GameText(TEXT_UNKNOWN_MENU_ITEM)); }

void RunShortPauseMenu() {
  const char* const items[] = {GameText(TEXT_BACK_TO_TITLE), GameText(TEXT_QUIT), nullptr};
  DrawPauseMenu(items, &pause_cursor_short);
  if (CheckStatePad(btn_shot) != 1) return;
  switch (pause_cursor_short) {
    case 0: ReturnToTitle(); break;
    case 1: QuitGame(); break;
    default: UnknownItem(); break;
  }
  pause_cursor_short = 0;
}

void RunPauseMenu() {
  const char* const items[] = {GameText(TEXT_BACK_TO_GAME), GameText(TEXT_BACK_TO_TITLE),
                               GameText(TEXT_QUIT), nullptr};
  DrawPauseMenu(items, &pause_cursor);
  if (CheckStatePad(btn_shot) != 1) return;
  switch (pause_cursor) {
    case 0: func_state = ResumedPhaseOf(func_state); break;
    case 1:
      memset(boss_patterns, 0, sizeof boss_patterns);
      ReturnToTitle();
      break;
    case 2: QuitGame(); break;
    default: UnknownItem(); break;
  }
  pause_cursor = 0;
}
