#include "audio/audio.h"

#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "app/trace_writer.h"
#include "kit/kit.h"

unsigned char se_request[SE_SLOTS];
int se_handle[SE_SLOTS];
MusicRecord music;

// The file the current piece was loaded from, for the trace.
static char music_path[64];

// ---- sound effects ------------------------------------------------------------

enum { VOLUME_KIT_DEFAULT = -1 };

struct EffectRow {
  int slot;
  const char* path;
  int volume;  // on the kit's 0..255 scale
};

// slot  file                            volume
static const EffectRow kEffects[] = {
    {0, "dat/se/frima_shot.wav", 8},
    {1, "dat/se/ch_jump.wav", 32},
    {2, "dat/se/ch_dash.wav", 2},
    {3, "dat/se/ch_damage.wav", 32},
    {4, "dat/se/frima_tameshot.wav", 128},
    {5, "dat/se/ch_death.wav", 32},
    {6, "dat/se/e_damage.wav", 128},
    {7, "dat/se/e_death.wav", 32},
    {8, "dat/se/e_atack.wav", 32},
    {9, "dat/se/tame.wav", 2},
    {11, "dat/se/button_kettei.wav", 32},
    {12, "dat/se/button_sentaku.wav", 32},
    {13, "dat/se/ch_bomb.wav", 128},
    {14, "dat/se/dolcet_knife1.wav", 16},
    {15, "dat/se/dolcet_warp.wav", VOLUME_KIT_DEFAULT},
    {16, "dat/se/boss_shot.wav", VOLUME_KIT_DEFAULT},
};

// Every effect is loaded before any volume is set.
void LoadSoundEffects() {
  for (const EffectRow& row : kEffects) se_handle[row.slot] = LoadSound(row.path, 3, -1);
  for (const EffectRow& row : kEffects)
    if (row.volume != VOLUME_KIT_DEFAULT) SetSoundVolume(row.volume, se_handle[row.slot]);
}

// A repeated effect starts again from the top rather than piling up; the enemy
// attack is the one effect that is never cut short.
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
  music.music_volume = 10;
  SetSoundVolume(music.music_volume, music.music_handle);
}

// The loop start is read after LoadMusic has cleared the record, so every
// piece loops from its beginning whatever a stage start stored before.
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

enum { ANY_STATE = -1, MUSIC_WAIT_STATE = 6 };

struct MusicStep {
  int when[3];  // func_state values that let the step run; ANY_STATE: always
  void (*action)();
  int next;
};

// Indexed by music_state. A step that runs falls through to the test of the
// next one in the same frame, except the wait after a boss.
// when             action            next
static const MusicStep kMusicSteps[] = {
    {{ANY_STATE, 0, 0}, ReplaceWithTitle, 1},
    {{10, 10, 10}, StartMusic, 2},
    {{19, 29, 29}, ReplaceWithStage, 3},
    {{20, 30, 33}, StartMusic, 4},
    {{40, 40, 40}, ReplaceWithBoss, 5},
    {{50, 50, 50}, StartMusic, 6},
    {{60, 60, 60}, Nothing, 2},
};
enum { MUSIC_STEPS = sizeof kMusicSteps / sizeof kMusicSteps[0] };

static bool StepApplies(const MusicStep& step) {
  if (step.when[0] == ANY_STATE) return true;
  for (int state : step.when)
    if (state == func_state) return true;
  return false;
}

static void StopAtGameOver() {
  if (func_state != 100) return;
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
