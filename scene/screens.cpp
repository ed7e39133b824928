#include "scene/screens.h"

int splash_image, gameover_image, end_image, title_back_image;
int title_item_images[2];
int title_cursor;

void LoadScreenImages() {}
void LoadTitleImages() {}
void RunScreenFader(int) {}
void RunTitleMenu() {}
