// The effect pool: death circles, charge effects, the ready label, the special
// attack with its cut-in and burst, the screen shake, drawing and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "core/game_options.h"
#include "core/input.h"
#include "effect/effect.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "kit/record/kit_record.h"
#include "player/player.h"
#include "player/shots.h"
#include "support/trace_text.h"

namespace {

// Handles that stand for the effect pictures in the recorded calls.
enum {
  READY = 101, CIRCLE = 102, GLOW = 103, PARTICLE = 104, CUTIN = 105,
  LIGHT0 = 110,  // 110..113
};

const double kQuarterPi = 0.7853981575;
const double kEighthPi = 0.39269907875;

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    RecReset();
    SeedRandom(7);
    InitButtons();
    ready_image = READY;
    magic_circle_image = CIRCLE;
    charged_glow_image = GLOW;
    charge_particle_image = PARTICLE;
    cutin_image = CUTIN;
    for (int i = 0; i < 4; i++) light_images[i] = LIGHT0 + i;
    player.state = PLAYER_ACTIVE_2;
    player.facing_right = 1;
    player.x = 1000;
    player.y = 700;
    player.scroll_x = 680;
    player.scroll_y = 400;
    player.special_stock = 3;
    fade_level = 255;
  }

  // Keys held in the coming frame, sampled as the main loop does.
  void Keys(bool shot, bool special) {
    RecSetKey(KEY_Z, shot);
    RecSetKey(KEY_LSHIFT, special);
    SampleKeyboard();
    SamplePad();
    memset(se_request, 0, sizeof se_request);
  }

  void EffectsFrame(bool special = false) {
    Keys(false, special);
    RecClearCalls();
    RunEffects();
    DrawEffects();
  }

  static int Count(int kind) {
    int n = 0;
    for (const Effect& e : effects) n += e.active && e.kind == kind;
    return n;
  }

  // Draw calls of one picture in the last frame.
  static std::vector<RecordedCall> DrawsOf(int handle) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : RecordedCalls()) {
      if (c.op != "DrawImageRotated" && c.op != "DrawImageRect") continue;
      int h = (int)(c.op == "DrawImageRect" ? c.args[6] : c.args[4]);
      if (h == handle) out.push_back(c);
    }
    return out;
  }

  static void FillPool() {
    for (Effect& e : effects) {
      memset(&e, 0, sizeof e);
      e.active = 1;
      e.kind = EFFECT_READY_LABEL;  // long-lived and harmless
    }
  }
};

// ---- death markers ---------------------------------------------------------------

TEST_F(Effects, MarkerLeavesFiveCirclesTwoFramesApart) {
  AddDeathMarker(1200, 650);
  int created_in[12] = {};
  for (int f = 0; f < 12; f++) {
    EffectsFrame();
    int now = 0;
    for (const Effect& e : effects) now += e.active && e.kind == 0 && e.age == 1;
    created_in[f] = now;
    if (f == 0) {
      // The first circle is drawn in its first frame, already grown once.
      auto draws = DrawsOf(CIRCLE);
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_FLOAT_EQ(draws[0].args[0], 1200 - 680);
      EXPECT_FLOAT_EQ(draws[0].args[1], 650 - 400);
      EXPECT_NEAR(draws[0].args[2], 0.08, 1e-6);
      EXPECT_EQ(draws[0].blend_mode, (int)BLEND_ADD);
      EXPECT_EQ(draws[0].blend_param, 255);
    }
  }
  const int expected[12] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
  for (int f = 0; f < 12; f++) EXPECT_EQ(created_in[f], expected[f]) << "frame " << f;
  EXPECT_EQ(death_markers[0].active, 0);
  EXPECT_EQ(death_markers[0].age, 10);
}

