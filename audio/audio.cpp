#include "audio/audio.h"

unsigned char se_request[SE_SLOTS];
int se_handle[SE_SLOTS];
MusicRecord music;

void LoadSoundEffects() {}
void PlayRequestedSounds() {}
void LoadMusic(const char*, int) {}
void UpdateMusic() {}
void WriteMusicTrace(TraceWriter*) {}
