// autoplay: plays the real game from the title to the ending (or one stage
// with --stage) by searching for keys, and writes them as a replay that the
// game plays back to the same end.
//
//   autoplay [--data DIR] [--seed N] [--stage N] [--lang ja|en] [--assist LIST]
//            [--budget SECONDS] --out FILE
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "autoplay/autoplay.h"
#include "boss/boss.h"
#include "core/game_options.h"
#include "effect/effect.h"
#include "player/player.h"

// What the command line chose: stage 0 means the whole game, and the run cannot start without an
// output file.
struct Settings {
  const char* data_dir = ".";
  uint32_t seed = 1;
  int stage = 0;  // 0: the whole game
  int language = LANGUAGE_JA;
  int assists = 0;  // AssistBit mask
  double budget = 1200;
  const char* out = nullptr;
};

static const char kUsage[] =
    "usage: autoplay [--data DIR] [--seed N] [--stage N] [--lang ja|en] [--assist LIST]\n"
    "                [--budget SECONDS] --out FILE\n";

// Accepts only text that strtod reads to its end and that lies within [low, high]. Null or empty
// text, or text such as "12x", where end stops at 'x', fails.
static bool ParseNumber(const char* text, double low, double high, double* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  double v = strtod(text, &end);
  if (*end || v < low || v > high) return false;
  *out = v;
  return true;
}

// Each option takes the next argument as its value and skips past it. An unknown option, a missing
// value or a bad value fails the whole parse, and so does a command line without --out.
static bool ParseSettings(int argc, char** argv, Settings* s) {
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double v = 0;
    if (!strcmp(arg, "--data") && value) {
      s->data_dir = value, i++;
    } else if (!strcmp(arg, "--seed") && ParseNumber(value, 0, 4294967295.0, &v)) {
      s->seed = (uint32_t)v, i++;
    } else if (!strcmp(arg, "--stage") && ParseNumber(value, 1, STAGE_COUNT, &v) && v == (int)v) {
      s->stage = (int)v, i++;
    } else if (!strcmp(arg, "--lang") && ParseLanguage(value, &s->language)) {
      i++;
    } else if (!strcmp(arg, "--assist") && ParseAssists(value, &s->assists)) {
      i++;
    } else if (!strcmp(arg, "--budget") && ParseNumber(value, 1, 1e7, &v)) {
      s->budget = v, i++;
    } else if (!strcmp(arg, "--out") && value) {
      s->out = value, i++;
    } else {
      return false;
    }
  }
  return s->out != nullptr;
}

// Monotonic seconds, so a change of the wall clock does not disturb the budget or the search
// times.
static double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

// ---- the course of the run -------------------------------------------------------

static bool Finished(int stage, bool* ending_seen) {
  // The ending flag latches once any state from the ending's start to its end picture is seen. A
  // whole-game run counts as done only after that, once the title is back. A one-stage run is done
  // when the ending starts or when the next stage loads: with --stage 2, stage_index 1 is played,
  // and the run ends when STATE_LOAD_STAGE_11 shows stage_index 2.
  if (func_state >= STATE_ENDING_START_79 && func_state <= STATE_END_PICTURE_90) *ending_seen = true;
  if (stage) {
    return func_state == STATE_ENDING_START_79 ||
           (func_state == STATE_LOAD_STAGE_11 && stage_index == stage);
  }
  return *ending_seen && func_state == STATE_TITLE_10;
}

// Outside a boss fight the boss hp column shows 0.
static void PrintProgress(double started, const char* note) {
  printf("stage %d  x %6.0f  boss hp %4d  lives %d  frame %7lld  %6.1f s  %s\n", stage_index + 1,
         player.x, InBossFight() ? BossHpLeft() : 0, player.lives, FramesRun(), Now() - started, note);
  fflush(stdout);
}

