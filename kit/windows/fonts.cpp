// Fonts on Windows: the game ships its own (IPA fonts) in fonts/ beside the
// program, so the text looks the same as on Linux whatever the system has.
#include <string>

#include "kit/platform.h"

static const struct {
  const char* family;
  const char* file;
} kShippedFonts[] = {
    {"IPAGothic", "ipag.ttf"},
    {"IPAPGothic", "ipagp.ttf"},
    {"sans-serif", "ipag.ttf"},
    {"serif", "ipag.ttf"},  // no mincho is shipped
};

std::string KitFontFileOf(const char* const* families, int count, bool exact) {
  std::string folder = KitProgramFolder() + "/fonts/";
  for (int i = 0; i < (exact ? 1 : count); i++)
    for (const auto& font : kShippedFonts)
      if (std::string(families[i]) == font.family && KitPathExists((folder + font.file).c_str()))
        return folder + font.file;
  return "";
}

void KitPrepareFontLookup() {}  // a look at one folder: nothing to set up

void KitForgetFonts() {}
