#include "audio/audio.h"

#include <cstdio>
#include <cstring>

#include "core/phase.h"
#include "core/trace_writer.h"
#include "kit/kit.h"

unsigned char se_request[SE_SLOTS];
int se_handle[SE_SLOTS];
MusicRecord music;

char music_path[MUSIC_PATH_BYTES];

// ---- sound effects ------------------------------------------------------------

// Every effect is loaded before any volume is set.
void LoadSoundEffects() {
  for (const SoundEffectRow& row : kSoundEffects) se_handle[row.slot] = LoadSound(row.path, 3, -1);
  for (const SoundEffectRow& row : kSoundEffects)
    if (row.volume != VOLUME_KIT_DEFAULT) SetSoundVolume(row.volume, se_handle[row.slot]);
}

// A repeated effect starts again from the top rather than piling up; the enemy
// attack is the one effect that is never cut short (kept: enemy-attack-sound-uncut).
void PlayRequestedSounds() {
  for (int slot = 0; slot < SE_SLOTS; slot++) {
    if (!se_request[slot]) continue;
    int handle = se_handle[slot];
    if (IsSoundPlaying(handle) == 1) {
      if (slot == SE_ENEMY_ATTACK) continue;
      StopSound(handle);
    }
    PlaySound(handle, PLAY_ONCE, 1);
  }
}

// ---- music --------------------------------------------------------------------

void LoadMusic(const char* kind, int number) {
  memset(&music, 0, sizeof music);
  char path[sizeof music_path];
  snprintf(path, sizeof path, "dat/bgm/%s_%d.ogg", kind, number);
  music.music_handle = LoadSound(path, 3, -1);
  memcpy(music_path, path, sizeof music_path);
  music.music_volume = kMusicVolume;
  SetSoundVolume(music.music_volume, music.music_handle);
}

// The loop start is read after LoadMusic has cleared the record, so every
// piece loops from its beginning whatever a stage start stored before
// (kept: music-loops-from-start).
static void ReplaceMusic(const char* kind, int number, int MusicRecord::*loop_start) {
  StopSound(music.music_handle);
  DeleteSound(music.music_handle, 0);
  LoadMusic(kind, number);
  SetSoundLoopPoint(music.*loop_start, music.music_handle);
}

static void StartMusic() { PlaySound(music.music_handle, PLAY_LOOP, 1); }

static void ReplaceWithTitle() { ReplaceMusic("ttl", 0, &MusicRecord::loop_ms_title); }
static void ReplaceWithStage() { ReplaceMusic("stg", stage_index, &MusicRecord::loop_ms_stage); }
static void ReplaceWithBoss() { ReplaceMusic("boss", stage_index, &MusicRecord::loop_ms_boss); }
static void Nothing() {}

enum { MUSIC_WAIT_STATE = 6 };

struct MusicStep {
  int phases;         // how many of `when` count; 0: the step runs in any phase
  FuncState when[3];  // the phases that let the step run
  void (*action)();
  int next;
};

// Indexed by music_state. A step that runs falls through to the test of the
// next one in the same frame, except the wait after a boss.
// phases  when                                                        action  next
static const MusicStep kMusicSteps[] = {
    {0, {}, ReplaceWithTitle, 1},
    {1, {STATE_TITLE_10}, StartMusic, 2},
    {2, {STATE_STAGE_START_19, STATE_RESTART_AT_STAGE_START_29}, ReplaceWithStage, 3},
    {3, {STATE_OPENING_CONVERSATION_20, STATE_PLAY_30, STATE_BOSS_APPROACH_33}, StartMusic, 4},
    {1, {STATE_BOSS_ENTRANCE_40}, ReplaceWithBoss, 5},
    {1, {STATE_BOSS_FIGHT_50}, StartMusic, 6},
    {1, {STATE_VICTORY_CONVERSATION_60}, Nothing, 2},
};
enum { MUSIC_STEPS = sizeof kMusicSteps / sizeof kMusicSteps[0] };

static bool StepApplies(const MusicStep& step) {
  if (step.phases == 0) return true;
  for (int i = 0; i < step.phases; i++)
    if (step.when[i] == func_state) return true;
  return false;
}

static void StopAtGameOver() {
  if (func_state != STATE_GAME_OVER_100) return;
  StopSound(music.music_handle);
  DeleteSound(music.music_handle, 0);
  music.music_state = 0;
}

void UpdateMusic() {
  while (music.music_state >= 0 && music.music_state < MUSIC_STEPS) {
    const MusicStep& step = kMusicSteps[music.music_state];
    if (!StepApplies(step)) break;
    int waited_for_next_stage = music.music_state == MUSIC_WAIT_STATE;
    step.action();
    music.music_state = step.next;
    if (waited_for_next_stage) return;
  }
  StopAtGameOver();
}

// The piece counts as loaded until the kit no longer knows its handle: the
// splash and game over delete it.
void WriteMusicTrace(TraceWriter* w) {
  TraceInt(w, "music_state", music.music_state);
  TraceString(w, "music", IsSoundPlaying(music.music_handle) >= 0 ? music_path : nullptr);
}