TEST_F(Effects, CircleSpinsGrowsFadesAndEndsAfterTwentyDraws) {
  AddDeathMarker(0, 0);
  EffectsFrame();  // the first circle, slot 0
  int drawn = 1;
  while (effects[0].active && drawn < 50) {
    const Effect& e = effects[0];
    int a = e.age;
    EXPECT_NEAR(e.scale, 0.08 * a, 1e-4);
    EXPECT_NEAR(e.angle, 0.62831855 * a, 1e-4);
    EXPECT_EQ(e.alpha, 255 - 25 * std::max(0, a - 10));
    EffectsFrame();
    if (effects[0].active && effects[0].age == a + 1) drawn++;
  }
  EXPECT_EQ(drawn, 20);
}

TEST_F(Effects, FullMarkerPoolLeavesNoMarker) {
  for (DeathMarker& m : death_markers) m = {1, 3, 0, 0};
  death_markers[10].active = 0;
  AddDeathMarker(77, 0);
  EXPECT_EQ(death_markers[10].active, 1);
  EXPECT_FLOAT_EQ(death_markers[10].x, 77);
  DeathMarker before[DEATH_MARKER_SLOTS];
  memcpy(before, death_markers, sizeof before);
  AddDeathMarker(77, 0);
  EXPECT_EQ(memcmp(before, death_markers, sizeof before), 0);
}

// ---- charge effects ------------------------------------------------------------------

// The shooting step and the effects of one frame of play, the button held or not.
class Charge : public Effects {
 protected:
  void PlayFrame(bool shot) {
    Keys(shot, false);
    player.anim_frame += 1;
    player.pose = 0;
    UpdatePlayerShooting();
    RecClearCalls();
    RunEffects();
    DrawEffects();
  }
};

TEST_F(Charge, ParticlesGlowAndSoundWhileHolding) {
  for (PlayerShot& s : player_shots) s.age = 1000;
  int particles_made = 0;
  int glow_frames = 0;
  std::vector<int> sound_at;
  for (int f = 1; f <= 125; f++) {
    Keys(true, false);
    player.anim_frame += 1;
    UpdatePlayerShooting();
    int charge = player.charge;
    // New particles: made by the shooting step, not yet stepped.
    int made = 0;
    for (const Effect& e : effects) made += e.active && e.kind == 3 && e.age == 0;
    int expected = charge > 10 && player.anim_frame % 4 == 0 ? 1 : 0;
    EXPECT_EQ(made, expected) << "charge " << charge;
    particles_made += made;
    RunEffects();
    if (Count(EFFECT_CHARGED_GLOW) > 0) glow_frames++;
    if (charge == 100) {
      EXPECT_EQ(Count(EFFECT_CHARGED_GLOW), 1);
    }
    if (se_request[SE_CHARGE]) sound_at.push_back(charge);
  }
  EXPECT_GT(particles_made, 20);
  EXPECT_EQ(glow_frames, 25);  // from charge 100 to 124
  EXPECT_EQ(sound_at, (std::vector<int>{30, 60, 90, 120}));
  // Release: the charge shot resets the charge, the particles and the glow go
  // in the same frame.
  PlayFrame(false);
  EXPECT_EQ(player.charge, 0);
  EXPECT_EQ(Count(EFFECT_CHARGE_PARTICLE), 0);
  EXPECT_EQ(Count(EFFECT_CHARGED_GLOW), 0);
}

TEST_F(Charge, ParticleStartsNearThePlayerAndHeadsForIt) {
  player.anim_frame = 8;
  player.charge = 20;
  Keys(true, false);
  ChargeEffects();
  ASSERT_EQ(Count(EFFECT_CHARGE_PARTICLE), 1);
  const Effect& e = effects[0];
  EXPECT_GE(e.scale, 1.0f);
  EXPECT_LE(e.scale, 1.5f);
  EXPECT_LE(std::fabs(e.x - player.x), 100);
  EXPECT_LE(std::fabs(e.y - player.y), 100);
  EXPECT_NEAR(e.angle, std::atan2(player.y - e.y, player.x - e.x), 1e-6);
  EXPECT_EQ(e.alpha, 200);
  EXPECT_EQ(e.blend, 1);
  // Each update moves it twice its speed along the angle plus the player's
  // velocity.
  player.vx = 3;
  player.vy = -1;
  float x0 = e.x, y0 = e.y;
  float angle = e.angle;
  RunEffects();
  if (effects[0].active) {
    EXPECT_NEAR(effects[0].x, x0 + 2 * std::cos(angle) * 2.4 + 3, 1e-3);
    EXPECT_NEAR(effects[0].y, y0 + 2 * std::sin(angle) * 2.4 - 1, 1e-3);
  }
}

