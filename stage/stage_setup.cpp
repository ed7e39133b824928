#include "stage/stage_setup.h"

#include <cstdio>

#include "assets/catalogue.h"
#include "boss/boss.h"
#include "core/texts.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "stage/terrain.h"

int background_frames[2 * BACKGROUND_HALF_FRAMES];

// One picture or one sheet of a stage; a single picture has frames 0.
typedef SheetLoad PictureLoad;

static constexpr PictureLoad Single(int* slot, const char* path) { return {slot, {path, 0, 0, 0}}; }

struct PictureList {
  const PictureLoad* rows;
  int count;
};

struct StageFiles {
  int number;  // 1..4, the folder and map file
  PictureList enemy_sets;
  PictureList first_boss;
  PictureList second_boss;
  bool report_missing_first_half;
};

// ---- the files of each stage, in loading order ---------------------------------

static const PictureLoad stage1_enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage1/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage1/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage1/enemy03.png"),
};
static const PictureLoad stage1_boss[] = {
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

// The stage-2 boss neither walks nor dashes: those slots are not loaded.
static const PictureLoad stage2_enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage2/enemy01.png"),
    Single(&enemy_images[1][0], "dat/img/stage2/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage2/enemy03.png"),
};
static const PictureLoad stage2_boss[] = {
    SheetInto(boss_images[0].stop, "dat/img/stage2/gelmina_stop.png"),
    Single(&boss_images[0].jump, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].jumpshot, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].shot, "dat/img/stage2/gelmina_shot.png"),
    Single(&boss_images[0].bullet, "dat/img/stage2/gelmina_bullet.png"),
    Single(&boss_images[0].damage, "dat/img/stage2/gelmina_damage.png"),
};

