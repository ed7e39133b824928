// Fonts on Linux: whatever fontconfig finds installed.
#include <fontconfig/fontconfig.h>

#include <string>

#include "kit/platform.h"

// Both U+3042 and U+30B4 must be in the font's character set; a font whose pattern carries no
// character set counts as not covering Japanese.
static bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
         FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30B4);  // あ ゴ
}

// Walks every family name the font lists, index by index until fontconfig reports no more,
// comparing without regard to case, so a font matches through any of its names.
static bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++)
    if (FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0) return true;
  return false;
}

// fontconfig's best match for the families, Japanese asked for.
std::string KitFontFileOf(const char* const* families, int count, bool exact) {
  // A failed start of fontconfig gives "", the same answer as no suitable font.
  if (!FcInit()) return "";
  FcPattern* pattern = FcPatternCreate();
  for (int i = 0; i < count; i++) FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)families[i]);
  FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // fontconfig answers with its nearest font even when none of the families is installed, so the
  // match is checked below before its file is taken.
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file;
  // The file name belongs to `font`, so it is copied into `path` before the pattern is destroyed.
  if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && CoversJapanese(font) &&
      (!exact || HasFamily(font, families[0])))
    path = (const char*)file;
  if (font) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  return path;
}

void KitPrepareFontLookup() { FcInit(); }

// fontconfig's cache, loaded by the first font looked up.
void KitForgetFonts() { FcFini(); }
