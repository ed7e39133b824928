#include "app/program.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/conditions.h"
#include "app/main_loop.h"
#include "app/options.h"
#include "app/pacing.h"
#include "app/places.h"
#include "app/records.h"
#include "app/trace.h"
#include "core/game_options.h"
#include "core/input.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/texts.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "scene/options_screen.h"

static const char kUsage[] =
    "usage: grelvane [OPTION]...\n"
    "A 2D side-scrolling action game.\n"
    "\n"
    "  --window            start in a window, without asking\n"
    "  --fullscreen        start full screen, without asking\n"
    "  --data DIR          read the game data from DIR/dat\n"
    "  -h, --help          show this help and end\n"
    "  --version           show the version and end\n"
    "\n"
    "For developers and tests:\n"
    "  --headless          no window, no sound device, no question; a virtual clock\n"
    "  --nodraw            with --headless: skip drawing\n"
    "  --seed N            seed of the random numbers\n"
    "  --replay FILE       take the keys from FILE (and its seed)\n"
    "  --record FILE       write the keys of the run, with its seed, to FILE\n"
    "  --frames N          end after N frames\n"
    "  --trace FILE        write one JSON object per frame to FILE\n"
    "  --trace-only KEYS   with --trace: only these keys (comma-separated)\n"
    "  --timings FILE      write each frame's work (us), pacing wait (ms) and processor time (us) to FILE\n"
    "  --screenshot N:FILE write the picture of frame N to FILE as a PNG (repeatable)\n"
    "  --progress FILE     read and write progress and records in FILE (replays and\n"
    "                      headless runs keep none otherwise)\n"
    "  --options-screenshot N:FILE\n"
    "                      the options screen opened over frame N, its picture to FILE\n"
    "\n"
    "Assists:\n"
    "  --lang ja|en        the language of the texts and conversations\n"
    "  --speed 50..100     run the game at this share of its full speed, in percent\n"
    "  --assist LIST       invincible, specials, calm (comma-separated), or none\n"
    "  --stage N           practice: every new game begins at stage N (1..4)\n"
    "\n"
    "Settings are read from $XDG_CONFIG_HOME/grelvane/settings.ini\n"
    "(~/.config/grelvane/settings.ini); options given here win over them.\n";

static Options options;
static Settings settings;
static Replay replay;  // large: kept out of the stack
static const Replay* playing;       // the replay being played, if any
static int next_change;             // its next "at FRAME" line to apply
static bool recording;              // a recording is being made
static Conditions conditions_seen;  // the conditions as the recording last wrote them
static long long passes;            // frames of the game since the start: the next frame's number

static int AskWindowMode() {
  if (options.window || options.headless) return 1;
  if (options.fullscreen) return 0;
  if (settings.mode != MODE_ASK) return settings.mode == MODE_WINDOW;
  int answer = ShowMessageBox(GameText(TEXT_SCREEN_QUESTION), GameText(TEXT_SCREEN_CAPTION),
                              MB_YESNO | MB_ICONQUESTION);
  return answer == ID_NO;
}

// The player's preferences, which change how the game looks and runs but not
// what a frame does: the settings, then the options. They apply to replays too.
static void ChoosePreferences() {
  ResetGameOptions();
  game_options.speed = settings.speed;
  game_options.start_stage = settings.start_stage;
  game_options.timer = settings.timer;
  game_options.calm = settings.calm;
  if (options.has_speed) game_options.speed = options.speed;
  if (options.has_assists) game_options.calm = (options.assists & ASSIST_CALM) != 0;
}

// The conditions an option gives, kind by kind; false for a kind it leaves.
static bool OptionCondition(int kind, Conditions* c) {
  switch (kind) {
    case CONDITION_STAGE:
      if (options.stage) c->stage = options.stage;
      return options.stage != 0;
    case CONDITION_LANG:
      if (options.has_language) c->language = options.language;
      return options.has_language;
    case CONDITION_ASSIST:  // --assist names the whole list: calm alone means none of these
      if (options.has_assists) c->assists = options.assists & ASSISTS_IN_PLAY;
      return options.has_assists;
    default: return false;
  }
}

// The stage a new game of a live run begins at, from the settings: a stage
// already reached, else the first. --stage wins without a word.
static int SettingsStartStage() {
  if (settings.start_stage <= progress.reached || options.stage) return settings.start_stage;
  fprintf(stderr, "grelvane: start_stage %d ignored: stage %d has not been reached yet\n", settings.start_stage,
          settings.start_stage);
  return START_STAGE_MIN;
}

