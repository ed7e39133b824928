// Splash, title menu, game-over and end pictures.
#pragma once

#include "core/phase.h"

extern int splash_image, gameover_image, end_image, title_back_image;
extern int title_item_images[2];
extern int title_cursor;

void LoadScreenImages();
void LoadTitleImages();
void RunScreenFader(FuncState next_state);
void RunTitleMenu();