static const PictureLoad stage3_enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage3/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage3/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage3/enemy03.png"),
};
static const PictureLoad stage3_boss[] = {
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

static const PictureLoad stage4_enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage4/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage4/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage4/enemy03.png"),
};
static const PictureLoad stage4_first_boss[] = {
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
static const PictureLoad stage4_second_boss[] = {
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

// Every stage's enemies shoot one bullet, and every boss shows one gauge.
static const PictureLoad enemy_bullet[] = {Single(&enemy_bullet_image, "dat/img/char/enemy_bullet.png")};
static const PictureLoad boss_gauge[] = {
    Single(&boss_hp_unit_image, "dat/img/char/bosshp.png"),
    Single(&boss_hp_box_image, "dat/img/char/boss_hpbox.png"),
};

#define LIST(rows) {rows, (int)(sizeof rows / sizeof rows[0])}
static const PictureList enemy_bullet_list = LIST(enemy_bullet);
static const PictureList boss_gauge_list = LIST(boss_gauge);
static const StageFiles stages[4] = {
    // number enemy sets            first boss                 second boss            report
    {1, LIST(stage1_enemies), LIST(stage1_boss), {nullptr, 0}, false},
    {2, LIST(stage2_enemies), LIST(stage2_boss), {nullptr, 0}, false},
    {3, LIST(stage3_enemies), LIST(stage3_boss), {nullptr, 0}, true},
    {4, LIST(stage4_enemies), LIST(stage4_first_boss), LIST(stage4_second_boss), true},
};
#undef LIST

// ---- releasing and loading ----------------------------------------------------------

// A released slot holds -1 (draws nothing), so a later release of the same
// slot cannot touch a picture that now belongs to someone else.
static void ReleaseSlots(int* slots, int count) {
  for (int i = 0; i < count; i++) {
    if (slots[i] > 0) DeleteImage(slots[i], 0);
    slots[i] = -1;
  }
}

template <int N>
static void ReleaseAll(int (&slots)[N]) {
  ReleaseSlots(slots, N);
}

static void ReleaseBossSet(BossImageSet* set) {
  ReleaseAll(set->run);
  ReleaseAll(set->dash);
  ReleaseAll(set->stop);
  ReleaseAll(set->runshot);
  ReleaseAll(set->dashshot);
  ReleaseSlots(&set->jump, 1);
  ReleaseSlots(&set->jumpshot, 1);
  ReleaseSlots(&set->shot, 1);
  ReleaseSlots(&set->bullet, 1);
  ReleaseSlots(&set->damage, 1);
}

void FreeStagePictures() {
  ReleaseSlots(background_frames, 2 * BACKGROUND_HALF_FRAMES);
  for (int k = 0; k < ENEMY_IMAGE_SETS; k++) ReleaseSlots(enemy_images[k], ENEMY_IMAGE_FRAMES);
  ReleaseBossSet(&boss_images[0]);
  ReleaseBossSet(&boss_images[1]);
  ReleaseSlots(&boss_hp_unit_image, 1);
  ReleaseSlots(&boss_hp_box_image, 1);
}

// Whatever the slots held from an earlier stage is released before it is
// loaded over, so the pictures of stage after stage do not pile up; slots a
// stage does not load keep the earlier stage's pictures.
static void LoadPicture(int* slot, const char* path) {
  ReleaseSlots(slot, 1);
  *slot = LoadImage(path, 0);
}

static void LoadPictures(PictureList list) {
  for (int i = 0; i < list.count; i++) {
    const PictureLoad& p = list.rows[i];
    if (p.form.frames == 0) {
      LoadPicture(p.slots, p.form.path);
    } else {
      ReleaseSlots(p.slots, p.form.frames);
      LoadSheet(p);
    }
  }
}

static void ReportLoadError() {
  ShowMessageBox(GameText(TEXT_LOAD_ERROR), GameText(TEXT_LOAD_ERROR_CAPTION), MB_OK);
}

// A half of the stage picture: 16 x 3 cells of 640 x 480 into its 98 entries.
enum { HALF_COLUMNS = 16, HALF_ROWS = 3, CELL_W = 640, CELL_H = 480 };

static void BackgroundHalfPath(int number, int half, char (&path)[64]) {
  snprintf(path, sizeof path, "dat/img/stage%d/haikei%d.jpg", number, half + 1);
}

static int LoadBackgroundHalf(int number, int half) {
  char path[64];
  BackgroundHalfPath(number, half, path);
  return LoadImageFrames(path, BACKGROUND_HALF_FRAMES, HALF_COLUMNS, HALF_ROWS, CELL_W, CELL_H,
                         &background_frames[BACKGROUND_HALF_FRAMES * half], 0);
}

static void FetchBackgroundHalf(int number, int half) {
  char path[64];
  BackgroundHalfPath(number, half, path);
  PrefetchImageFrames(path, HALF_COLUMNS, HALF_ROWS, CELL_W, CELL_H);
}

static void FetchPictures(PictureList list) {
  for (int i = 0; i < list.count; i++) PrefetchImage(list.rows[i].form.path);
}

// The pictures after the background and the map, in loading order.
static void ForEachPictureList(const StageFiles& stage, void (*step)(PictureList)) {
  step(stage.enemy_sets);
  step(enemy_bullet_list);
  step(stage.first_boss);
  step(boss_gauge_list);
  step(stage.second_boss);
}

// The kit decodes on its own thread, in this order, what the load takes after
// the first background half.
static void FetchAfterFirstHalf(const StageFiles& stage) {
  FetchBackgroundHalf(stage.number, 1);
  ForEachPictureList(stage, FetchPictures);
}

// The title is up and a new game will start at this stage. The game played
// before is over, so its pictures go now rather than at the load; in the
// memory they leave, the stage's pictures are decoded while the player reads
// the menu.
void PrepareNewGameStage(int index) {
  FreeStagePictures();
  if (index < 0 || index > 3) return;
  FetchBackgroundHalf(stages[index].number, 0);
  FetchAfterFirstHalf(stages[index]);
}

// A missing map leaves the terrain of the stage before in place.
static void LoadStageMap(int number) {
  char path[64];
  snprintf(path, sizeof path, "dat/mapdat/stage%dmap.txt", number);
  int file = OpenFile(path, 0);
  if (file == 0) {
    ReportLoadError();
    return;
  }
  LoadTerrainSegments(file);
}

static void SetUpStage(const StageFiles& stage) {
  if (stage.number == 1) {
    FreeStagePictures();  // the pictures of the game played before
  } else {
    ReleaseSlots(background_frames, 2 * BACKGROUND_HALF_FRAMES);
  }
  // The rest decodes on the kit's thread while the first half loads.
  FetchAfterFirstHalf(stage);
  if (LoadBackgroundHalf(stage.number, 0) == -1 && stage.report_missing_first_half) ReportLoadError();
  LoadBackgroundHalf(stage.number, 1);
  LoadStageMap(stage.number);
  ForEachPictureList(stage, LoadPictures);
}

void SetUpStage1() { SetUpStage(stages[0]); }
void SetUpStage2() { SetUpStage(stages[1]); }
void SetUpStage3() { SetUpStage(stages[2]); }
void SetUpStage4() { SetUpStage(stages[3]); }
