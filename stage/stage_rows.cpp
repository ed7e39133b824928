#include "stage/stage_rows.h"

#include "enemy/enemy.h"

// ---- each stage's enemy pictures, in loading order --------------------------------

static const PictureLoad kStage1Enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage1/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage1/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage1/enemy03.png"),
};
static const PictureLoad kStage2Enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage2/enemy01.png"),
    Single(&enemy_images[1][0], "dat/img/stage2/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage2/enemy03.png"),
};
static const PictureLoad kStage3Enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage3/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage3/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage3/enemy03.png"),
};
static const PictureLoad kStage4Enemies[] = {
    SheetInto(enemy_images[0], "dat/img/stage4/enemy01.png"),
    SheetInto(enemy_images[1], "dat/img/stage4/enemy02.png"),
    SheetInto(enemy_images[2], "dat/img/stage4/enemy03.png"),
};

// ---- the rows -------------------------------------------------------------------------

// Every stage passes its checkpoint at x 19300, opens its boss gate at 19880,
// restarts a death from 18220 on at the checkpoint and loops its music from
// 28583 ms; the rows keep them each, so that a stage can differ.
// The stage-1 checkpoint puts the first boss at y 1041, not 1110
// (kept: stage1-checkpoint-boss-y).
// clang-format off
const StageRow stage_rows[STAGE_COUNT] = {
    {1, ListOf(kStage1Enemies), false,
     //  player        camera       boss 0        second  boss 1
     {   200, 1215,    0,   915,   20300, 1110,  true,   20200, 1110},   // start
     { 19300, 1110, 19100,  810,   20300, 1041,  true,   20200, 1110},   // checkpoint
     // checkpoint  boss gate  restart   bosses                    music loop
     19300,         19880,     18220,    {BOSS_HONDRA, BOSS_NONE},  28583},
    {2, ListOf(kStage2Enemies), false,
     {   200, 1185,    0,   885,   20300, 1245,  false,      0,    0},
     { 19200, 1245, 19000,  945,   20300, 1245,  false,      0,    0},
     19300,         19880,     18220,    {BOSS_GELMINA, BOSS_NONE}, 28583},
    {3, ListOf(kStage3Enemies), true,
     {   200, 1180,    0,   880,   20300, 1230,  false,      0,    0},
     { 19100, 1230, 18900,  930,   20300, 1230,  false,      0,    0},
     19300,         19880,     18220,    {BOSS_DOLCET, BOSS_NONE},  28583},
    {4, ListOf(kStage4Enemies), true,
     {   200,  370,    0,    70,   20300, 1241,  true,   20200, 1241},
     { 18700, 1241, 18500,  941,   20300, 1241,  true,   20200, 1241},
     19300,         19880,     18220,    {BOSS_VAUNRA, BOSS_SCELINE}, 28583},
};
// clang-format on
