// Font files in the browser: no fontconfig, and only the fonts the page brings
// with the game (/fonts, the IPA Gothic faces cut to the game's characters).
// A name is matched as fontconfig matches it on a desktop that has those
// faces: the family itself, else the nearest face of the same style; a mincho
// face, which the page does not bring, is drawn in the gothic one.
#include <strings.h>

#include <string>

#include "kit/sdl/sdl_internal.h"

struct FontFile {
  const char* family;
  const char* file;
};
static const FontFile kFontFiles[] = {
    {"IPAGothic", "/fonts/ipag.ttf"},
    {"IPAPGothic", "/fonts/ipagp.ttf"},
};

std::string FindFontFile(const std::string& name) {
  for (const FontFile& font : kFontFiles)
    if (strcasecmp(name.c_str(), font.family) == 0) return font.file;
  return NearestJapaneseFace(name).proportional ? kFontFiles[1].file : kFontFiles[0].file;
}

void ForgetFontFiles() {}
