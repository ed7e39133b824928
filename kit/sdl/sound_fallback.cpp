// Silence until the sound part is linked in: every definition here is weak,
// so the real ones in sound.cpp take their place.
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

#define WEAK __attribute__((weak))

WEAK void KitSoundInit(int) {}
WEAK void KitSoundQuit() {}
WEAK int LoadSound(const char*, int, int) { return -1; }
WEAK int PlaySound(int, int, int) { return -1; }
WEAK int StopSound(int) { return -1; }
WEAK int DeleteSound(int, int) { return -1; }
WEAK int IsSoundPlaying(int) { return -1; }
WEAK int SetSoundVolume(int, int) { return -1; }
WEAK int SetSoundLoopPoint(int, int) { return -1; }
