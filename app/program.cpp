#include "app/program.h"

#include <cstdio>
#include <ctime>

#include "app/game_options.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "app/options.h"
#include "app/trace.h"
#include "assets/texts.h"
#include "kit/kit.h"
#include "kit/kit_host.h"

static const char kUsage[] =
    "usage: grelvane [--window | --fullscreen] [--headless [--nodraw]] [--data DIR]\n"
    "                [--seed N] [--replay FILE | --record FILE] [--frames N]\n"
    "                [--trace FILE] [--screenshot N:FILE ...] [--lang ja|en]\n"
    "                [--speed 50..100]\n";

static Options options;
static Replay replay;  // large: kept out of the stack

static int AskWindowMode() {
  if (options.window || options.headless) return 1;
  if (options.fullscreen) return 0;
  int answer = ShowMessageBox(GameText(TEXT_SCREEN_QUESTION), GameText(TEXT_SCREEN_CAPTION),
                              MB_YESNO | MB_ICONQUESTION);
  return answer == ID_NO;
}

// The command line has the last word over the settings.
static void ChooseGameOptions() {
  ResetGameOptions();
  if (options.has_language) game_options.language = options.language;
  if (options.has_speed) game_options.speed = options.speed;
}

static uint32_t ChooseSeed() {
  if (options.has_seed) return options.seed;
  if (options.replay_path && replay.has_seed) return replay.seed;
  if (options.headless) return 1;
  return (uint32_t)time(nullptr);
}

static void TakeScreenshots(long long frame) {
  for (int i = 0; i < options.screenshot_count; i++) {
    const Screenshot& shot = options.screenshots[i];
    if (shot.frame == frame && KitSaveScreenshot(shot.path) != 0)
      fprintf(stderr, "grelvane: could not write screenshot %s\n", shot.path);
  }
}

// A headless run without a frame limit ends with its replay.
static bool RunIsOver(long long frames_done) {
  if (options.frames) return frames_done >= options.frames;
  return options.headless && options.replay_path && frames_done >= replay.total_frames;
}

static int RunLoop(FILE* trace) {
  long long frame = 0;
  while (PumpMessages() == 0 && ClearScreen() == 0) {
    if (RunFrame()) break;  // phase 900: quit at once
    if (trace) WriteFrameTrace(trace, frame);
    TakeScreenshots(frame);
    KitClearFrameMessages();
    frame++;
    if (RunIsOver(frame)) break;
  }
  return 0;
}

int GameMain(int argc, char** argv) {
  char error[256];
  if (ParseOptions(argc, argv, &options, error, sizeof error) != 0) {
    fprintf(stderr, "grelvane: %s\n%s", error, kUsage);
    return 2;
  }
  if (options.replay_path && !LoadReplayFile(options.replay_path, &replay, error, sizeof error)) {
    fprintf(stderr, "grelvane: %s\n", error);
    return 2;
  }
  ChooseGameOptions();
  KitHostConfig config;
  config.headless = options.headless;
  config.nodraw = options.nodraw;
  config.data_root = options.data_dir;
  KitConfigure(config);
  uint32_t seed = ChooseSeed();
  SeedRandom(seed);

  if (AskWindowMode()) ChangeWindowMode(1);
  SetWindowTitle("Grelvane");
  if (KitInit() == -1) return -1;
  if (SetDrawTargetBack(-2) != 0) return -1;
  InitButtons();
  func_state = STATE_BOOT_0;

  if (options.replay_path) KitUseReplay(&replay);
  if (options.record_path) KitRecordTo(options.record_path, seed);
  FILE* trace = nullptr;
  if (options.trace_path && !(trace = fopen(options.trace_path, "w")))
    fprintf(stderr, "grelvane: cannot write trace %s\n", options.trace_path);

  RunLoop(trace);
  if (trace) fclose(trace);
  KitEnd();
  return 0;
}