TEST_F(Charge, ParticleEndsWithinThirtyPixels) {
  player.charge = 20;
  Keys(true, false);
  Effect* e = &effects[0];
  *e = {};
  e->active = 1;
  e->kind = EFFECT_CHARGE_PARTICLE;
  e->speed = 2.4f;
  e->x = player.x - 39;  // heading right: 4.8 px a frame
  e->y = player.y;
  RunEffects();
  EXPECT_EQ(e->active, 1);  // 34.2 px away
  RunEffects();
  EXPECT_EQ(e->active, 0);  // 29.4 px away
  RunEffects();
  // Cleared, not just switched off.
  Effect zero = {};
  EXPECT_EQ(memcmp(e, &zero, sizeof zero), 0);
}

TEST_F(Charge, ReleaseAtExactlyHundredFiresTheChargeShot) {
  for (PlayerShot& s : player_shots) s.age = 1000;
  PlayFrame(true);  // the tap shot
  for (PlayerShot& s : player_shots) s.active = 0;
  for (int f = 0; f < 100; f++) PlayFrame(true);
  ASSERT_EQ(player.charge, 100);
  PlayFrame(false);
  int fired = -1;
  for (int i = 0; i < 3; i++)
    if (player_shots[i].active) fired = i;
  ASSERT_GE(fired, 0);
  EXPECT_EQ(player_shots[fired].kind, 1);
  EXPECT_EQ(player.charge, 0);
  // No glow is left flashing on the player.
  EXPECT_EQ(Count(EFFECT_CHARGED_GLOW), 0);
  PlayFrame(false);
  EXPECT_EQ(Count(EFFECT_CHARGED_GLOW), 0);
}

TEST_F(Charge, DyingPlayerMakesNoChargeEffects) {
  player.charge = 100;
  player.state = PLAYER_DYING_1;
  ChargeEffects();
  EXPECT_EQ(Count(EFFECT_CHARGED_GLOW), 0);
  EXPECT_EQ(Count(EFFECT_CHARGE_PARTICLE), 0);
}

// ---- the ready label --------------------------------------------------------------------

TEST_F(Effects, ReadyLabelBlinksInTurnsOfTenAndEndsAfter240) {
  StartReadyLabel();
  std::string pattern;  // one letter a frame: v visible, h hidden, - gone
  int visible_turns = 0;
  for (int f = 1; f <= 245; f++) {
    EffectsFrame();
    auto draws = DrawsOf(READY);
    auto blends = RecCallsOf("SetBlendMode");
    if (draws.empty()) {
      pattern += '-';
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GE(blends.size(), 2u);
    // Alpha blending with the label's alpha, reset after.
    EXPECT_EQ(blends[0].args[0], (double)BLEND_ALPHA);
    EXPECT_EQ(blends[1].args, (std::vector<double>{0, 0}));
    bool visible = blends[0].args[1] > 0;
    EXPECT_EQ(std::fabs(blends[0].args[1]), 255);
    if (visible && (pattern.empty() || pattern.back() != 'v')) visible_turns++;
    pattern += visible ? 'v' : 'h';
  }
  std::string expected;
  for (int turn = 0; turn < 24; turn++) expected += std::string(10, turn % 2 ? 'v' : 'h');
  expected += "-----";
  EXPECT_EQ(pattern, expected);
  EXPECT_EQ(visible_turns, 12);
}

TEST_F(Effects, ReadyLabelKeepsItsScreenPlaceAsTheCameraFollows) {
  StartReadyLabel();
  // Screen centre (256, 240) at the start.
  EXPECT_FLOAT_EQ(effects[0].x - player.scroll_x, 256);
  EXPECT_FLOAT_EQ(effects[0].y - player.scroll_y, 240);
  player.vx = 3;
  for (int f = 1; f <= 5; f++) {
    player.x += 3;
    player.scroll_x += 3;  // the camera following
    EffectsFrame();
    auto draws = DrawsOf(READY);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].args[0], 256);
    EXPECT_FLOAT_EQ(draws[0].args[1], 240);
  }
  // The camera standing still (the player near the stage's left end): the
  // label drifts right with the walking player.
  for (int f = 1; f <= 5; f++) {
    EffectsFrame();
    EXPECT_FLOAT_EQ(DrawsOf(READY)[0].args[0], 256 + 3 * f);
  }
}

