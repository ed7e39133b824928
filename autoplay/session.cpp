// The game run in this process, every key held so far, and saved worlds.
#include <cstring>
#include <functional>
#include <memory>

#include "app/conditions.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "app/world.h"
#include "autoplay/autoplay.h"
#include "core/game_options.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "kit/replay.h"

static std::vector<uint16_t> committed;  // keys of every frame run, from frame 0
static std::vector<uint64_t> scratch;    // the world unpacked, in whole words
static Save boot;                        // the world before frame 0
static Conditions session_conditions;

int StartSession(const char* data_dir, uint32_t seed, int stage, int language, int assists) {
  KitHostConfig config;
  config.headless = 1;
  config.nodraw = 1;
  config.data_root = data_dir;
  KitConfigure(config);
  scratch.assign(((size_t)WorldBytes() + 7) / 8, 0);
  committed.clear();
  ResetGameOptions();  // at full speed, whatever the settings
  session_conditions = {stage ? stage : START_STAGE_MIN, language, assists & ASSISTS_IN_PLAY};
  ApplyConditions(session_conditions);
  if (StartGame(1, seed, stage) != 0) return -1;
  SaveSession(&boot);
  return 0;
}

void RerunFromBoot(const std::function<void()>& after_frame) {
  const std::vector<uint16_t> keys = committed;
  RestoreSession(boot);
  for (uint16_t k : keys) {
    Step(k);
    after_frame();
  }
}

void Step(uint16_t keys) {
  for (int k = 0; k < RKEY_COUNT; k++) RecSetKey(ReplayKeyScanCode(k), (keys >> k) & 1);
  RunOneFrame(nullptr, (long long)committed.size());
  committed.push_back(keys);
}

uint16_t LastKeys() { return committed.empty() ? 0 : committed.back(); }
long long FramesRun() { return (long long)committed.size(); }

// Most of the world is empty pools: a header word (zero words to skip, literal
// words to copy) before each stretch of literal words.
static void Pack(const std::vector<uint64_t>& words, std::vector<uint64_t>* out) {
  out->clear();
  size_t i = 0, n = words.size();
  while (i < n) {
    size_t zeros = 0;
    while (i + zeros < n && words[i + zeros] == 0) zeros++;
    size_t start = i + zeros, literal = 0;
    // A literal stretch runs until two zero words in a row.
    while (start + literal < n &&
           (words[start + literal] != 0 ||
            (start + literal + 1 < n && words[start + literal + 1] != 0)))
      literal++;
    out->push_back(((uint64_t)zeros << 32) | literal);
    out->insert(out->end(), words.begin() + (long)start, words.begin() + (long)(start + literal));
    i = start + literal;
  }
}

static void Unpack(const std::vector<uint64_t>& packed, std::vector<uint64_t>* words) {
  size_t at = 0;
  for (size_t i = 0; i < packed.size();) {
    uint64_t header = packed[i++];
    size_t zeros = (size_t)(header >> 32), literal = (size_t)(header & 0xFFFFFFFFu);
    memset(words->data() + at, 0, zeros * 8);
    at += zeros;
    memcpy(words->data() + at, packed.data() + i, literal * 8);
    at += literal;
    i += literal;
  }
}

void SaveSession(Save* out) {
  SaveWorld((unsigned char*)scratch.data());
  Pack(scratch, &out->packed);
  out->frames = (long long)committed.size();
}

void RestoreSession(const Save& save) {
  Unpack(save.packed, &scratch);
  RestoreWorld((const unsigned char*)scratch.data());
  committed.resize((size_t)save.frames);
}

static void BuildReplay(Replay* replay, uint32_t seed) {
  replay->has_seed = 1;
  replay->seed = seed;
  AddConditionsToReplay(replay, session_conditions);
  for (uint16_t keys : committed) ReplayAppend(replay, keys, 0);
}

int ReplayLines() {
  int lines = 0;
  for (size_t i = 0; i < committed.size(); i++) lines += i == 0 || committed[i] != committed[i - 1];
  return lines;
}

int WriteSessionReplay(const char* path, uint32_t seed, const char* notes) {
  if (ReplayLines() > REPLAY_MAX_ENTRIES) return -1;
  std::unique_ptr<Replay> replay(new Replay());
  BuildReplay(replay.get(), seed);
  return SaveReplayFile(path, replay.get(), notes);
}
