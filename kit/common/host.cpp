// Run configuration, the debug log, per-frame messages and the replay plumbing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"

// Text fields of this copy point into the static strings below, so they stay valid until the next
// KitConfigure.
static KitHostConfig config;
static std::string data_root = ".";
static std::string pad_mappings, screenshot_dir;

KitHostConfig& KitConfig() { return config; }

// The configuration keeps its own copies of the texts it was given.
static const char* Keep(std::string* copy, const char* text) {
  *copy = text ? text : "";
  // A null text stays null, not empty, so callers can tell "not given" apart from "".
  return text ? copy->c_str() : nullptr;
}

void KitConfigure(const KitHostConfig& c) {
  config = c;
  // A null or empty root falls back to ".", the current directory.
  data_root = c.data_root && *c.data_root ? c.data_root : ".";
  config.data_root = data_root.c_str();
  config.pad_mappings = Keep(&pad_mappings, c.pad_mappings);
  config.screenshot_dir = Keep(&screenshot_dir, c.screenshot_dir);
}

const char* ResolveDataPath(const char* path, char* buf, int size) {
  if (!path) return "";
  // Only paths under "dat/" are prefixed: with root "game", "dat/csv/stage1.csv" becomes
  // "game/dat/csv/stage1.csv"; snprintf cuts longer results to size.
  if (strncmp(path, "dat/", 4) != 0 || data_root == ".") return path;
  snprintf(buf, (size_t)size, "%s/%s", data_root.c_str(), path);
  return buf;
}

// ---- debug log and frame messages ---------------------------------------------

enum { DEBUG_LOG_LINES = 20, FRAME_MESSAGES_MAX = 64 };

static std::string debug_lines[DEBUG_LOG_LINES];
static int debug_line_count;   // lines in use, the last one still open
static std::vector<std::string> frame_messages[2];

static void StartDebugLine() {
  // When full, each line moves up one place, dropping the oldest; the freed last slot is then
  // cleared and reused.
  if (debug_line_count == DEBUG_LOG_LINES) {
    for (int i = 1; i < DEBUG_LOG_LINES; i++) debug_lines[i - 1].swap(debug_lines[i]);
    debug_line_count--;
  }
  debug_lines[debug_line_count++].clear();
}

// Text without a line feed continues the open line, as a console would.
static void AppendToDebugLog(const std::string& utf8) {
  if (debug_line_count == 0) StartDebugLine();
  for (char c : utf8) {
    // A line feed opens a fresh empty line, so text ending in one leaves an empty open line for
    // the next call.
    if (c == '\n') StartDebugLine();
    else debug_lines[debug_line_count - 1].push_back(c);
  }
}

static void NoteFrameMessage(int kind, const std::string& utf8) {
  // Each kind keeps at most 64 messages; later ones are dropped until KitClearFrameMessages.
  if ((int)frame_messages[kind].size() < FRAME_MESSAGES_MAX) frame_messages[kind].push_back(utf8);
}

void KitLogDebug(const char* cp932) {
  std::string utf8 = Cp932ToUtf8(cp932);
  AppendToDebugLog(utf8);
  NoteFrameMessage(KIT_MSG_DEBUG, utf8);
  fputs(utf8.c_str(), stderr);
  // stderr always gets whole lines, even when the log itself keeps the line open.
  if (utf8.empty() || utf8.back() != '\n') fputc('\n', stderr);
}

int DebugLogLineCount() { return debug_line_count; }
const char* DebugLogLine(int index) {
  return index >= 0 && index < debug_line_count ? debug_lines[index].c_str() : "";
}

void KitNoteMessageBox(const char* cp932_text) { NoteFrameMessage(KIT_MSG_BOX, Cp932ToUtf8(cp932_text)); }

// Any kind other than 0 or 1 has no messages.
int KitFrameMessageCount(int kind) { return kind == 0 || kind == 1 ? (int)frame_messages[kind].size() : 0; }
const char* KitFrameMessage(int kind, int index) {
  if (index < 0 || index >= KitFrameMessageCount(kind)) return "";
  return frame_messages[kind][(size_t)index].c_str();
}
void KitClearFrameMessages() {
  frame_messages[0].clear();
  frame_messages[1].clear();
}

// ---- frames and replays -----------------------------------------------------------

static long long frame_number;
static const Replay* active_replay;
static Replay* recording;
static std::string recording_path;

long long KitFrameNumber() { return frame_number; }

// A run's traces end with it: the next KitInit starts at frame 0 with empty
// logs and takes its keys from the devices until told otherwise.
void KitForgetRun() {
  // A recording in progress is left as it is.
  KitCloseTimings();
  frame_number = 0;
  KitClearFrameMessages();
  for (std::string& line : debug_lines) line.clear();
  debug_line_count = 0;
  active_replay = nullptr;
}
void KitAdvanceFrame() {
  // The frame is reported under its own number before the counter moves on.
  KitNoteFramePresented(frame_number);
  frame_number++;
}

// Saving the frame number with the random state means a restore also moves the replay position
// read by KitReplayInput.
void KitSaveState(KitState* out) {
  out->random_state = KitRandomState();
  out->frame_number = frame_number;
  KitSaveBackendState(out);
}

void KitRestoreState(const KitState* in) {
  KitSetRandomState(in->random_state);
  frame_number = in->frame_number;
  KitRestoreBackendState(in);
}

void KitUseReplay(const Replay* replay) { active_replay = replay; }
const Replay* KitActiveReplay() { return active_replay; }

bool KitReplayInput(unsigned char keys[256], int* pad) {
  if (!active_replay) return false;
  // Keys are looked up by the current frame number, so each frame replays its own entry.
  ReplayEntry held = ReplayKeysAt(active_replay, frame_number);
  if (keys) {
    // Every key is cleared first; only the scan codes of held logical keys are set to 1.
    memset(keys, 0, 256);
    for (int k = 0; k < RKEY_COUNT; k++)
      if (held.keys & (1u << k)) keys[ReplayKeyScanCode(k)] = 1;
  }
  if (pad) *pad = held.pad;
  return true;
}

uint16_t ReplayKeysFromScanCodes(const unsigned char keys[256]) {
  uint16_t bits = 0;
  for (int k = 0; k < RKEY_COUNT; k++)
    if (keys[ReplayKeyScanCode(k)] == 1) bits |= (uint16_t)(1u << k);
  return bits;
}

void KitRecordTo(const char* path, uint32_t seed) {
  // Starting a new recording throws away any one not yet saved.
  delete recording;
  recording = new Replay();
  recording->has_seed = 1;
  recording->seed = seed;
  recording_path = path ? path : "";
}

bool KitRecording() { return recording != nullptr; }

void KitRecordCondition(const char* name, const char* value) {
  if (recording && !ReplayAddCondition(recording, name, value))
    fprintf(stderr, "kit: the recording cannot hold the condition %s %s\n", name, value);
}

void KitRecordChange(const char* name, const char* value) {
  if (recording && !ReplayAddChange(recording, name, value))
    fprintf(stderr, "kit: the recording cannot hold the change %s %s\n", name, value);
}

void KitRecordFrameInput(uint16_t keys, uint16_t pad) {
  if (recording) ReplayAppend(recording, keys, pad);
}

void KitFinishRecording() {
  if (!recording) return;
  // The recording is freed even when the save fails, so its frames are lost.
  if (SaveReplayFile(recording_path.c_str(), recording) != 0)
    fprintf(stderr, "kit: could not write the recording %s\n", recording_path.c_str());
  delete recording;
  recording = nullptr;
}
