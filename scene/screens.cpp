#include "scene/screens.h"

#include "audio/audio.h"
#include "core/input.h"
#include "core/phase.h"
#include "core/texts.h"
#include "assets/catalogue.h"
#include "kit/kit.h"

int splash_image, gameover_image, end_image, title_back_image;
int title_item_images[2];
int title_cursor;

enum { PICTURE_FRAMES = 500, TITLE_ITEMS = 2 };

void LoadSplashImage() { splash_image = LoadImage("dat/img/title/quenth.png", 0); }

static const PictureLoad kEndScreenPictures[] = {
    Single(&gameover_image, "dat/img/title/gameover.png"),
    Single(&end_image, "dat/img/title/fin.png"),
};

PictureList EndScreenPictures() { return ListOf(kEndScreenPictures); }

void LoadEndScreenImages() { LoadPictureList(EndScreenPictures()); }

void LoadScreenImages() {
  LoadSplashImage();
  LoadEndScreenImages();
}

static const PictureLoad kTitlePictures[] = {
    Single(&title_back_image, "dat/img/title/main.png"),
    Single(&title_item_images[0], "dat/img/title/start.png"),
    Single(&title_item_images[1], "dat/img/title/end.png"),
};

PictureList TitlePictures() { return ListOf(kTitlePictures); }

void LoadTitleImages() { LoadPictureList(TitlePictures()); }

// A full-screen picture: fade in, hold, fade out, then black until the 500th
// frame. The first frame keeps the brightness the previous screen left
// (kept: picture-keeps-last-brightness).
bool RunScreenFader() {
  int t = screen_timer;
  if (t == 0) {
    fade_level = 0;
  } else if (t <= 127) {
    SetDrawBrightness(fade_level, fade_level, fade_level);
    fade_level += 2;
  } else if (t <= 277) {
    SetDrawBrightness(255, 255, 255);
  } else if (t <= 405) {
    SetDrawBrightness(fade_level, fade_level, fade_level);
    fade_level -= 2;
  }
  screen_timer = t + 1;
  if (CheckStatePad(btn_shot) != 1 && screen_timer != PICTURE_FRAMES) return false;
  fade_level = 255;
  screen_timer = 0;
  return true;
}

// The items stand in a column centred on x 120; the selected one sits 2 pixels
// higher and at full brightness over the greyed column.
static void DrawTitleItems() {
  int x[TITLE_ITEMS], y[TITLE_ITEMS];
  for (int i = 0; i < TITLE_ITEMS; i++) {
    int w = 0, h = 0;
    GetImageSize(title_item_images[i], &w, &h);
    x[i] = 120 - w / 2;
    y[i] = 330 + 70 * i - (i == title_cursor ? 2 : 0);
  }
  SetDrawBrightness(128, 128, 128);
  for (int i = 0; i < TITLE_ITEMS; i++) DrawImage(x[i], y[i], title_item_images[i], 1);
  if (title_cursor == 0 || title_cursor == 1) {
    SetDrawBrightness(255, 255, 255);
    DrawImage(x[title_cursor], y[title_cursor], title_item_images[title_cursor], 1);
  }
  SetDrawBrightness(255, 255, 255);
}

// The cursor stays where the last visit left it (kept: title-keeps-choice).
TitleChoice RunTitleMenu() {
  DrawTitleItems();
  if (CheckStatePad(btn_up) == 1) {
    title_cursor = title_cursor > 0 ? title_cursor - 1 : TITLE_ITEMS - 1;
    se_request[SE_MENU_SELECT] = 1;
  }
  if (CheckStatePad(btn_down) == 1) {
    title_cursor = title_cursor < TITLE_ITEMS - 1 ? title_cursor + 1 : 0;
    se_request[SE_MENU_SELECT] = 1;
  }
  if (CheckStatePad(btn_shot) != 1) return TITLE_CHOICE_NONE;
  se_request[SE_MENU_DECIDE] = 1;
  if (title_cursor == 0) return TITLE_CHOICE_START;
  if (title_cursor == 1) return TITLE_CHOICE_QUIT;
  PrintDebug("%s", GameText(TEXT_UNKNOWN_MENU_ITEM));
  return TITLE_CHOICE_NONE;
}
