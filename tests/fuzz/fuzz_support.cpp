/*
 * Gives the fuzz targets one scratch data tree per process. FuzzDataRoot makes it lazily, points
 * the kit at it and arranges its removal at exit. WriteFuzzFile and RemoveFuzzFile work on paths
 * relative to that tree. ResetGameForFuzz zeroes the game's globals before each input, and
 * FuzzFail reports a broken check and aborts.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "boss/boss.h"
#include "boss/patterns.h"
#include "core/input.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "enemy/enemy_shots.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "player/shots.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "terrain/terrain.h"

// Stays empty until FuzzDataRoot first runs, so its emptiness means the tree has not been made
// yet.
static std::string root;

// The folders the readers look in.
static const char* const kFolders[] = {"dat", "dat/mapdat", "dat/csv"};
// Every file a target may write, so that the tree can be removed at exit.
static const char* const kKnownFiles[] = {
    "dat/mapdat/stage1map.txt", "dat/csv/stage0.csv", "dat/csv/0_0_1.csv",
    "dat/replay.txt",           "dat/replay2.txt",    "dat/lines.txt",
    "dat/settings.ini",
};

static void RemoveTree() {
  for (const char* file : kKnownFiles) RemoveFuzzFile(file);
  // Folders go in reverse order, so dat/csv and dat/mapdat are removed before dat; rmdir leaves
  // any folder still holding a file not listed above.
  for (int i = (int)(sizeof kFolders / sizeof kFolders[0]) - 1; i >= 0; i--)
    rmdir((root + "/" + kFolders[i]).c_str());
  rmdir(root.c_str());
}

const char* FuzzDataRoot() {
  if (!root.empty()) return root.c_str();
  char dir[] = "/tmp/grelvane-fuzz-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, which is why the name is a writable array rather than a
  // literal pointer.
  if (!mkdtemp(dir)) FuzzFail("cannot make the scratch data tree", __FILE__, __LINE__);
  root = dir;
  for (const char* folder : kFolders) mkdir((root + "/" + folder).c_str(), 0700);
  // Registered only once, because every later call returns early at the check above.
  atexit(RemoveTree);
  KitHostConfig config;
  config.headless = 1;
  config.nodraw = 1;  // the recording kit keeps no record of the calls
  config.data_root = root.c_str();
  KitConfigure(config);
  return root.c_str();
}

void WriteFuzzFile(const char* relative, const uint8_t* data, size_t size) {
  std::string path = std::string(FuzzDataRoot()) + "/" + relative;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) FuzzFail("cannot write a scratch file", __FILE__, __LINE__);
  // The size test skips fwrite for empty input, so an empty file is still created.
  if (size && fwrite(data, 1, size, f) != size) FuzzFail("short write", __FILE__, __LINE__);
  fclose(f);
}

void RemoveFuzzFile(const char* relative) {
  // Does nothing before the tree exists.
  if (!root.empty()) unlink((root + "/" + relative).c_str());
}

void ResetGameForFuzz() {
  // Makes sure the kit reads from the scratch tree before any reader runs.
  FuzzDataRoot();
  RecReset();
  SeedRandom(1);
  InitButtons();
  memset(key_count, 0, sizeof key_count);
  memset(pad_count, 0, sizeof pad_count);
  func_state = STATE_PLAY_30;
  stage_index = 0;
  fade_level = 255;
  screen_timer = 0;
  state_timer = 0;
  memset(se_request, 0, sizeof se_request);
  ResetPlayerForNewGame();
  memset(player_shots, 0, sizeof player_shots);
  memset(enemies, 0, sizeof enemies);
  memset(enemy_placements, 0, sizeof enemy_placements);
  memset(enemy_shot_groups, 0, sizeof enemy_shot_groups);
  memset(bosses, 0, sizeof bosses);
  memset(boss_patterns, 0, sizeof boss_patterns);
  memset(effects, 0, sizeof effects);
  memset(death_markers, 0, sizeof death_markers);
  memset(&screen_shake, 0, sizeof screen_shake);
  special_active = 0;
  special_timer = 0;
  memset(script_lines, 0, sizeof script_lines);
  memset(scene_text, 0, sizeof scene_text);
  memset(portrait_slots, 0, sizeof portrait_slots);
  scene_record = scene_line = scene_pos = 0;
  memset(terrain_segments, 0, sizeof terrain_segments);
  terrain_segment_count = 0;
}

void HoldButtons(unsigned held) {
  // A held bit adds one to its count and a released bit resets it to 0; holding 0b101 twice leaves
  // buttons 0, 1 and 2 at 2, 0 and 2.
  for (int b = 0; b < 16; b++) pad_count[b] = held & (1u << b) ? pad_count[b] + 1 : 0;
}

void FuzzFail(const char* what, const char* file, int line) {
  fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  abort();
}