// Plays until the end, or until the search is stuck or out of time (then
// says where and returns false).
static bool Play(const Settings& s, double started, double search_seconds[STAGE_COUNT]) {
  // in_play, in_fight and lives decide when a search starts afresh: on entering play or a fight,
  // or when the number of lives changes, so no saved world from an earlier life is reused.
  bool ending_seen = false, in_play = false, in_fight = false;
  int lives = -1;
  double last_print = 0, last = Now();
  const char* where = "";
  while (!Finished(s.stage, &ending_seen)) {
    SearchResult result = SEARCH_GOING;
    // The budget is tested before any search, and running out of it is reported the same way as
    // being stuck.
    if (Now() - started > s.budget) {
      where = "out of time";
      result = SEARCH_STUCK;
    } else if (InStagePlay() && !PlayerDown()) {
      if (!in_play || player.lives != lives) ResetStageSearch();
      in_play = true, in_fight = false, lives = player.lives;
      result = StageSearchStep();
      where = StageSearchNote();
    } else if (InBossFight() && !PlayerDown()) {
      if (!in_fight || player.lives != lives) ResetBossSearch();
      in_fight = true, in_play = false, lives = player.lives;
      result = BossSearchStep();
      where = BossSearchNote();
    } else {
      // Menus, pictures, conversations and deaths get fixed keys without a search. Both flags are
      // cleared so that the next play or fight resets its search.
      in_play = in_fight = false;
      Step(MenuKeys());
    }
    double now = Now();
    // Time is charged to the current stage; an index outside the table goes to the last stage's
    // slot.
    search_seconds[stage_index >= 0 && stage_index < STAGE_COUNT ? stage_index : STAGE_COUNT - 1] += now - last;
    last = now;
    if (result == SEARCH_STUCK) {
      PrintProgress(started, where);
      printf("autoplay: stuck on stage %d at x %.0f, %d lives left: %s\n", stage_index + 1, player.x,
             player.lives, where);
      return false;
    }
    // Progress is printed at most once every two seconds.
    if (now - last_print > 2) {
      last_print = now;
      PrintProgress(started, where);
    }
  }
  PrintProgress(started, "finished");
  return true;
}

// ---- what the replay does, as the game will play it back ---------------------------

struct StageFigures {
  // Counted during the rerun from boot, so the figures describe what the replay does rather than
  // the search.
  long long frames = 0;
  int lives_lost = 0;
  int specials = 0;
};

struct Summary {
  StageFigures stages[STAGE_COUNT];
  std::string milestones;  // one line per change of phase
  bool finished = false;
};

// snprintf cuts a line that is longer than 200 characters instead of overrunning the buffer.
static std::string Milestone(long long frame) {
  char line[200];
  snprintf(line, sizeof line,
           "%lld: phase %d, stage_index %d, x %.9g, y %.9g, hp %d, lives %d, specials %d, "
           "bosses %d %d\n",
           frame, (int)func_state, stage_index, player.x, player.y, player.hp, player.lives,
           player.special_stock, bosses[0].hp, bosses[1].hp);
  return line;
}

// A special attack counts when it starts (with the specials assist the stock
// never falls).
static void Summarize(int stage, Summary* sum) {
  // attacking holds the previous frame's special_active, so a special is counted only on the frame
  // it turns on.
  int state = -1, lives = player.lives, attacking = 0;
  bool ending_seen = false;
  RerunFromBoot([&] {
    // The frame just run, numbered from 0.
    const long long frame = FramesRun() - 1;
    // A milestone is written only when the phase differs from the frame before.
    if (func_state != state) sum->milestones += Milestone(frame);
    state = func_state;
    // Holds the last frame's answer, so after the rerun it tells whether the committed keys reach
    // the end.
    sum->finished = Finished(stage, &ending_seen);
    // The load that ends a one-stage run belongs to the stage after it.
    bool on_stage = func_state >= STATE_LOAD_STAGE_11 && func_state <= STATE_NEXT_STAGE_62 &&
                    stage_index >= 0 && stage_index < STAGE_COUNT && !sum->finished;
    if (on_stage) {
      StageFigures& f = sum->stages[stage_index];
      f.frames++;
      // A drop from the previous frame's lives counts as one life lost on this stage.
      if (player.lives < lives) f.lives_lost++;
      if (special_active && !attacking) f.specials++;
    }
    lives = player.lives;
    attacking = special_active;
  });
}