// ---- the special attack ------------------------------------------------------------------

TEST_F(Effects, SpecialAttackRunsFiftyOneWavesAndEnds) {
  EffectsFrame(true);
  EXPECT_EQ(special_active, 1);
  EXPECT_EQ(player.special_stock, 2);
  EXPECT_EQ(fade_level, 128);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(se_request[SE_SPECIAL], 1);
  EXPECT_EQ(Count(EFFECT_CUTIN), 1);
  int waves = 0, particles = 0, frames = 1;
  auto count_new = [&] {
    int made = 0;
    for (const Effect& e : effects) made += e.active && e.kind == 5 && e.alpha == 0;
    if (made) waves++;
    particles += made;
    return made;
  };
  EXPECT_EQ(count_new(), 8);
  // Held down: no second start; the attack runs its course.
  while (special_active && frames < 200) {
    player.state = PLAYER_HURT_3;  // as the player's hurt step would keep it
    EffectsFrame(true);
    frames++;
    // The wave of this frame was made with the timer before its step.
    EXPECT_EQ(count_new(), (special_timer - 1) % 2 == 0 ? 8 : 0) << special_timer;
  }
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(waves, 51);
  EXPECT_EQ(particles, 51 * 8);
  EXPECT_EQ(special_timer, 101);
  EXPECT_EQ(fade_level, 255);
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
  EXPECT_EQ(player.special_stock, 2);
  // Still held: nothing starts. Released and pressed again: the next attack.
  EffectsFrame(true);
  EXPECT_EQ(special_active, 0);
  EffectsFrame(false);
  EffectsFrame(true);
  EXPECT_EQ(special_active, 1);
  EXPECT_EQ(player.special_stock, 1);
}

TEST_F(Effects, BurstFansOutInEightTurnedDirections) {
  EffectsFrame(true);
  for (int t = 1; t <= 40; t++) {
    EffectsFrame(false);
    int wave_timer = special_timer - 1;
    if (wave_timer % 2) continue;
    double base = ((wave_timer / 5) % 8) * kQuarterPi;
    int i = 0;
    for (const Effect& e : effects) {
      if (!(e.active && e.kind == 5 && e.alpha == 0)) continue;
      double centre = base + i * kQuarterPi;
      EXPECT_GE(e.angle, centre - kEighthPi - 1e-5) << "timer " << wave_timer << " i " << i;
      EXPECT_LE(e.angle, centre + kEighthPi + 1e-5) << "timer " << wave_timer << " i " << i;
      EXPECT_GE(e.image, LIGHT0);
      EXPECT_LE(e.image, LIGHT0 + 3);
      EXPECT_FLOAT_EQ(e.x, player.x);
      EXPECT_FLOAT_EQ(e.speed, 15);
      i++;
    }
    EXPECT_EQ(i, 8);
  }
}

