#include "assets/catalogue.h"

#include "kit/kit.h"

int text_font;
unsigned color_white;
unsigned color_red;

// One font for every conversation and menu text: smoothed glyphs with an
// outline edge so the text stays readable over any picture.
void CreateFontAndColors() {
  text_font = CreateFontToHandle("HGPｺﾞｼｯｸE", 15, 2, FONT_ANTIALIAS_EDGE, -1, -1, 0);
  color_white = MakeColor(255, 255, 255);
  color_red = MakeColor(255, 0, 0);
}

void LoadSheet(const SheetLoad& sheet) {
  const SheetForm& f = sheet.form;
  LoadImageFrames(f.path, f.frames, f.frames, 1, f.cell_w, f.cell_h, sheet.slots, 0);
}

void LoadPictureList(PictureList list) {
  for (int i = 0; i < list.count; i++) {
    const PictureLoad& p = list.rows[i];
    if (p.form.frames == 0) *p.slots = LoadImage(p.form.path, 0);
    else LoadSheet(p);
  }
}

void FetchPictureList(PictureList list) {
  for (int i = 0; i < list.count; i++) PrefetchImage(list.rows[i].form.path);
}
