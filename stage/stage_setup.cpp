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

// The stage picture is two halves of 10240 x 1440, each a sheet of 16 x 3
// cells of 640 x 480; the cell in column col and row row of half h is entry
// 98 h + col + 16 row of background_frames.
enum {
  HALF_COLUMNS = BACKGROUND_COLUMNS,
  HALF_ROWS = BACKGROUND_ROWS,
  CELL_W = SCREEN_W,
  CELL_H = SCREEN_H,
  HALF_W = HALF_COLUMNS * CELL_W
};

// The cell holding the screen's top-left corner and its neighbours to the
// right, below and (for a shake that moves the picture down) above cover the
// screen for any scroll. An entry outside the table (a camera far outside
// the stage) is left out.
int PlaceBackgroundCells(float scroll_x, float scroll_y, int shake_x, int shake_y, PlacedCell* out) {
  int sx = (int)scroll_x, sy = (int)scroll_y;
  int half = (int)(scroll_x / (float)HALF_W);
  int col = sx % HALF_W / CELL_W;
  int row = sy / CELL_H;
  int base = BACKGROUND_HALF_FRAMES * half + col + HALF_COLUMNS * row;
  int ox = -(sx % CELL_W) + shake_x;
  int oy = -(sy % CELL_H) + shake_y;
  PlacedCell placed[CELLS_IN_VIEW];
  int n = 0;
  placed[n++] = {base, ox, oy};
  if (row >= 1) placed[n++] = {base - HALF_COLUMNS, ox, oy - CELL_H};
  placed[n++] = {base + HALF_COLUMNS, ox, oy + CELL_H};
  placed[n++] = {base + 1, ox + CELL_W, oy};
  placed[n++] = {base + HALF_COLUMNS + 1, ox + CELL_W, oy + CELL_H};
  // Right of half 0's last column lies half 1's first: the seam.
  if (scroll_x > (float)(HALF_W - CELL_W) && scroll_x < (float)HALF_W) {
    placed[n++] = {BACKGROUND_HALF_FRAMES + HALF_COLUMNS * row, ox + CELL_W, oy};
    placed[n++] = {BACKGROUND_HALF_FRAMES + HALF_COLUMNS * (row + 1), ox + CELL_W, oy + CELL_H};
  }
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (placed[i].entry >= 0 && placed[i].entry < 2 * BACKGROUND_HALF_FRAMES) out[kept++] = placed[i];
  return kept;
}

static void BackgroundHalfPath(int number, int half, char (&path)[64]) {
  snprintf(path, sizeof path, "dat/img/stage%d/haikei%d.jpg", number, half + 1);
}

// The kit streams each half: the load decodes nothing, and the screens are
// decoded as the camera comes near them, across the seam.
static int LoadBackgroundHalf(int number, int half) {
  char path[64];
  BackgroundHalfPath(number, half, path);
  return LoadImageFrames(path, BACKGROUND_HALF_FRAMES, BACKGROUND_COLUMNS, BACKGROUND_ROWS, SCREEN_W, SCREEN_H,
                         &background_frames[BACKGROUND_HALF_FRAMES * half], 0);
}

// The screens play opens on from this point: asked for in each half they
// lie in, and kept by the kit as long as the stage.
static void FetchScreensAt(const StageRow& stage, const StartPoint& at) {
  PlacedCell cells[CELLS_IN_VIEW];
  int n = PlaceBackgroundCells(at.camera_x, at.camera_y, 0, 0, cells);
  for (int half = 0; half < 2; half++) {
    int frames[CELLS_IN_VIEW], count = 0;
    for (int i = 0; i < n; i++)
      if (cells[i].entry / BACKGROUND_HALF_FRAMES == half) frames[count++] = cells[i].entry % BACKGROUND_HALF_FRAMES;
    if (count == 0) continue;
    char path[64];
    BackgroundHalfPath(stage.number, half, path);
    PrefetchImageFrames(path, HALF_COLUMNS, HALF_ROWS, CELL_W, CELL_H, frames, count);
  }
}

// The pictures after the background and the map, in loading order.
static void ForEachPictureList(const StageRow& stage, void (*step)(PictureList)) {
  step(stage.enemy_sets);
  step(ListOf(kEnemyBullet));
  step(BossPictures(stage, 0));
  step(ListOf(kBossGauge));
  step(BossPictures(stage, 1));
}

// The kit decodes on its own thread, in this order, what the stage shows
// first (where a restart at its beginning goes back too) and then what its
// load takes.
static void FetchStage(const StageRow& stage) {
  FetchScreensAt(stage, stage.start);
  ForEachPictureList(stage, FetchPictureList);
}

// The title is up and a new game will start at this stage. The game played
// before is over, so its pictures go now rather than at the load.
void PrepareNewGameStage(int index) {
  FreeStagePictures();
  if (index < 0 || index >= STAGE_COUNT) return;
  FetchStage(stage_rows[index]);
}

// Decoded during the death's fade: a camera that jumps back, to the checkpoint
// from the arena, would otherwise find screens let go far behind it.
void PrepareRestart(const StageRow& stage, const StartPoint& at) { FetchScreensAt(stage, at); }

// Decoded during the victory and the fade-out, beside the stage still shown.
void PrepareNextStage(int index) {
  if (index < 0 || index >= STAGE_COUNT) return;
  FetchStage(stage_rows[index]);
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
  // Whatever was not asked for ahead is now: the kit's thread decodes it
  // beside the load (asking again fetches nothing twice).
  FetchStage(stage);
  if (LoadBackgroundHalf(stage.number, 0) == -1 && stage.report_missing_first_half) ReportLoadError();
  LoadBackgroundHalf(stage.number, 1);
  JoinImageSheets(background_frames[0], background_frames[BACKGROUND_HALF_FRAMES]);
  LoadStageMap(stage.number);
  ForEachPictureList(stage, LoadPictures);
}