TEST_F(Effects, BurstParticlesLeaveTheScreenAndStopTheShakeLater) {
  player.x = player.scroll_x + 600;  // near the right edge
  EffectsFrame(true);
  int last_particle_frame = 0;
  for (int f = 2; f <= 300; f++) {
    EffectsFrame(false);
    for (const Effect& e : effects) {
      if (!(e.active && e.kind == 5)) continue;
      float sx = e.x - player.scroll_x, sy = e.y - player.scroll_y;
      EXPECT_TRUE(sx >= -50 && sx <= 690 && sy >= -50 && sy <= 530);
    }
    if (Count(EFFECT_BURST)) last_particle_frame = f;
    if (screen_shake.active) {
      EXPECT_GE(screen_shake.offset_x, -10);
      EXPECT_LE(screen_shake.offset_x, 10);
      EXPECT_GE(screen_shake.offset_y, -10);
      EXPECT_LE(screen_shake.offset_y, 10);
    } else if (f > 2) {
      EXPECT_EQ(screen_shake.offset_x, 0);
      EXPECT_EQ(screen_shake.offset_y, 0);
    }
    if (f == last_particle_frame + 80) {
      EXPECT_EQ(screen_shake.active, 1) << f;
    }
    if (f == last_particle_frame + 81) {
      EXPECT_EQ(screen_shake.active, 0) << f;
    }
  }
  EXPECT_GT(last_particle_frame, 100);
  EXPECT_LT(last_particle_frame, 200);
}

TEST_F(Effects, CutInWipesInStandsThenSwellsAndFades) {
  EffectsFrame(true);
  // Frame 1: created after the step, drawn with width 0.
  auto draws = DrawsOf(CUTIN);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].op, "DrawImageRect");
  EXPECT_EQ(draws[0].args, (std::vector<double>{0, 100, 0, 0, 0, 180, CUTIN, 1, 0}));
  EXPECT_EQ(draws[0].blend_mode, (int)BLEND_ALPHA);
  EXPECT_EQ(draws[0].blend_param, 255);
  for (int update = 1; update <= 102; update++) {
    EffectsFrame(false);
    draws = DrawsOf(CUTIN);
    if (update > 100) {
      EXPECT_TRUE(draws.empty()) << update;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u) << update;
    const RecordedCall& c = draws[0];
    if (update <= 10) {
      EXPECT_EQ(c.op, "DrawImageRect");
      EXPECT_EQ(c.args[4], 64 * update) << update;
    } else {
      EXPECT_EQ(c.op, "DrawImageRotated");
      EXPECT_FLOAT_EQ(c.args[0], 320);
      EXPECT_FLOAT_EQ(c.args[1], 190);
      int fading = std::max(0, update - 50);
      EXPECT_NEAR(c.args[2], 1.0 + 0.03 * fading, 1e-4) << update;
      EXPECT_EQ(c.blend_param, 255 - 5 * fading) << update;
    }
  }
}

TEST_F(Effects, NoStockOrNoPressStartsNothing) {
  player.special_stock = 0;
  EffectsFrame(true);
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(fade_level, 255);
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
  EXPECT_EQ(Count(EFFECT_CUTIN), 0);
}

TEST_F(Effects, SpecialAttackWithAFullPoolStillRuns) {
  FillPool();
  EffectsFrame(true);
  EXPECT_EQ(special_active, 1);
  EXPECT_EQ(player.special_stock, 2);
  EXPECT_EQ(player.state, PLAYER_HURT_3);
  EXPECT_EQ(fade_level, 128);
  EXPECT_EQ(se_request[SE_SPECIAL], 0);  // no cut-in, no sound
  EXPECT_EQ(Count(EFFECT_CUTIN), 0);
  EXPECT_EQ(Count(EFFECT_BURST), 0);
  for (int f = 0; f < 100; f++) EffectsFrame(false);
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(player.state, PLAYER_ACTIVE_2);
  EXPECT_EQ(Count(EFFECT_READY_LABEL), EFFECT_SLOTS);
}

TEST_F(Effects, FullPoolCreatesNothing) {
  FillPool();
  effects[1999].active = 0;
  StartReadyLabel();
  EXPECT_EQ(effects[1999].active, 1);
  Effect before[EFFECT_SLOTS];
  memcpy(before, effects, sizeof before);
  StartReadyLabel();
  AddDeathMarker(0, 0);
  player.charge = 100;
  player.anim_frame = 4;
  ChargeEffects();
  EXPECT_EQ(memcmp(before, effects, sizeof before), 0);
  EXPECT_EQ(FindFreeEffect(), -1);
}

