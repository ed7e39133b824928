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

// Every sound effect: its slot, its file and the volume it plays at, on the
// kit's 0..255 loudness scale (VOLUME_KIT_DEFAULT: the kit's own, the top of
// the scale). The one statement of these volumes: tools/gen_audio.py reads
// them (tools/game_facts.py) to level each file for the volume it plays at.
enum { VOLUME_KIT_DEFAULT = -1 };
struct SoundEffectRow {
  int slot;
  const char* path;
  int volume;
};
// clang-format off
inline constexpr SoundEffectRow kSoundEffects[] = {
    // slot  file                            volume
    {0,  "dat/se/frima_shot.wav",           8},
    {1,  "dat/se/ch_jump.wav",              32},
    {2,  "dat/se/ch_dash.wav",              2},
    {3,  "dat/se/ch_damage.wav",            32},
    {4,  "dat/se/frima_tameshot.wav",       128},
    {5,  "dat/se/ch_death.wav",             32},
    {6,  "dat/se/e_damage.wav",             128},
    {7,  "dat/se/e_death.wav",              32},
    {8,  "dat/se/e_atack.wav",              32},
    {9,  "dat/se/tame.wav",                 2},
    {11, "dat/se/button_kettei.wav",        32},
    {12, "dat/se/button_sentaku.wav",       32},
    {13, "dat/se/ch_bomb.wav",              128},
    {14, "dat/se/dolcet_knife1.wav",        16},
    {15, "dat/se/dolcet_warp.wav",          VOLUME_KIT_DEFAULT},
    {16, "dat/se/boss_shot.wav",            VOLUME_KIT_DEFAULT},
};
// clang-format on
// Every piece of music plays at this volume (levelled for it likewise).
inline constexpr int kMusicVolume = 10;

void LoadSoundEffects();
void PlayRequestedSounds();
void LoadMusic(const char* kind, int number);
void UpdateMusic();

void WriteMusicTrace(TraceWriter* w);  // music_state, music
