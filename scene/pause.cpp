#include "scene/pause.h"

#include <cstdio>

#include "assets/catalogue.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/phase.h"
#include "core/progress.h"
#include "core/texts.h"
#include "kit/kit.h"

int pause_cursor;
int pause_cursor_short;

// Below full speed the title says how fast the game runs, and in a game
// played with the invincible or specials assist that it is assisted, so a
// player who forgot an assist sees it whenever the game stops.
static const char* PauseTitle(char* buffer, int size) {
  bool slow = game_options.speed < SPEED_MAX, assisted = RunAssisted();
  const char* paused = GameText(TEXT_PAUSED);
  if (slow && assisted) snprintf(buffer, (size_t)size, "%s (%d%%, %s)", paused, game_options.speed, GameText(TEXT_ASSISTED));
  else if (slow) snprintf(buffer, (size_t)size, "%s (%d%%)", paused, game_options.speed);
  else if (assisted) snprintf(buffer, (size_t)size, "%s (%s)", paused, GameText(TEXT_ASSISTED));
  else return paused;
  return buffer;
}

// The previous snapshot is never drawn again once a new pause begins.
void CapturePauseFrame() {
  if (pause_snapshot > 0) DeleteImage(pause_snapshot, 0);
  pause_snapshot = MakeScreenImage(SCREEN_W, SCREEN_H, 0);
  GetDrawScreenGraph(0, 0, SCREEN_W, SCREEN_H, pause_snapshot, 1);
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
  char title_buffer[96];
  const char* title = PauseTitle(title_buffer, sizeof title_buffer);
  int title_w = TextWidthWithFont(text_font, "%s", title);
  DrawTextWithFont(SCREEN_W / 2 - title_w / 2, 160, color_white, text_font, "%s", title);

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
  int left = SCREEN_W / 2 - widest / 2;
  int top = 190 + 20 * *cursor;
  SetBlendMode(BLEND_ALPHA, 100);
  DrawBox(left - 10, top, left + widest + 10, top + 18, MakeColor(0, 0, 0), 1);
  SetBlendMode(BLEND_NONE, 0);
  for (int j = 0; j < n; j++) {
    int w = TextWidthWithFont(text_font, "%s", items[j]);
    DrawTextWithFont(SCREEN_W / 2 - w / 2, 190 + 20 * j, color_white, text_font, "%s", items[j]);
  }
}

static void UnknownItem() { PrintDebug("%s", GameText(TEXT_UNKNOWN_MENU_ITEM)); }

PauseChoice RunShortPauseMenu() {
  const char* const items[] = {GameText(TEXT_BACK_TO_TITLE), GameText(TEXT_QUIT), nullptr};
  DrawPauseMenu(items, &pause_cursor_short);
  if (CheckStatePad(btn_shot) != 1) return PAUSE_CHOICE_NONE;
  PauseChoice choice = PAUSE_CHOICE_NONE;
  switch (pause_cursor_short) {
    case 0: choice = PAUSE_CHOICE_TITLE; break;
    case 1: choice = PAUSE_CHOICE_QUIT; break;
    default: UnknownItem(); break;
  }
  pause_cursor_short = 0;
  return choice;
}

PauseChoice RunPauseMenu() {
  const char* const items[] = {GameText(TEXT_BACK_TO_GAME), GameText(TEXT_BACK_TO_TITLE),
                               GameText(TEXT_QUIT), nullptr};
  DrawPauseMenu(items, &pause_cursor);
  if (CheckStatePad(btn_shot) != 1) return PAUSE_CHOICE_NONE;
  PauseChoice choice = PAUSE_CHOICE_NONE;
  switch (pause_cursor) {
    case 0: choice = PAUSE_CHOICE_RESUME; break;
    case 1: choice = PAUSE_CHOICE_TITLE; break;
    case 2: choice = PAUSE_CHOICE_QUIT; break;
    default: UnknownItem(); break;
  }
  pause_cursor = 0;
  return choice;
}
