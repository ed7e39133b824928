// A long random game: the seeded random player drives the real game on the
// shipped data, headless, for FRAMES frames. Every frame must report no debug
// text and no message box, and its trace line must be a valid trace object;
// the program must never end on its own. Under the sanitizer build the run
// also ends with no sanitizer report and no leak.
//
//     soak FRAMES [--seed N] [--nodraw] [--data DIR]
//
// Random play seldom gets far into a stage, so the soak takes two shortcuts
// that put the game where it also goes by other roads: a game started from
// the title may begin on any of the four stages (as the next stage does once
// the one before is cleared), and play may begin at the checkpoint (as it
// does after a death past it). Prints what the player went through, so a run
// that never left the title shows as such.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "drive/drive.h"
#include "drive/json_check.h"
#include "drive/random_player.h"
#include "player/player.h"

struct Tally {
  long long entered[1000];  // times each phase began
  int deepest_stage;
  float furthest_x[4];
  long long specials;
  long long deaths;
  long long shortcuts_to_checkpoint;
};
static Tally tally;

static void Count(int previous_state, int previous_player_state) {
  if (func_state != previous_state && func_state >= 0 && func_state < 1000) tally.entered[func_state]++;
  if (player.state == PLAYER_DYING_1 && previous_player_state != PLAYER_DYING_1) tally.deaths++;
  if (se_request[SE_SPECIAL]) tally.specials++;
  if (stage_index >= 0 && stage_index < 4) {
    if (stage_index > tally.deepest_stage) tally.deepest_stage = stage_index;
    float& furthest = tally.furthest_x[stage_index];
    if (InPlay(func_state) && player.x > furthest) furthest = player.x;
  }
}

static void Report(long long frames) {
  printf("soak: %lld frames\n", frames);
  printf("  stage loads %lld, game overs %lld, title reached %lld times, endings %lld\n",
         tally.entered[19], tally.entered[100], tally.entered[10], tally.entered[79]);
  printf("  deaths %lld, special attacks %lld, restarts at the checkpoint %lld (%lld as shortcut)\n",
         tally.deaths, tally.specials, tally.entered[32] + tally.shortcuts_to_checkpoint,
         tally.shortcuts_to_checkpoint);
  printf("  pauses: conversation %lld, play %lld, boss approach %lld, boss fight %lld\n",
         tally.entered[200], tally.entered[300], tally.entered[330], tally.entered[500]);
  printf("  boss fights %lld, bosses beaten %lld, deepest stage %d\n", tally.entered[50],
         tally.entered[59], tally.deepest_stage + 1);
  for (int s = 0; s < 4; s++)
    if (tally.furthest_x[s] > 0) printf("  stage %d: furthest x %.0f\n", s + 1, tally.furthest_x[s]);
}

static bool Fail(long long frame, const char* what, const std::string& detail) {
  fprintf(stderr, "soak: frame %lld (func_state %d): %s\n%s\n", frame, func_state, what,
          detail.c_str());
  return false;
}

static uint32_t shortcut_rng = 12345;

static int Chance(int n) {
  shortcut_rng = shortcut_rng * 1103515245u + 12345u;
  return (int)((shortcut_rng >> 8) % (uint32_t)n);
}

static void TakeShortcuts(FuncState previous_state) {
  if (func_state == STATE_LOAD_STAGE_11 && previous_state == STATE_TITLE_10 && Chance(4) != 0)
    stage_index = Chance(4);
  if (func_state == STATE_PLAY_30 && state_timer == 0 && Chance(2) == 0) {
    func_state = STATE_RESTART_AT_CHECKPOINT_32;
    tally.shortcuts_to_checkpoint++;
  }
}

// One frame of the player's choosing, checked.
static bool PlayFrame(RandomPlayer* p, long long frame) {
  static FuncState state_before = STATE_BOOT_0;
  TakeShortcuts(state_before);
  state_before = func_state;
  uint16_t keys, pad;
  ChooseKeys(p, &keys, &pad);
  DriveHold(keys, pad);
  int previous_state = func_state, previous_player_state = player.state;
  if (DriveFrame()) return Fail(frame, "the program ended", "");
  Count(previous_state, previous_player_state);
  std::string debug = DriveFrameDebug(), boxes = DriveFrameMessageBoxes();
  if (!debug.empty()) return Fail(frame, "unexpected debug text", debug);
  if (!boxes.empty()) return Fail(frame, "unexpected message box", boxes);
  std::string line = DriveTraceLine();
  std::string fault = CheckTraceLine(line, frame);
  if (!fault.empty()) return Fail(frame, ("bad trace line: " + fault).c_str(), line.substr(0, 2000));
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: soak FRAMES [--seed N] [--nodraw] [--data DIR]\n");
    return 2;
  }
  long long frames = atoll(argv[1]);
  DriveOptions options;
  for (int i = 2; i < argc; i++) {
    if (!strcmp(argv[i], "--seed") && i + 1 < argc) options.seed = (uint32_t)atoll(argv[++i]);
    else if (!strcmp(argv[i], "--nodraw")) options.draw = 0;
    else if (!strcmp(argv[i], "--data") && i + 1 < argc) options.data_root = argv[++i];
  }
  if (DriveStart(options) != 0) {
    fprintf(stderr, "soak: the game did not start\n");
    return 1;
  }
  RandomPlayer player_keys;
  StartRandomPlayer(&player_keys, options.seed);
  bool ok = true;
  long long frame = 0;
  for (; frame < frames && ok; frame++) {
    ok = PlayFrame(&player_keys, frame);
    if ((frame + 1) % 100000 == 0) {
      Report(frame + 1);
      fflush(stdout);
    }
  }
  DriveEnd();
  Report(frame);
  return ok ? 0 : 1;
}