// With `search_seconds` null the figures hold nothing that changes from one
// search of the same run to the next: they go into the replay file.
static std::string Figures(const Summary& sum, const double* search_seconds) {
  // The search-seconds column appears only when times are passed in.
  std::string text = search_seconds ? "stage  frames  minutes  lives lost  specials  search s\n"
                                    : "stage  frames  minutes  lives lost  specials\n";
  StageFigures total;
  double total_seconds = 0;
  char line[120];
  for (int i = 0; i < STAGE_COUNT; i++) {
    const StageFigures& f = sum.stages[i];
    // Stages that never ran are left out, so a one-stage run lists just that stage.
    if (!f.frames) continue;
    // Minutes assume 60 frames a second: 7200 frames show as 2.0.
    snprintf(line, sizeof line, "%5d  %6lld  %7.1f  %10d  %8d", i + 1, f.frames, f.frames / 3600.0,
             f.lives_lost, f.specials);
    text += line;
    if (search_seconds) {
      snprintf(line, sizeof line, "  %8.1f", search_seconds[i]);
      text += line;
      total_seconds += search_seconds[i];
    }
    text += "\n";
    total.lives_lost += f.lives_lost, total.specials += f.specials;
  }
  // The whole-run count uses FramesRun, which includes menus and conversations as well as stages.
  snprintf(line, sizeof line, "whole run: %lld frames (%.1f minutes), %d lives lost, %d specials",
           FramesRun(), FramesRun() / 3600.0, total.lives_lost, total.specials);
  text += line;
  if (search_seconds) {
    snprintf(line, sizeof line, ", %.0f s of search", total_seconds);
    text += line;
  }
  return text + "\n";
}

// Exits with 2 for bad arguments, 1 when the game cannot start, gets stuck, fails the rerun or
// cannot write the file, and 0 on success.
int main(int argc, char** argv) {
  Settings s;
  if (!ParseSettings(argc, argv, &s)) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (StartSession(s.data_dir, s.seed, s.stage, s.language, s.assists) != 0) {
    fprintf(stderr, "autoplay: the game could not start\n");
    return 1;
  }
  const double started = Now();
  double search_seconds[STAGE_COUNT] = {};
  if (!Play(s, started, search_seconds)) return 1;

  Summary sum;
  // Plays the committed keys again from the boot save to confirm they reach the same end on their
  // own.
  Summarize(s.stage, &sum);
  if (!sum.finished) {
    printf("autoplay: played again from the boot, the keys did not reach the same end\n");
    return 1;
  }
  // This copy, with search times, goes to the console only.
  fputs(Figures(sum, search_seconds).c_str(), stdout);
  char assists[ASSIST_TEXT_MAX];
  // The notes rebuild the command line, leaving out defaults (Japanese, no assists, the whole
  // game). They then add figures that hold no search times, followed by the milestones.
  std::string notes = "made by: autoplay --seed " + std::to_string(s.seed) +
                      (s.stage ? " --stage " + std::to_string(s.stage) : std::string()) +
                      (s.language != LANGUAGE_JA ? std::string(" --lang ") + LanguageCode(s.language) : std::string()) +
                      (s.assists ? std::string(" --assist ") + FormatAssists(s.assists, assists, sizeof assists)
                                 : std::string()) +
                      "\n" +
                      Figures(sum, nullptr) + "milestones (frame: the state after it):\n" +
                      sum.milestones;
  if (WriteSessionReplay(s.out, s.seed, notes.c_str()) != 0) {
    fprintf(stderr, "autoplay: could not write %s\n", s.out);
    return 1;
  }
  // A line of keys is a run of frames with the same keys, so this count is smaller than the number
  // of frames.
  printf("autoplay: wrote %s (%d lines of keys)\n", s.out, ReplayLines());
  return 0;
}
