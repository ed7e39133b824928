// Which Japanese face stands in for a font name the game asks for: the rule
// is the same wherever the fonts are looked up (font_files.cpp).
#include <string>

#include "kit/sdl/sdl_internal.h"

// UTF-8 whatever the execution character set.
#define UTF8(text) reinterpret_cast<const char*>(u8##text)

// Windows' Japanese font names: "HGPｺﾞｼｯｸE", "ＭＳ Ｐゴシック", "MS Mincho"...
// The P after the maker's prefix means proportional.
static bool IsProportional(const std::string& name, size_t style_at) {
  std::string prefix = name.substr(0, style_at);
  return prefix.find('P') != std::string::npos || prefix.find(UTF8("Ｐ")) != std::string::npos;
}

static size_t FindAny(const std::string& name, const char* const* words, int count) {
  for (int i = 0; i < count; i++) {
    size_t at = name.find(words[i]);
    if (at != std::string::npos) return at;
  }
  return std::string::npos;
}

// The nearest face of the same style: gothic or mincho, proportional or not.
JapaneseFace NearestJapaneseFace(const std::string& name) {
  static const char* const kGothic[] = {UTF8("ゴシック"), UTF8("ｺﾞｼｯｸ"), "Gothic", "GOTHIC"};
  static const char* const kMincho[] = {UTF8("明朝"), "Mincho", "MINCHO"};
  size_t mincho_at = FindAny(name, kMincho, 3);
  size_t style_at = mincho_at != std::string::npos ? mincho_at : FindAny(name, kGothic, 4);
  bool proportional = style_at != std::string::npos && IsProportional(name, style_at);
  bool mincho = mincho_at != std::string::npos;
  JapaneseFace face;
  if (mincho) face.family = proportional ? "IPAPMincho" : "IPAMincho";
  else face.family = proportional ? "IPAPGothic" : "IPAGothic";
  face.generic = mincho ? "serif" : "sans-serif";
  face.proportional = proportional;
  return face;
}
