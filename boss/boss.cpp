#include "boss/boss.h"

BossRecord bosses[BOSS_RECORDS];
BossImageSet boss_images[BOSS_RECORDS];
int boss_hp_unit_image;
int boss_hp_box_image;

// The fight itself arrives with the boss behaviours; until then the bosses
// neither enter nor act.
void StartBossFight() {}
void UpdateBosses() {}
void DrawBosses() {}

const BossChooser boss_choosers[5] = {ChooseHondraAction, ChooseGelminaAction, ChooseDolcetAction,
                                      ChooseVaunraAction, ChooseScelineAction};
bool ActIdle(int) { return true; }
bool ActWalk(int) { return true; }
bool ActDash(int) { return true; }
