// Fonts in a browser: no fontconfig, only the fonts the page brings with the
// game (/fonts: the IPA Gothic faces, cut to the characters the game shows).
// The families are matched as fontconfig matches them on a desktop that has
// those faces; a mincho family, which the page does not bring, is drawn in
// the gothic face of the same spacing, and the generic names in IPAGothic.
#include <strings.h>

#include <string>

#include "kit/platform.h"

struct FontFile {
  const char* family;
  const char* file;
  bool exact;  // the family's own face, not one standing in for it
};
static const FontFile kFontFiles[] = {
    {"IPAGothic", "/fonts/ipag.ttf", true},    {"IPAPGothic", "/fonts/ipagp.ttf", true},
    {"IPAMincho", "/fonts/ipag.ttf", false},   {"IPAPMincho", "/fonts/ipagp.ttf", false},
    {"sans-serif", "/fonts/ipag.ttf", false},  {"serif", "/fonts/ipag.ttf", false},
};

std::string KitFontFileOf(const char* const* families, int count, bool exact) {
  for (int i = 0; i < (exact ? 1 : count); i++)
    for (const FontFile& font : kFontFiles)
      if (strcasecmp(families[i], font.family) == 0 && (font.exact || !exact)) return font.file;
  return "";
}

void KitPrepareFontLookup() {}  // a table: nothing to set up

void KitForgetFonts() {}
