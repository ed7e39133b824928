#include "effect/effect.h"

#include <cstring>

#include "assets/catalogue.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/geometry.h"
#include "core/input.h"
#include "core/maths.h"
#include "core/phase.h"
#include "core/texts.h"
#include "core/trace_writer.h"
#include "kit/kit.h"
#include "player/player.h"

Effect effects[EFFECT_SLOTS];
DeathMarker death_markers[DEATH_MARKER_SLOTS];
ScreenShake screen_shake;
int special_active;
int special_timer;
int ready_image, magic_circle_image, charged_glow_image, charge_particle_image;
int light_images[4];
int cutin_image;

static const double kQuarterPi = kPi / 4;
static const double kEighthPi = kPi / 8;
static const double kCircleSpin = 0.62831855;
static const float kChargeParticleCatch = 30;  // a particle this near the player is gone

// ---- pictures -----------------------------------------------------------------

void LoadEffectImages() {
  ready_image = LoadImage("dat/img/char/ready.png", 0);
  magic_circle_image = LoadImage("dat/img/char/mahojin.png", 0);
  charged_glow_image = LoadImage("dat/img/char/frima_tame_eff.png", 0);
  charge_particle_image = LoadImage("dat/img/char/tame.png", 0);
  LoadSheet(SheetInto(light_images, "dat/img/char/hikari.png"));
  cutin_image = LoadImage("dat/img/char/cutin.png", 0);
}

// ---- the pool -------------------------------------------------------------------

int FindFreeEffect() {
  for (int i = 0; i < EFFECT_SLOTS; i++)
    if (!effects[i].active) return i;
  return -1;
}

// A cleared, active record in the first free slot; null when the pool is full.
static Effect* NewEffect(int kind, int image, int blend, int draw_mode) {
  int slot = FindFreeEffect();
  if (slot < 0) return nullptr;
  Effect* e = &effects[slot];
  memset(e, 0, sizeof *e);
  e->active = 1;
  e->kind = kind;
  e->image = image;
  e->blend = blend;
  e->draw_mode = draw_mode;
  return e;
}

// One world sprite sitting on the player: the charged glow.
static void AddGlowOnPlayer() {
  Effect* e = NewEffect(EFFECT_CHARGED_GLOW, charged_glow_image, 1, 0);
  if (!e) return;
  e->x = player.x;
  e->y = player.y;
  e->alpha = 255;
  e->scale = 1.0f;
}

// ---- creators called from elsewhere in the game ----------------------------------

void AddDeathMarker(float x, float y) {
  for (int i = 0; i < DEATH_MARKER_SLOTS; i++) {
    DeathMarker* m = &death_markers[i];
    if (m->active) continue;
    m->active = 1;
    m->age = 0;
    m->x = x;
    m->y = y;
    return;
  }
}

void StartReadyLabel() {
  Effect* e = NewEffect(EFFECT_READY_LABEL, ready_image, 2, 0);
  if (!e) return;
  e->x = player.scroll_x + 256;
  e->y = player.scroll_y + 240;
  e->alpha = 255;
  e->scale = 1.0f;
}

static void AddChargeParticle() {
  Effect* e = NewEffect(EFFECT_CHARGE_PARTICLE, charge_particle_image, 1, 0);
  if (!e) return;
  e->scale = RandomInt(5) / 10.0 + 1;
  e->x = player.x + RandomInt(200) - 100;
  e->y = player.y + RandomInt(200) - 100;
  e->alpha = 200;
  float dy = player.y - e->y;
  float dx = player.x - e->x;
  e->angle = Atan2((double)dy, (double)dx);
  e->speed = 2.4f;
}

// The charge shows from its 11th frame on.
void ChargeEffects() {
  if (player.state < PLAYER_ACTIVE_2 || player.charge <= 10) return;
  if (player.anim_frame % 4 == 0) AddChargeParticle();
  if (player.charge == 100) AddGlowOnPlayer();
  if (player.charge % 30 == 0) se_request[SE_CHARGE] = 1;
}