// A special attack never brings a dying player back: the death runs on.
TEST_F(Effects, SpecialAttackLeavesADyingPlayerDying) {
  player.state = PLAYER_DYING_1;
  EffectsFrame(true);
  EXPECT_EQ(special_active, 1);
  EXPECT_EQ(player.state, PLAYER_DYING_1);
  player.state = PLAYER_ACTIVE_2;
  for (int f = 0; f < 99; f++) EffectsFrame(false);
  player.state = PLAYER_DYING_1;  // killed while the attack ran
  EffectsFrame(false);
  EXPECT_EQ(special_active, 0);
  EXPECT_EQ(player.state, PLAYER_DYING_1);
}

// ---- drawing -----------------------------------------------------------------------------

TEST_F(Effects, KindsDrawInOrderWithTheirBlendModes) {
  screen_shake = {1, 4, -3, 0, 1000, 0};  // amplitude 0 keeps the offsets at 0
  struct Row { int kind, image, blend, draw_mode; };
  // Created in reverse order of drawing, so slot order alone cannot explain it.
  const Row rows[] = {
      // kind image     blend draw_mode
      {6, CUTIN, 2, 2},
      {5, LIGHT0, 1, 0},
      {4, READY, 2, 0},
      {3, PARTICLE, 0, 0},
      {2, GLOW, 1, 0},
      {0, CIRCLE, 1, 0},
  };
  int slot = 0;
  for (const Row& r : rows) {
    Effect& e = effects[slot++];
    e = {};
    e.active = 1;
    e.kind = r.kind;
    e.image = r.image;
    e.blend = r.blend;
    e.draw_mode = r.draw_mode;
    e.alpha = 300;  // passed on as it stands; the kit clamps
    e.age = 5;
    e.scale = 1;
    e.x = player.scroll_x + 100;
    e.y = player.scroll_y + 50;
  }
  effects[6] = effects[5];
  effects[6].kind = 1;  // invalid kinds are never drawn
  effects[7] = effects[5];
  effects[7].kind = 7;
  player.charge = 5;
  Keys(true, false);
  RecClearCalls();
  RunEffects();
  DrawEffects();
  std::vector<std::string> seen;
  for (const RecordedCall& c : RecordedCalls()) {
    if (c.op == "SetBlendMode")
      seen.push_back("blend " + std::to_string((int)c.args[0]) + " " + std::to_string((int)c.args[1]));
    if (c.op == "DrawImageRotated" || c.op == "DrawImageRect")
      seen.push_back("draw " + std::to_string((int)c.args[4]));
  }
  // Alphas are passed on as they stand (the glow and the circle keep theirs at
  // an odd age of 5, the burst particle resets its own to 255).
  const std::vector<std::string> expected = {
      "blend 2 300", "draw " + std::to_string(CIRCLE), "blend 0 0",
      "blend 2 300", "draw " + std::to_string(GLOW), "blend 0 0",
      "draw " + std::to_string(PARTICLE),
      "blend 1 300", "draw " + std::to_string(READY), "blend 0 0",
      "blend 2 255", "draw " + std::to_string(LIGHT0), "blend 0 0",
      "blend 1 300", "draw " + std::to_string(CUTIN), "blend 0 0",
  };
  EXPECT_EQ(seen, expected);
  // Invalid kinds report every update and stay.
  int reports = 0;
  for (const std::string& m : RecDebugLog()) reports += m == "effect設定エラー";
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(effects[6].active, 1);
  EXPECT_EQ(effects[7].active, 1);
}

