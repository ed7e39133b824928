#include "stage/stage_setup.h"

#include <cstdio>

#include "assets/catalogue.h"
#include "boss/boss.h"
#include "core/texts.h"
#include "enemy/enemy.h"
#include "kit/kit.h"
#include "stage/stage_rows.h"
#include "terrain/terrain.h"

int background_frames[2 * BACKGROUND_HALF_FRAMES];

// Every stage's enemies shoot one bullet, and every boss shows one gauge.
static const PictureLoad kEnemyBullet[] = {Single(&enemy_bullet_image, "dat/img/char/enemy_bullet.png")};
static const PictureLoad kBossGauge[] = {
    Single(&boss_hp_unit_image, "dat/img/char/bosshp.png"),
    Single(&boss_hp_box_image, "dat/img/char/boss_hpbox.png"),
};

// A stage's bosses' pictures; an empty record loads none.
static PictureList BossPictures(const StageRow& stage, int record) {
  BossKind kind = stage.bosses[record];
  return kind >= 0 && kind < BOSS_KINDS ? boss_rows[kind].pictures : PictureList{nullptr, 0};
}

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


static void BackgroundHalfPath(int number, int half, char (&path)[64]) {
  snprintf(path, sizeof path, "dat/img/stage%d/haikei%d.jpg", number, half + 1);
}

static int LoadBackgroundHalf(int number, int half) {
  char path[64];
  BackgroundHalfPath(number, half, path);
  return LoadImageFrames(path, BACKGROUND_HALF_FRAMES, BACKGROUND_COLUMNS, BACKGROUND_ROWS, SCREEN_W, SCREEN_H,
                         &background_frames[BACKGROUND_HALF_FRAMES * half], 0);
}

static void FetchBackgroundHalf(int number, int half) {
  char path[64];
  BackgroundHalfPath(number, half, path);
  PrefetchImageFrames(path, BACKGROUND_COLUMNS, BACKGROUND_ROWS, SCREEN_W, SCREEN_H);
}

static void FetchPictures(PictureList list) {
  for (int i = 0; i < list.count; i++) PrefetchImage(list.rows[i].form.path);
}

// The pictures after the background and the map, in loading order.
static void ForEachPictureList(const StageRow& stage, void (*step)(PictureList)) {
  step(stage.enemy_sets);
  step(ListOf(kEnemyBullet));
  step(BossPictures(stage, 0));
  step(ListOf(kBossGauge));
  step(BossPictures(stage, 1));
}

// The kit decodes on its own thread, in this order, what the load takes after
// the first background half.
static void FetchAfterFirstHalf(const StageRow& stage) {
  FetchBackgroundHalf(stage.number, 1);
  ForEachPictureList(stage, FetchPictures);
}

// The title is up and a new game will start at this stage. The game played
// before is over, so its pictures go now rather than at the load; in the
// memory they leave, the stage's pictures are decoded while the player reads
// the menu.
void PrepareNewGameStage(int index) {
  FreeStagePictures();
  if (index < 0 || index >= STAGE_COUNT) return;
  FetchBackgroundHalf(stage_rows[index].number, 0);
  FetchAfterFirstHalf(stage_rows[index]);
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

void SetUpStage(const StageRow& stage) {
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