// ---- death markers ----------------------------------------------------------------

static void AddMagicCircle(float x, float y) {
  Effect* e = NewEffect(EFFECT_MAGIC_CIRCLE, magic_circle_image, 1, 0);
  if (!e) return;
  e->x = x;
  e->y = y;
  e->alpha = 255;
}

// Each marker leaves five circles two frames apart, then goes.
static void EmitDeathCircles() {
  for (int i = 0; i < DEATH_MARKER_SLOTS; i++) {
    DeathMarker* m = &death_markers[i];
    if (!m->active) continue;
    int age = m->age;
    if (age % 2 == 0) AddMagicCircle(m->x, m->y);
    if (age > 8) m->active = 0;
    m->age = age + 1;
  }
}

// ---- one update of every effect ---------------------------------------------------

static void StepAlongAngle(Effect* e) {
  e->x += Cos((double)e->angle) * e->speed;
  e->y += Sin((double)e->angle) * e->speed;
}

static void StepMagicCircle(Effect* e, int a) {
  e->age = a + 1;
  e->scale += 0.08;
  e->angle += kCircleSpin;
  if (a + 1 > 10) e->alpha -= 25;
  if (a + 1 > 20) e->active = 0;
}

// Flickers on the player until the charge is spent.
static void StepChargedGlow(Effect* e, int a) {
  if (a % 2 == 0) e->alpha = 127 + RandomInt(127);
  e->age = a + 1;
  if (player.charge == 0) e->active = 0;
  e->x = player.x;
  e->y = player.y;
}

// Converges on the player at twice its speed, carried along with it; gone when
// the button is let go or it reaches the player.
static void StepChargeParticle(Effect* e, int a) {
  e->x += Cos((double)e->angle) * e->speed + player.vx;
  e->y += Sin((double)e->angle) * e->speed + player.vy;
  if (a > 60) e->alpha -= 8;
  e->age = a + 1;
  if (CheckStatePad(btn_shot) == 0) {
    memset(e, 0, sizeof *e);
  } else if (CirclesOverlap(player.x, player.y, e->x, e->y, kChargeParticleCatch)) {
    memset(e, 0, sizeof *e);
  }
}

// Blinks in turns of ten frames (a negative alpha draws nothing) and rides with
// the player so that it keeps its place on the screen.
static void StepReadyLabel(Effect* e, int a) {
  if (a % 10 == 0) e->alpha = -e->alpha;
  e->x += player.vx;
  e->y += player.vy;
  e->age = a + 1;
  if (a + 1 > 240) e->active = 0;
}

static void StartScreenShake() {
  screen_shake.active = 1;
  screen_shake.timer = 0;
  screen_shake.amplitude = 10;
  screen_shake.duration = 80;
}

// A particle never ages, so every live particle keeps the shake going.
static void StepBurstParticle(Effect* e, int a) {
  if (a == 0) StartScreenShake();
  e->alpha = 255;
  StepAlongAngle(e);
  e->scale += 0.15;
  float sx = e->x - player.scroll_x;
  float sy = e->y - player.scroll_y;
  if (sx < -50 || sx > SCREEN_W + 50 || sy < -50 || sy > SCREEN_H + 50) e->active = 0;
}

// Wipes in from the left, stands, then swells and fades.
static void StepCutIn(Effect* e, int a) {
  if (a < 10) e->width += 64;
  if (a >= 10 && a < 50) {
    e->draw_mode = 2;
    e->width = SCREEN_W;
  }
  if (a >= 50) {
    e->alpha -= 5;
    e->scale += 0.03;
  }
  e->age = a + 1;
  if (a + 1 > 100) e->active = 0;
}