TEST_F(Effects, WorldEffectsShakeWithTheScreen) {
  AddDeathMarker(0, 0);
  death_markers[0].x = player.scroll_x + 200;
  death_markers[0].y = player.scroll_y + 100;
  screen_shake = {1, 0, 0, 0, 1000, 10};
  EffectsFrame();
  auto draws = DrawsOf(CIRCLE);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(draws[0].args[0], 200 + screen_shake.offset_x);
  EXPECT_FLOAT_EQ(draws[0].args[1], 100 + screen_shake.offset_y);
  // Over many frames the offsets cover the whole range -10..10.
  int low = 0, high = 0;
  for (int f = 0; f < 400; f++) {
    EffectsFrame();
    low = std::min({low, screen_shake.offset_x, screen_shake.offset_y});
    high = std::max({high, screen_shake.offset_x, screen_shake.offset_y});
  }
  EXPECT_EQ(low, -10);
  EXPECT_GE(high, 9);
  EXPECT_LE(high, 10);
}

// With the calm assist the effects keep their records and their steps but are
// drawn without the shake and without flashes: additive light at a quarter
// (the burst at an eighth), the blinking label lit in its dark turns, the
// cut-in fading in at 10 a frame of its age.
TEST_F(Effects, CalmDrawsLightDimmerAndNothingShakes) {
  struct Row {
    int kind, image, blend, draw_mode, alpha, age, calm_alpha;
  };
  const Row rows[] = {
      // kind image     blend mode alpha age  calm
      {0, CIRCLE, 1, 0, 200, 5, 50},
      {2, GLOW, 1, 0, 201, 5, 50},
      {4, READY, 2, 0, -255, 15, 255},
      {5, LIGHT0, 1, 0, 255, 3, 31},
      {6, CUTIN, 2, 2, 255, 4, 40},
  };
  screen_shake = {1, 0, 0, 0, 1000, 10};
  for (int calm = 0; calm < 2; calm++) {
    SCOPED_TRACE(calm ? "calm" : "plain");
    game_options.calm = calm;
    int slot = 0;
    for (const Row& r : rows) {
      Effect& e = effects[slot++];
      e = {};
      e.active = 1;
      e.kind = r.kind, e.image = r.image, e.blend = r.blend, e.draw_mode = r.draw_mode;
      e.alpha = r.alpha, e.age = r.age;
      e.scale = 1;
      e.x = player.scroll_x + 100;
      e.y = player.scroll_y + 50;
    }
    screen_shake.offset_x = 7, screen_shake.offset_y = -5;
    RecClearCalls();
    DrawEffects();
    std::vector<int> alphas;
    for (const RecordedCall& c : RecCallsOf("SetBlendMode"))
      if (c.args[0] != (double)BLEND_NONE) alphas.push_back((int)c.args[1]);
    std::vector<int> expected;
    for (const Row& r : rows) expected.push_back(calm ? r.calm_alpha : r.alpha);
    EXPECT_EQ(alphas, expected);
    const RecordedCall circle = DrawsOf(CIRCLE).at(0);
    EXPECT_FLOAT_EQ(circle.args[0], 100 + (calm ? 0 : 7));
    EXPECT_FLOAT_EQ(circle.args[1], 50 + (calm ? 0 : -5));
  }
  // The shake runs on as ever: its offsets are the game's, only not drawn.
  int draws_before = 0;
  for (int f = 0; f < 20; f++) {
    RunEffects();
    draws_before += screen_shake.offset_x != 0 || screen_shake.offset_y != 0;
  }
  EXPECT_GT(draws_before, 10);
  EXPECT_EQ(ShownShakeX(), 0);
  EXPECT_EQ(ShownShakeY(), 0);
  ResetGameOptions();
  EXPECT_EQ(ShownShakeX(), screen_shake.offset_x);
  screen_shake = ScreenShake{};
}

// ---- trace -------------------------------------------------------------------------------

TEST_F(Effects, TraceCountsKindsAndCarriesSpecialAndShake) {
  StartReadyLabel();
  AddDeathMarker(0, 0);
  EffectsFrame(true);
  EXPECT_EQ(TraceText(WriteEffectTrace),
            "{\"effects\":{\"0\":1,\"2\":0,\"3\":0,\"4\":1,\"5\":8,\"6\":1},"
            "\"special\":{\"active\":1,\"timer\":1},"
            "\"shake\":{\"active\":0,\"offset_x\":0,\"offset_y\":0}}");
}

}  // namespace
