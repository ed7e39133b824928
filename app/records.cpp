/*
 * Keeps the player's progress and best records in a file. UseProgressFile loads the file and sets
 * a damaged one aside, starting from empty progress. CountRunFrame is called with the state that
 * just ran. It moves a run clock through a game's start, each stage load and clear, and the
 * ending, and saves after the last three when the run counts. A run counts only when it starts at
 * the first stage or at one already reached. With no path held nothing is saved, and a failed
 * write is reported once.
 */
#include "app/records.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/main_loop.h"
#include "core/game_options.h"
#include "core/progress.h"
#include "kit/kit.h"
#include "player/player.h"

namespace fs = std::filesystem;

// The player's folder may have any letters in its name: paths are UTF-8,
// handed to the system in its own form (UTF-16 on Windows).
static fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.c_str())));
}

static char progress_path[PROGRESS_PATH_MAX];  // "" = none
static bool write_failed;                      // said once on stderr

// ---- the file ---------------------------------------------------------------------

// Beside the file, under a name not taken yet: progress.ini.damaged, then
// progress.ini.damaged-2 and on.
static std::string SetAside(const char* path) {
  // Up to 999 names are tried. A name whose existence cannot be checked is passed over. A failed
  // rename returns "", which the caller takes to mean the file could not be set aside.
  for (int n = 1; n < 1000; n++) {
    char name[PROGRESS_PATH_MAX + 32];
    if (n == 1) snprintf(name, sizeof name, "%s.damaged", path);
    else snprintf(name, sizeof name, "%s.damaged-%d", path, n);
    std::string aside = name;
    std::error_code error;
    if (fs::exists(PathOf(aside), error) || error) continue;
    fs::rename(PathOf(path), PathOf(aside), error);
    return error ? std::string() : aside;
  }
  return std::string();
}

void UseProgressFile(const char* path) {
  progress = EmptyProgress();
  progress_path[0] = 0;
  write_failed = false;
  if (!path || !*path) return;
  FILE* f = KitOpenFile(path, "rb");
  // A missing file is no error: the path is kept and the first save creates the file. Any other
  // failure leaves progress_path empty, so this run saves nothing.
  if (!f && errno != ENOENT) {
    fprintf(stderr, "grelvane: %s cannot be read (%s); progress and records are not kept in this run\n", path,
            strerror(errno));
    return;
  }
  snprintf(progress_path, sizeof progress_path, "%s", path);
  if (!f) return;  // a new one is begun at the first stage
  static char text[PROGRESS_FILE_MAX + 1];
  size_t length = fread(text, 1, sizeof text, f);
  bool failed = ferror(f) != 0;
  fclose(f);
  char why[PROGRESS_MESSAGE_MAX];
  if (failed) snprintf(why, sizeof why, "it cannot be read");
  else if (ParseProgress(text, length, &progress, why, sizeof why)) return;
  // Progress is left as it was reset above. The path stays set, so the next save writes a fresh
  // file where the damaged one was.
  std::string aside = SetAside(path);
  if (aside.empty()) {
    fprintf(stderr, "grelvane: %s is damaged (%s) and cannot be set aside; progress and records are not kept in this run\n",
            path, why);
    // Clearing the path keeps later saves from writing over the damaged file.
    progress_path[0] = 0;
    return;
  }
  fprintf(stderr, "grelvane: %s is damaged (%s); it is kept as %s and a new one is begun\n", path, why,
          aside.c_str());
}

static void SaveProgress() {
  if (!progress_path[0]) return;
  static char text[PROGRESS_TEXT_MAX];
  int length = FormatProgress(progress, text, sizeof text);
  // The file on disk is always the old one or the new one, whole.
  if (length >= 0 && SaveFileAtomically(progress_path, text, length) == 0) return;
  // write_failed is cleared only by UseProgressFile, so the message appears once per file.
  if (!write_failed) fprintf(stderr, "grelvane: cannot write %s; progress and records are not kept\n", progress_path);
  write_failed = true;
}

// ---- the game's frames --------------------------------------------------------------

static void BeginGame() {
  // stage_index counts from 0, so stage is 1-based.
  int stage = stage_index + 1;
  run_clock = RunClock{};
  run_clock.playing = 1;
  run_clock.start_stage = stage;
  // Example: with stage 2 reached, a game started at stage 3 keeps no records. A game started at
  // stage 1 always counts.
  run_clock.counts = stage == START_STAGE_MIN || stage <= progress.reached;
}

static void StageLoads() {
  int stage = stage_index + 1;
  run_clock.stage_frames = 0;
  run_clock.stage_lives = player.lives;
  // stage_frames and stage_lives are reset even for a run that does not count, because
  // StageCleared reports them either way.
  if (!run_clock.counts) return;
  if (stage > progress.reached) progress.reached = stage;
  SaveProgress();
}

static void StageCleared() {
  int stage = stage_index + 1;
  if (stage < 1 || stage > PROGRESS_STAGES) return;
  StageRecord& best = progress.stages[stage - 1][run_clock.assisted ? RECORD_ASSISTED : RECORD_PLAIN];
  // A negative lives value counts as 0. Example: a stage begun with 3 lives and cleared with 1 has
  // lost 2.
  int lives_lost = run_clock.stage_lives - (player.lives > 0 ? player.lives : 0);
  run_clock.cleared_stage = stage;
  run_clock.cleared_frames = run_clock.stage_frames;
  // -1 when nothing is kept. Otherwise it is the best before this clear, and 0 when there is none
  // yet.
  run_clock.cleared_best = run_clock.counts && progress_path[0] ? best.frames : -1;
  if (!run_clock.counts) return;
  // A frames value of 0 and a negative lives_lost both mean no record yet.
  if (best.frames == 0 || run_clock.stage_frames < best.frames) best.frames = run_clock.stage_frames;
  if (best.lives_lost < 0 || lives_lost < best.lives_lost) best.lives_lost = lives_lost;
  SaveProgress();
}

static void GameCompleted() {
  run_clock.playing = 0;
  // The whole-game time counts only for games begun at the first stage.
  if (!run_clock.counts || run_clock.start_stage != START_STAGE_MIN) return;
  int& best = progress.game_frames[run_clock.assisted ? RECORD_ASSISTED : RECORD_PLAIN];
  if (best == 0 || run_clock.frames < best) best = run_clock.frames;
  SaveProgress();
}

void CountRunFrame(FuncState ran) {
  if (ran == STATE_TITLE_10 && func_state == STATE_LOAD_STAGE_11) {
    BeginGame();  // its first frame is the load's, the next
    return;
  }
  if (ran == STATE_SPLASH_1) run_clock.playing = 0;  // back at the start: the game was left
  // Frames of the pause menu add nothing to either clock.
  if (!run_clock.playing || PauseMenuOf(ran)) return;
  if (ran == STATE_LOAD_STAGE_11) StageLoads();
  run_clock.frames++;
  run_clock.stage_frames++;
  // Once set, assisted stays set for the rest of the game, so its records go to the assisted
  // table.
  if (game_options.invincible || game_options.specials) run_clock.assisted = 1;
  // The clear is checked after the counts, so the boss's last frame is part of the stage time.
  if (ran == STATE_BOSS_FIGHT_50 && func_state == STATE_BOSS_DEFEATED_59) StageCleared();
  if (func_state == STATE_ENDING_START_79) GameCompleted();
  if (func_state == STATE_GAME_OVER_100) run_clock.playing = 0;
}