// A live run: the settings, then the options.
static Conditions LiveConditions() {
  Conditions c = kDefaultConditions;
  c.stage = SettingsStartStage();
  c.language = settings.language;
  c.assists = (settings.invincible ? ASSIST_INVINCIBLE : 0) | (settings.specials ? ASSIST_SPECIALS : 0);
  for (int kind = 0; kind < CONDITION_KINDS; kind++) OptionCondition(kind, &c);
  return c;
}

// A replay: what the file states. An option for a condition the file does not
// state applies; one that contradicts it is named and ignored. The settings
// never apply, so a replay plays the same on every machine. A value the game
// does not take stops the program, as a malformed line does.
static Conditions ReplayConditions(const char* path) {
  Conditions c = kDefaultConditions;
  for (int kind = 0; kind < CONDITION_KINDS; kind++) {
    Conditions option = c;
    bool given = OptionCondition(kind, &option);
    const char* stated = ReplayConditionValue(&replay, ConditionName(kind));
    if (!stated) {
      if (given) c = option;
      continue;
    }
    ParseCondition(kind, stated, &c);
    char said[REPLAY_VALUE_MAX], asked[REPLAY_VALUE_MAX];
    if (given && !SameCondition(c, option, kind))
      fprintf(stderr, "grelvane: the option for %s %s ignored: the replay says %s %s\n", ConditionName(kind),
              FormatCondition(option, kind, asked, sizeof asked), ConditionName(kind),
              FormatCondition(c, kind, said, sizeof said));
  }
  const char* version = ReplayConditionValue(&replay, "version");
  if (version && strcmp(version, GameVersion()) != 0)
    fprintf(stderr, "grelvane: %s was recorded by version %s; this is version %s\n", path, version,
            GameVersion());
  return c;
}

// Every condition line of the replay must hold a value the game takes.
static bool CheckReplayConditions(char* error, int error_size) {
  const ReplayCondition* lists[] = {replay.conditions, replay.changes};
  const int counts[] = {replay.condition_count, replay.change_count};
  for (int l = 0; l < 2; l++) {
    for (int i = 0; i < counts[l]; i++) {
      const ReplayCondition& line = lists[l][i];
      Conditions scratch = kDefaultConditions;
      int kind = ConditionNamed(line.name);
      if (kind < 0 || ParseCondition(kind, line.value, &scratch)) continue;  // the version: any word
      snprintf(error, (size_t)error_size, "replay line %d: %s cannot be \"%s\"", line.line, line.name, line.value);
      return false;
    }
  }
  return true;
}

// The replay's "at FRAME" lines of this frame, before its keys are read.
static void ApplyReplayChanges(long long frame) {
  for (; playing && next_change < playing->change_count && playing->changes[next_change].frame <= frame;
       next_change++) {
    const ReplayCondition& line = playing->changes[next_change];
    Conditions c = CurrentConditions();
    int kind = ConditionNamed(line.name);
    if (ParseCondition(kind, line.value, &c)) ApplyCondition(c, kind);
  }
}

// A condition changed since the last frame (from the options screen) goes into
// the recording before the keys of this frame.
static void RecordConditionChanges() {
  if (!recording) return;
  Conditions now = CurrentConditions();
  char value[REPLAY_VALUE_MAX];
  for (int kind = 0; kind < CONDITION_KINDS; kind++)
    if (!SameCondition(now, conditions_seen, kind))
      KitRecordChange(ConditionName(kind), FormatCondition(now, kind, value, sizeof value));
  conditions_seen = now;
}

void StartRecording(const char* path, uint32_t seed) {
  KitRecordTo(path, seed);
  conditions_seen = CurrentConditions();
  char value[REPLAY_VALUE_MAX];
  for (int kind = 0; kind < CONDITION_KINDS; kind++)
    KitRecordCondition(ConditionName(kind), FormatCondition(conditions_seen, kind, value, sizeof value));
  KitRecordCondition("version", GameVersion());
  recording = true;
}

