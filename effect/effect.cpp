#include "effect/effect.h"

Effect effects[EFFECT_SLOTS];
DeathMarker death_markers[DEATH_MARKER_SLOTS];
ScreenShake screen_shake;
int special_active;
int special_timer;
int ready_image, magic_circle_image, charged_glow_image, charge_particle_image;
int light_images[4];
int cutin_image;

void LoadEffectImages() {}
void RunEffects() {}
void StartReadyLabel() {}
void ChargeEffects() {}
void AddDeathMarker(int) {}
int FindFreeEffect() { return -1; }
void WriteEffectTrace(TraceWriter*) {}
