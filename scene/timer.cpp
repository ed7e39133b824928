/*
 * Draws the run clock's overlays for each frame. DrawRunOverlays uses the handler that ran to
 * choose among three: the assisted-game mark during the ending, the race timer during a stage, and
 * the stage's clear time beside its best. DrawRight and DrawCentred place white text against the
 * right edge or around the centre.
 */
#include "scene/timer.h"

#include <cstdio>

#include "assets/catalogue.h"
#include "core/game_options.h"
#include "core/progress.h"
#include "core/texts.h"
#include "kit/kit.h"

// Inclusive at both ends, so it relies on the states of each span being declared in order between
// first and last.
static bool Between(FuncState ran, FuncState first, FuncState last) { return ran >= first && ran <= last; }

static void DrawRight(int y, const char* text) {
  int w = TextWidthWithFont(text_font, "%s", text);
  // A text of width 60 starts at SCREEN_W - 72, so it ends 12 pixels in from the right edge.
  DrawTextWithFont(SCREEN_W - 12 - w, y, color_white, text_font, "%s", text);
}

static void DrawCentred(int y, const char* text) {
  int w = TextWidthWithFont(text_font, "%s", text);
  DrawTextWithFont(SCREEN_W / 2 - w / 2, y, color_white, text_font, "%s", text);
}

// The stage's time, and its best before: none known (no records kept), none
// yet (a new best), beaten (a new best), or standing.
static void DrawStageClear() {
  char time[24], best[24], line[96];
  FormatRaceTime(run_clock.cleared_frames, time, sizeof time);
  snprintf(line, sizeof line, GameText(TEXT_STAGE_CLEAR_TIME), run_clock.cleared_stage, time);
  DrawCentred(120, line);
  if (run_clock.cleared_best < 0) return;
  if (run_clock.cleared_best == 0 || run_clock.cleared_frames < run_clock.cleared_best) {
    DrawCentred(142, GameText(TEXT_NEW_BEST));
    return;
  }
  snprintf(line, sizeof line, GameText(TEXT_BEST_TIME), FormatRaceTime(run_clock.cleared_best, best, sizeof best));
  DrawCentred(142, line);
}

void DrawRunOverlays(FuncState ran) {
  if (run_clock.assisted && Between(ran, STATE_ENDING_PART1_80, STATE_END_PICTURE_90))
    DrawRight(450, GameText(TEXT_ASSISTED_GAME));
  // The assisted mark above is drawn whatever the timer option says; every overlay below needs the
  // timer option on.
  if (!game_options.timer) return;
  char time[24];
  if (run_clock.playing && Between(ran, STATE_STAGE_START_19, STATE_NEXT_STAGE_62))
    DrawRight(10, FormatRaceTime(run_clock.frames, time, sizeof time));
  // stage_index counts from 0 and cleared_stage from 1, so the clear is shown only for the stage
  // now being played.
  if (run_clock.cleared_stage == stage_index + 1 && Between(ran, STATE_BOSS_DEFEATED_59, STATE_STAGE_FADE_OUT_61))
    DrawStageClear();
}
