/*
 * Runs the game for tests one main-loop pass at a time, with keys fed through the replay `held`.
 * DriveStart configures the kit, installs that replay and starts the game. Each DriveHold rewrites
 * the replay so the coming frame carries the keys, and DriveUseDevices removes it. The
 * phase-seeking helpers call DriveHold and then DriveFrame in turn. DriveTraceLine and the message
 * readers report the frame just run, so they are called after DriveFrame.
 */
#include "drive/drive.h"

#include <cstring>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/trace.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/replay.h"

// The keys reach the game through the kit's replay: a replay whose frames up
// to the coming one hold nothing and whose coming frame holds the keys.
static Replay held;
// Reset by DriveStart and counted by DriveFrame; DriveTraceLine numbers its line frames_run - 1.
static long long frames_run;
static std::string data_root;

int DriveStart(const DriveOptions& options) {
  // Kept at file scope so the pointer in config.data_root stays valid after DriveStart returns.
  data_root = options.data_root ? options.data_root : ".";
  KitHostConfig config;
  config.headless = options.headless;
  config.nodraw = options.headless && !options.draw;
  config.data_root = data_root.c_str();
  KitConfigure(config);
  frames_run = 0;
  // The replay is filled with nothing held before it is installed.
  DriveHold(0, 0);
  KitUseReplay(&held);
  KitClearFrameMessages();
  return StartGame(1, options.seed, 0);
}

void DriveEnd() {
  KitUseReplay(nullptr);
  KitEnd();
}

void DriveHold(uint16_t keys, uint16_t pad) {
  long long frame = KitFrameNumber();
  held.has_seed = 0;
  held.entry_count = 2;
  // At frame 7, for example, the entries are {7,0,0} then {1,keys,pad}, and total_frames is 8.
  held.entries[0] = ReplayEntry{(int)frame, 0, 0};
  held.entries[1] = ReplayEntry{1, keys, pad};
  held.total_frames = frame + 1;
}

int DriveFrame() {
  KitClearFrameMessages();
  int ended = RunLoopPass();
  frames_run++;
  return ended;
}

void DriveUseDevices() { KitUseReplay(nullptr); }

long long DriveFrames() { return frames_run; }

std::string DriveTraceLine() {
  static char buffer[8 << 20];
  // Opened once; each call seeks back to the start, so every line overwrites the one before in the
  // buffer.
  static FILE* out = fmemopen(buffer, sizeof buffer, "w");
  fseek(out, 0, SEEK_SET);
  WriteFrameTrace(out, frames_run - 1, nullptr);
  // Taken before the flush, this is the length of this frame's line; older bytes past it are
  // stale.
  long length = ftell(out);
  fflush(out);
  if (length > 0 && buffer[length - 1] == '\n') length--;
  return std::string(buffer, (size_t)length);
}

static std::string Messages(int kind) {
  std::string all;
  for (int i = 0; i < KitFrameMessageCount(kind); i++) {
    all += KitFrameMessage(kind, i);
    // Adds a line feed only where the message lacks one.
    if (all.empty() || all.back() != '\n') all += '\n';
  }
  return all;
}

std::string DriveFrameDebug() { return Messages(KIT_MSG_DEBUG); }
std::string DriveFrameMessageBoxes() { return Messages(KIT_MSG_BOX); }

bool DriveUntilState(FuncState state, uint16_t keys, int limit) {
  for (int i = 0; i < limit; i++) {
    // Checked before each pass, so a phase already reached costs no frame.
    if (func_state == state) return true;
    DriveHold(keys);
    if (DriveFrame()) return false;
  }
  return func_state == state;
}

bool DriveTapUntilState(FuncState state, uint16_t keys, int limit) {
  for (int i = 0; i < limit; i++) {
    if (func_state == state) return true;
    // Even frames press and odd frames let go, so a menu that counts presses sees a new press
    // every other frame.
    DriveHold(i % 2 ? 0 : keys);
    if (DriveFrame()) return false;
  }
  return func_state == state;
}

// Right held, let go briefly now and then (the next press dashes), jumps
// over what is in the way, shots in bursts.
static uint16_t RunningKeys(int f) {
  // For f = 96, right is held (96 % 97 = 96), jump is held (96 % 45 = 6) and shot is held (96 % 6
  // = 0).
  uint16_t keys = f % 97 < 2 ? 0 : KeyBit(RKEY_RIGHT);
  if (f % 45 < 12) keys |= KeyBit(RKEY_JUMP);
  if (f % 6 < 2) keys |= KeyBit(RKEY_SHOT);
  return keys;
}

bool DriveToBossFight(int limit) {
  func_state = STATE_RESTART_AT_CHECKPOINT_32;
  int f = 0;
  for (; f < limit && func_state != STATE_BOSS_ENTRANCE_40; f++) {
    DriveHold(RunningKeys(f));
    if (DriveFrame()) return false;
  }
  // Whatever remains of `limit` goes to tapping shot through the boss's conversation.
  return DriveTapUntilState(STATE_BOSS_FIGHT_50, KeyBit(RKEY_SHOT), limit - f);
}

bool InPlay(FuncState state) {
  return state == STATE_PLAY_30 || state == STATE_BOSS_APPROACH_33 || state == STATE_BOSS_FIGHT_50;
}

bool InPausedPlay(FuncState state) { return PausedPhaseOf(state) == state && InPlay(ResumedPhaseOf(state)); }

// Replay key 4 gives 0x10.
uint16_t KeyBit(int replay_key) { return (uint16_t)(1u << replay_key); }