// What the options screen starts from: the file's settings, with what the
// command line chose for this run in force instead.
static Settings SettingsInForce() {
  Settings s = settings;
  TakeGameOptions(game_options, &s);
  return s;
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

static int pass_ran_frame;

// A pass is a still frame of the options screen, or the game's next frame.
// The conditions of that frame are settled before its keys are read: the
// replay's changes applied, or a change made since the last frame (on the
// options screen) recorded.
int RunLoopPass() {
  pass_ran_frame = 0;
  if (PumpMessages() != 0) {
    LeaveOptionsScreen();
    return 1;
  }
  if (RunOptionsPass()) return 0;
  ApplyReplayChanges(passes);
  RecordConditionChanges();
  passes++;
  if (ClearScreen() != 0) return 1;
  pass_ran_frame = 1;
  return RunFrame();  // phase 900: quit at once
}

int PassRanAFrame() { return pass_ran_frame; }

// The options screen opened over frame N as F1 would open it, its picture
// taken, and closed again with nothing saved.
static void TakeOptionsScreenshots(long long frame) {
  for (int i = 0; i < options.options_screenshot_count; i++) {
    const Screenshot& shot = options.options_screenshots[i];
    if (shot.frame != frame) continue;
    OpenOptionsScreen();
    ClearScreen();
    RunOptionsScreen(nullptr, 0);
    if (KitSaveScreenshot(shot.path) != 0) fprintf(stderr, "grelvane: could not write screenshot %s\n", shot.path);
    DropOptionsScreen();
  }
}

// A still frame of the options screen is no frame of the game: no trace
// line, no screenshot, and the frames counted go on from where they stood.
int RunOneFrame(FILE* trace, long long frame) {
  if (RunLoopPass()) return 1;
  if (pass_ran_frame) {
    if (trace) WriteFrameTrace(trace, frame, options.trace_only);
    TakeScreenshots(frame);
    TakeOptionsScreenshots(frame);
  }
  KitClearFrameMessages();
  return 0;
}

// The run the kit's frame loop drives: its trace and the frames done.
struct Run {
  FILE* trace;
  long long frames_done;
};

// A still frame of the options screen counts for nothing.
static int RunLoopFrame(void* context) {
  Run* run = (Run*)context;
  if (RunOneFrame(run->trace, run->frames_done)) return 1;
  return pass_ran_frame && RunIsOver(++run->frames_done);
}

static void EndRun(void* context) {
  Run* run = (Run*)context;
  if (run->trace) fclose(run->trace);
  CloseTimingLog();
  KitEnd();
  playing = nullptr, recording = false;
}

static int StartKit();  // below, beside the real program's start

int StartGame(int windowed, uint32_t seed, int stage) {
  SeedRandom(seed);
  if (windowed) ChangeWindowMode(1);
  if (StartKit() != 0) return -1;
  new_game_stage = stage > 0 ? stage - 1 : 0;
  passes = 0;
  playing = nullptr, next_change = 0, recording = false;
  return 0;
}

// The settings file over the defaults; every line it ignores is named.
static void ReadSettings(char* path, int size) {
  settings = DefaultSettings();
  if (!SettingsPath(path, size)) {
    path[0] = 0;
    return;
  }
  static SettingsReport report;
  report = {};
  LoadSettingsFile(path, &settings, &report);
  for (int i = 0; i < report.count && i < SETTINGS_PROBLEMS_MAX; i++) {
    const SettingsProblem& p = report.problems[i];
    if (p.line) fprintf(stderr, "grelvane: %s line %d ignored: %s\n", path, p.line, p.message);
    else fprintf(stderr, "grelvane: %s ignored: it %s\n", path, p.message);
  }
  if (report.count > SETTINGS_PROBLEMS_MAX)
    fprintf(stderr, "grelvane: %s: %d more lines ignored\n", path, report.count - SETTINGS_PROBLEMS_MAX);
}

// A mappings file named in the settings is found beside the settings file
// unless its path is absolute.
static void PadMappingsPath(const char* settings_path, char* out, int size) {
  const char* name = settings.pad_mappings;
  const char* slash = strrchr(settings_path, '/');
  if (name[0] == '/' || !slash) snprintf(out, (size_t)size, "%s", name);
  else snprintf(out, (size_t)size, "%.*s/%s", (int)(slash - settings_path), settings_path, name);
}

static int FindData(DataSearch* search) {
  char exe_dir[PLACE_MAX];
  ExecutableDir(exe_dir, sizeof exe_dir);
  FindDataRoot(options.data_dir, exe_dir, search);
  if (search->found >= 0) return 1;
  static char message[(DATA_PLACES_MAX + 2) * (PLACE_MAX + 8)];
  int at = snprintf(message, sizeof message, "grelvane: the game data was not found. Looked for it in:\n");
  for (int i = 0; i < search->count; i++)
    at += snprintf(message + at, sizeof message - (size_t)at, "  %s\n", search->shown[i]);
  snprintf(message + at, sizeof message - (size_t)at,
           "Build the game first (see the README), or name the folder that holds dat/ with --data DIR.\n");
  KitReportFatal(message);
  return 0;
}

// The kit, the buttons and the first phase.
static int StartKit() {
  SetWindowTitle("Grelvane");
  if (KitInit() == -1) return -1;
  // The kit's threads must be gone before the program ends.
  if (SetDrawTargetBack(-2) != 0) {
    KitEnd();
    return -1;
  }
  InitButtons();
  StartAtBoot();
  return 0;
}

// Where the messages of a run started without a terminal are kept.
static void KeepLog() {
  static char log_path[PLACE_MAX];
  if (LogPath(log_path, sizeof log_path)) KitLogStderrTo(log_path);
}

int GameMain(int argc, char** argv) {
  KitProgramStart(&argc, &argv);
  char error[256];
  if (ParseOptions(argc, argv, &options, error, sizeof error) != 0) {
    fprintf(stderr, "grelvane: %s\nTry 'grelvane --help'.\n", error);
    return 2;
  }
  if (options.help || options.version) {
    if (options.help) fputs(kUsage, stdout);
    else printf("grelvane %s\n", GameVersion());
    return 0;
  }
  KeepLog();
  // A headless run shows no box for an error that stops it, even before the
  // kit is configured in full.
  KitHostConfig early;
  early.headless = options.headless;
  KitConfigure(early);
  static char settings_path[PLACE_MAX], mappings_path[PLACE_MAX], screenshot_dir[PLACE_MAX];
  ReadSettings(settings_path, sizeof settings_path);
  static DataSearch search;
  if (!FindData(&search)) return 1;
  if (options.replay_path && (!LoadReplayFile(options.replay_path, &replay, error, sizeof error) ||
                              !CheckReplayConditions(error, sizeof error))) {
    fprintf(stderr, "grelvane: %s\n", error);
    return 2;
  }
  ChoosePreferences();
  // A player's own games keep progress and records; replays and headless runs
  // only in a file named for them.
  static char progress_file[PLACE_MAX];
  const char* progress_at = options.progress_path;
  if (!progress_at && !options.replay_path && !options.headless && ProgressPath(progress_file, sizeof progress_file))
    progress_at = progress_file;
  UseProgressFile(progress_at);
  Conditions conditions = kDefaultConditions;
  if (options.replay_path) conditions = ReplayConditions(options.replay_path);
  else conditions = LiveConditions();
  ApplyConditions(conditions);
  KitHostConfig config;
  config.headless = options.headless;
  config.nodraw = options.nodraw;
  config.data_root = search.roots[search.found];
  config.scale = settings.scale;
  config.filter = settings.filter;
  config.music_volume = settings.music;
  config.effects_volume = settings.effects;
  config.bindings = settings.bindings;
  if (settings.pad_mappings[0]) {
    PadMappingsPath(settings_path, mappings_path, sizeof mappings_path);
    config.pad_mappings = mappings_path;
  }
  if (ScreenshotDir(screenshot_dir, sizeof screenshot_dir)) config.screenshot_dir = screenshot_dir;
  KitConfigure(config);
  SetUpOptionsScreen(SettingsInForce(), settings_path);
  uint32_t seed = ChooseSeed();
  if (StartGame(AskWindowMode(), seed, conditions.stage) != 0) {
    KitReportFatal("grelvane: the window or the sound could not be opened.\n");
    return -1;
  }

  if (options.replay_path) KitUseReplay(playing = &replay);
  if (options.record_path) StartRecording(options.record_path, seed);
  if (options.timings_path && KitTimingsTo(options.timings_path) != 0)
    fprintf(stderr, "grelvane: cannot write timings %s\n", options.timings_path);
  FILE* trace = nullptr;
  if (options.trace_path && !(trace = KitOpenFile(options.trace_path, "w")))
    fprintf(stderr, "grelvane: cannot write trace %s\n", options.trace_path);

  static Run run;
  run = {trace, 0};
  KitRunFrames(RunLoopFrame, EndRun, &run);
  return 0;
}