static void StepEffects() {
  for (int i = 0; i < EFFECT_SLOTS; i++) {
    Effect* e = &effects[i];
    if (!e->active) continue;
    StepAlongAngle(e);
    int a = e->age;
    switch (e->kind) {
      case EFFECT_MAGIC_CIRCLE: StepMagicCircle(e, a); break;
      case EFFECT_CHARGED_GLOW: StepChargedGlow(e, a); break;
      case EFFECT_CHARGE_PARTICLE: StepChargeParticle(e, a); break;
      case EFFECT_READY_LABEL: StepReadyLabel(e, a); break;
      case EFFECT_BURST: StepBurstParticle(e, a); break;
      case EFFECT_CUTIN: StepCutIn(e, a); break;
      default: PrintDebug("%s", GameText(TEXT_BAD_EFFECT)); break;
    }
  }
}

// ---- the special attack -------------------------------------------------------------

static void StartSpecialAttack() {
  if (!game_options.specials) player.special_stock -= 1;
  special_active = 1;
  special_timer = 0;
  fade_level = 128;
  // The attack shields a living player; it never pulls one out of dying.
  if (player.state >= PLAYER_ACTIVE_2) player.state = PLAYER_HURT_3;
  Effect* e = NewEffect(EFFECT_CUTIN, cutin_image, 2, 1);
  if (!e) return;
  e->x = 0;
  e->y = 100;
  e->width = 0;
  e->height = 180;
  e->alpha = 255;
  e->scale = 1.0f;
  se_request[SE_SPECIAL] = 1;
}

// Eight particles 45 degrees apart, each turned at random within 22.5 degrees;
// the whole fan turns a further 45 degrees every five frames.
static void EmitBurstWave() {
  double turn = ((special_timer / 5) % 8) * kQuarterPi;
  for (int i = 0; i < 8; i++) {
    Effect* e = NewEffect(EFFECT_BURST, 0, 1, 0);
    if (!e) continue;
    e->scale = 1.0f;
    e->x = player.x;
    e->y = player.y;
    e->speed = 15;
    int r = RandomInt(10000);
    e->image = light_images[RandomInt(3)];
    e->angle = r * kQuarterPi / 10000 - kEighthPi + turn + i * kQuarterPi;
  }
}

// The stage back to full brightness, the player open to hits again.
static void FinishSpecialAttack() {
  special_active = 0;
  fade_level = 255;
  if (player.state >= PLAYER_ACTIVE_2) player.state = PLAYER_ACTIVE_2;
}

static void UpdateSpecialAttack() {
  if (special_active == 0) {
    // The specials assist leaves the stock as it is and lets an empty one fire too.
    if (player.special_stock <= 0 && !game_options.specials) return;
    if (CheckStatePad(btn_special) != 1) return;
    StartSpecialAttack();
  }
  if (special_active != 1) return;
  if (special_timer % 2 == 0) EmitBurstWave();
  special_timer += 1;
  if (special_timer > 100) FinishSpecialAttack();
}

// ---- screen shake -------------------------------------------------------------------

static int ShakeOffset(int amplitude) {
  return RandomInt(10000) * (2 * amplitude) / 10000 - amplitude;
}

static void StopScreenShake() {
  screen_shake.active = 0;
  screen_shake.offset_x = 0;
  screen_shake.offset_y = 0;
}

static void UpdateScreenShake() {
  if (screen_shake.active != 1) return;
  screen_shake.offset_x = ShakeOffset(screen_shake.amplitude);
  screen_shake.offset_y = ShakeOffset(screen_shake.amplitude);
  screen_shake.timer += 1;
  if (screen_shake.timer > screen_shake.duration) StopScreenShake();
}

// A won fight ends play on the stage. An attack still running stops as on its
// last frame, so the victory conversation and the fade-out show the stage at
// full brightness; its cut-in, its particles and the shake they drive are put
// away too, or they would play on at the start of the next stage.
void EndSpecialAttack() {
  if (special_active) FinishSpecialAttack();
  for (Effect& e : effects)
    if (e.active && (e.kind == EFFECT_BURST || e.kind == EFFECT_CUTIN)) e.active = 0;
  StopScreenShake();
}

