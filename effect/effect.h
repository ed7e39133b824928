// Short-lived visual effects, death markers, the special attack, the player's
// charge and the screen shake.
#pragma once

struct TraceWriter;

struct Effect {
  unsigned char active;
  int age;
  float scale;
  float angle;
  int alpha;
  float x, y;
  float src_x, src_y, width, height;
  float speed;
  int kind;
  int image;
  int blend;      // 0 none, 1 additive, 2 alpha
  int draw_mode;  // 0 world sprite, 1 screen rectangle, 2 screen sprite
};

enum EffectKind {
  EFFECT_MAGIC_CIRCLE = 0, EFFECT_CHARGED_GLOW = 2, EFFECT_CHARGE_PARTICLE = 3,
  EFFECT_READY_LABEL = 4, EFFECT_BURST = 5, EFFECT_CUTIN = 6,
};

struct DeathMarker {
  unsigned char active;
  int age;
  float x, y;
};

struct ScreenShake {
  unsigned char active;
  int offset_x, offset_y;
  int timer;
  int duration;
  int amplitude;
};

enum { EFFECT_SLOTS = 2000, DEATH_MARKER_SLOTS = 2000 };
extern Effect effects[EFFECT_SLOTS];
extern DeathMarker death_markers[DEATH_MARKER_SLOTS];
extern ScreenShake screen_shake;
extern int special_active;
extern int special_timer;

extern int ready_image, magic_circle_image, charged_glow_image, charge_particle_image;
extern int light_images[4];
extern int cutin_image;

void LoadEffectImages();
// Emits the death circles, steps every effect, runs the special attack and
// the screen shake.
void RunEffects();
void DrawEffects();
void StartReadyLabel();
void ChargeEffects();
void AddDeathMarker(float x, float y);  // where an enemy fell
void EndSpecialAttack();  // the fight is won: nothing of the attack outlives it
// The shake's offsets as the picture takes them: none with the calm assist,
// which leaves the shake itself (and its random draws) as it is.
int ShownShakeX();
int ShownShakeY();
int FindFreeEffect();

void WriteEffectTrace(TraceWriter* w);  // effects, special, shake
