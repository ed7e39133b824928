// Splash, title menu, game-over and end pictures.
#pragma once

struct PictureList;

extern int splash_image, gameover_image, end_image, title_back_image;
extern int title_item_images[2];
extern int title_cursor;

void LoadScreenImages();  // the splash, then the game-over and end pictures:
void LoadSplashImage();
// The game-over and end pictures (assets/catalogue.h), and their load.
PictureList EndScreenPictures();
void LoadEndScreenImages();
// The title's back and menu pictures (assets/catalogue.h), and their load.
PictureList TitlePictures();
void LoadTitleImages();
// One frame of a full-screen picture. Returns true in the frame it ends (the
// shot button, or its 500th frame): the main loop goes on to the next phase.
bool RunScreenFader();
// What the title menu reports in a frame; the main loop turns it into a phase.
enum TitleChoice { TITLE_CHOICE_NONE, TITLE_CHOICE_START, TITLE_CHOICE_QUIT };
TitleChoice RunTitleMenu();