// ---- drawing ------------------------------------------------------------------------

int ShownShakeX() { return game_options.calm ? 0 : screen_shake.offset_x; }
int ShownShakeY() { return game_options.calm ? 0 : screen_shake.offset_y; }

// With the calm assist nothing flashes: additive light is drawn at a quarter of
// its strength (the special attack's bursts, which pile up where they start, at
// an eighth), a blinking label stays lit, and the cut-in fades in over 25
// frames instead of standing at full strength at once.
static int ShownAlpha(const Effect* e) {
  if (!game_options.calm) return e->alpha;
  if (e->blend == 1) return e->kind == EFFECT_BURST ? e->alpha / 8 : e->alpha / 4;
  if (e->kind == EFFECT_READY_LABEL) return e->alpha < 0 ? -e->alpha : e->alpha;
  if (e->kind == EFFECT_CUTIN) return e->alpha < 10 * e->age ? e->alpha : 10 * e->age;
  return e->alpha;
}

static void DrawEffect(const Effect* e) {
  switch (e->draw_mode) {
    case 1:
      DrawImageRect((int)e->x, (int)e->y, (int)e->src_x, (int)e->src_y, (int)e->width,
                    (int)e->height, e->image, 1, 0);
      break;
    case 2:
      DrawImageRotated(e->x + e->width * 0.5, e->y + e->height * 0.5, e->scale, e->angle,
                       e->image, 1, 0);
      break;
    default:
      DrawImageRotated(e->x - player.scroll_x + ShownShakeX(), e->y - player.scroll_y + ShownShakeY(),
                       e->scale, e->angle, e->image, 1, 0);
      break;
  }
}

static void DrawEffectsOfKind(int kind) {
  for (int i = 0; i < EFFECT_SLOTS; i++) {
    const Effect* e = &effects[i];
    if (!e->active || e->kind != kind) continue;
    if (e->blend == 1) SetBlendMode(BLEND_ADD, ShownAlpha(e));
    if (e->blend == 2) SetBlendMode(BLEND_ALPHA, ShownAlpha(e));
    DrawEffect(e);
    if (e->blend == 1 || e->blend == 2) SetBlendMode(BLEND_NONE, 0);
  }
}

// ---- the frame ----------------------------------------------------------------------

void RunEffects() {
  EmitDeathCircles();
  StepEffects();
  UpdateSpecialAttack();
  UpdateScreenShake();
}

void DrawEffects() {
  // Back to front: circles, glow, particles, label, burst, cut-in.
  static const int kDrawOrder[] = {
      EFFECT_MAGIC_CIRCLE, EFFECT_CHARGED_GLOW, EFFECT_CHARGE_PARTICLE,
      EFFECT_READY_LABEL,  EFFECT_BURST,        EFFECT_CUTIN,
  };
  for (int kind : kDrawOrder) DrawEffectsOfKind(kind);
}

// ---- trace --------------------------------------------------------------------------

void WriteEffectTrace(TraceWriter* w) {
  static const int kTracedKinds[] = {0, 2, 3, 4, 5, 6};
  int count[7] = {};
  for (const Effect& e : effects)
    if (e.active && e.kind >= 0 && e.kind <= 6) count[e.kind]++;
  TraceBeginObject(w, "effects");
  for (int kind : kTracedKinds) {
    char key[2] = {(char)('0' + kind), 0};
    TraceInt(w, key, count[kind]);
  }
  TraceEndObject(w);
  TraceBeginObject(w, "special");
  TraceInt(w, "active", special_active);
  TraceInt(w, "timer", special_timer);
  TraceEndObject(w);
  TraceBeginObject(w, "shake");
  TraceInt(w, "active", screen_shake.active);
  TraceInt(w, "offset_x", screen_shake.offset_x);
  TraceInt(w, "offset_y", screen_shake.offset_y);
  TraceEndObject(w);
}
