// One row per boss: its chooser, hit points, flight, pictures and patterns.
#include "boss/boss.h"

// ---- pictures, in loading order -------------------------------------------------

static const PictureLoad kHondraPictures[] = {
    SheetInto(boss_images[0].run, "dat/img/stage1/hondra_run.png"),
    SheetInto(boss_images[0].dash, "dat/img/stage1/hondra_dash.png"),
    SheetInto(boss_images[0].stop, "dat/img/stage1/hondra_stop.png"),
    SheetInto(boss_images[0].runshot, "dat/img/stage1/hondra_runshot.png"),
    SheetInto(boss_images[0].dashshot, "dat/img/stage1/hondra_dashshot.png"),
    Single(&boss_images[0].jump, "dat/img/stage1/hondra_jump.png"),
    Single(&boss_images[0].jumpshot, "dat/img/stage1/hondra_jumpshot.png"),
    Single(&boss_images[0].shot, "dat/img/stage1/hondra_shot.png"),
    Single(&boss_images[0].bullet, "dat/img/stage1/hondra_bullet.png"),
    Single(&boss_images[0].damage, "dat/img/stage1/hondra_damage.png"),
};

// Gelmina neither walks nor dashes: those slots are not loaded and keep the
// stage before's pictures (kept: unloaded-boss-slots-kept).
static const PictureLoad kGelminaPictures[] = {
    SheetInto(boss_images[0].stop, "dat/img/stage2/gelmina_stop.png"),
    Single(&boss_images[0].jump, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].jumpshot, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].shot, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].bullet, "dat/img/stage2/gelmina_bullet.png"),
    Single(&boss_images[0].damage, "dat/img/stage2/gelmina_damage.png"),
};

// Dolcet's list loads every slot of record 0, so none of Gelmina's or Hondra's pictures stays on
// screen in stage 3. The pictures load in the order listed here, the same order Hondra's list
// uses, with the jump slot taking the first of her jump frames.
static const PictureLoad kDolcetPictures[] = {
    SheetInto(boss_images[0].run, "dat/img/stage3/dolcet_run.png"),
    SheetInto(boss_images[0].dash, "dat/img/stage3/dolcet_dash.png"),
    SheetInto(boss_images[0].stop, "dat/img/stage3/dolcet_stop.png"),
    SheetInto(boss_images[0].runshot, "dat/img/stage3/dolcet_runshot.png"),
    SheetInto(boss_images[0].dashshot, "dat/img/stage3/dolcet_dashshot.png"),
    Single(&boss_images[0].jump, "dat/img/stage3/dolcet_jump1.png"),
    Single(&boss_images[0].jumpshot, "dat/img/stage3/dolcet_jumpshot.png"),
    Single(&boss_images[0].shot, "dat/img/stage3/dolcet_shot.png"),
    Single(&boss_images[0].bullet, "dat/img/stage3/dolcet_bullet.png"),
    Single(&boss_images[0].damage, "dat/img/stage3/dolcet_damage.png"),
};

// Vaunra also fights in record 0, while Sceline's list fills record 1, so the two stage-4 bosses
// never overwrite each other's pictures. Her runshot slot loads the same sheet as run, so she
// looks the same whether or not she casts while running. Runshot loads before dash here, unlike
// the stage 1 and 3 lists.
static const PictureLoad kVaunraPictures[] = {
    SheetInto(boss_images[0].run, "dat/img/stage4/vaunra_run.png"),
    SheetInto(boss_images[0].runshot, "dat/img/stage4/vaunra_run.png"),
    SheetInto(boss_images[0].dash, "dat/img/stage4/vaunra_dash.png"),
    SheetInto(boss_images[0].stop, "dat/img/stage4/vaunra_stop.png"),
    SheetInto(boss_images[0].dashshot, "dat/img/stage4/vaunra_dashshot.png"),
    Single(&boss_images[0].jump, "dat/img/stage4/vaunra_jump1.png"),
    Single(&boss_images[0].jumpshot, "dat/img/stage4/vaunra_jumpshot.png"),
    Single(&boss_images[0].shot, "dat/img/stage4/vaunra_shot.png"),
    Single(&boss_images[0].bullet, "dat/img/stage4/vaunra_bullet.png"),
    Single(&boss_images[0].damage, "dat/img/stage4/vaunra_damage.png"),
};

// The second boss of the last stage: record 1.
static const PictureLoad kScelinePictures[] = {
    SheetInto(boss_images[1].run, "dat/img/stage4/sceline_run.png"),
    SheetInto(boss_images[1].runshot, "dat/img/stage4/sceline_run.png"),
    SheetInto(boss_images[1].dash, "dat/img/stage4/sceline_dash.png"),
    SheetInto(boss_images[1].dashshot, "dat/img/stage4/sceline_dash.png"),
    SheetInto(boss_images[1].stop, "dat/img/stage4/sceline_stop.png"),
    Single(&boss_images[1].jump, "dat/img/stage4/sceline_jump1.png"),
    Single(&boss_images[1].jumpshot, "dat/img/stage4/sceline_jumpshot.png"),
    Single(&boss_images[1].shot, "dat/img/stage4/sceline_shot.png"),
    Single(&boss_images[1].bullet, "dat/img/stage4/sceline_bullet.png"),
    Single(&boss_images[1].damage, "dat/img/stage4/sceline_damage.png"),
};

// ---- the rows -----------------------------------------------------------------------

// clang-format off
const BossRow boss_rows[BOSS_KINDS] = {
    // name       chooser               hp  flying  pictures
    //   patterns
    {"hondra",  ChooseHondraAction,  256, 0, ListOf(kHondraPictures),
       {{PATTERN_SCATTER_SHOTS, ScatterShots}}},
    {"gelmina", ChooseGelminaAction, 320, 1, ListOf(kGelminaPictures),
       {{PATTERN_HOMING_SHOT, HomingShot}, {PATTERN_FAST_SHOT, FastShot}}},
    {"dolcet",  ChooseDolcetAction,  384, 0, ListOf(kDolcetPictures),
       {{PATTERN_AIMED_SHOT, AimedShot}, {PATTERN_KNIFE_WALL, KnifeWall}}},
    {"vaunra",  ChooseVaunraAction,  448, 0, ListOf(kVaunraPictures),
       {{PATTERN_ACCELERATING_VOLLEY, AcceleratingVolley}}},
    {"sceline", ChooseScelineAction, 448, 0, ListOf(kScelinePictures),
       {{PATTERN_ENCIRCLE, Encircle}}},
};
// clang-format on

PatternRoutine PatternRoutineOf(int kind) {
  // Rows are scanned in boss_rows order, and each row's two slots in order, so the first match
  // wins: if two rows listed one kind, the earlier row's routine would fire for both bosses. A row
  // with one pattern, such as Hondra's, leaves its second slot zeroed, with kind 0 and a null
  // routine. The null test skips that slot, so a lookup for kind 0 is not stopped early.
  // UpdatePatterns calls this once per active pattern each frame, over ten slots.
  for (const BossRow& row : boss_rows)
    for (const BossPatternRow& pattern : row.patterns)
      if (pattern.routine && pattern.kind == kind) return pattern.routine;
  // For a kind no row lists, UpdatePatterns runs no routine but still moves the pattern's bullets.
  // Such a pattern fires nothing, so MoveBullets finds no bullet and releases its record on the
  // same frame it is first updated.
  return nullptr;
}
