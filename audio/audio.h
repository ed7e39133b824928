// Music that follows the phase of the game, and sound effects requested by
// flag during a frame and played once at its end.
#pragma once

struct TraceWriter;

enum { SE_SLOTS = 32 };
extern unsigned char se_request[SE_SLOTS];
extern int se_handle[SE_SLOTS];

// Sound-effect slots.
enum SoundSlot {
  SE_SHOT = 0, SE_JUMP = 1, SE_DASH = 2, SE_PLAYER_DAMAGE = 3, SE_CHARGE_SHOT = 4,
  SE_PLAYER_DEATH = 5, SE_ENEMY_DAMAGE = 6, SE_ENEMY_DEATH = 7, SE_ENEMY_ATTACK = 8,
  SE_CHARGE = 9, SE_MENU_DECIDE = 11, SE_MENU_SELECT = 12, SE_SPECIAL = 13,
  SE_KNIFE = 14, SE_WARP = 15, SE_BOSS_SHOT = 16,
};

struct MusicRecord {
  int music_state;
  int music_handle;
  int music_volume;
  int loop_ms_title;
  int loop_ms_stage;
  int loop_ms_boss;
};
extern MusicRecord music;
// The file the current piece was loaded from, for the trace.
enum { MUSIC_PATH_BYTES = 64 };
extern char music_path[MUSIC_PATH_BYTES];

void LoadSoundEffects();
void PlayRequestedSounds();
void LoadMusic(const char* kind, int number);
void UpdateMusic();

void WriteMusicTrace(TraceWriter* w);  // music_state, music
