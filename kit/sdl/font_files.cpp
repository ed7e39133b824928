// Font files found through fontconfig: the installed font of the name asked
// for, else the nearest Japanese face.
#include <fontconfig/fontconfig.h>

#include <string>

#include "kit/sdl/sdl_internal.h"

static bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
         FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30B4);  // あ ゴ
}

static bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++)
    if (FcStrCmpIgnoreCase(name, (const FcChar8*)family) == 0) return true;
  return false;
}

// The best installed font for `families` (first wins) with Japanese text;
// `exact` asks for the first family itself. Empty when there is none.
static std::string MatchFont(const char* const* families, int count, bool exact) {
  FcPattern* pattern = FcPatternCreate();
  for (int i = 0; i < count; i++) FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)families[i]);
  FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file;
  if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && CoversJapanese(font) &&
      (!exact || HasFamily(font, families[0])))
    path = (const char*)file;
  if (font) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  return path;
}

// An installed font with the name itself, else the nearest Japanese face of
// the same style (gothic or mincho, proportional or not), else any Japanese font.
std::string FindFontFile(const std::string& name) {
  if (!FcInit()) return "";
  const char* asked[1] = {name.c_str()};
  if (!name.empty()) {
    std::string path = MatchFont(asked, 1, true);
    if (!path.empty()) return path;
  }
  JapaneseFace face = NearestJapaneseFace(name);
  const char* const chain[3] = {face.family, face.generic, "sans-serif"};
  return MatchFont(chain, 3, false);
}

void ForgetFontFiles() { FcFini(); }  // fontconfig's cache, loaded by the first font looked up
