// Fonts and text of the SDL kit.
#include "sdl/sdl_test_support.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <vector>

#include "kit/common/kit_common.h"

// The first family name of a font file.
static std::string FamilyOf(const std::string& file) {
  int count = 0;
  FcPattern* font = FcFreeTypeQuery((const FcChar8*)file.c_str(), 0, nullptr, &count);
  FcChar8* family = nullptr;
  std::string name = font && FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch
                         ? (const char*)family : "";
  if (font) FcPatternDestroy(font);
  return name;
}

TEST(FontNames, WindowsJapaneseNamesFindAnInstalledJapaneseFace) {
  struct Case {
    const char* name;    // CP932, as the game passes it
    const char* family;  // what it becomes here
  };
  const Case cases[] = {
      // name                 family
      {"HGPｺﾞｼｯｸE",           "IPAPGothic"},
      {"ＭＳ Ｐゴシック",     "IPAPGothic"},
      {"ＭＳ ゴシック",       "IPAGothic"},
      {"IPAPGothic",          "IPAPGothic"},
      {"No Such Font 123",    "IPAGothic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FamilyOf(FindFontFile(Cp932ToUtf8(c.name))), c.family);
  }
  FcFini();
}

struct Counts {
  int lit, dark, total;
};

// Pixels of the rectangle clearly brighter or darker than the grey ground.
static Counts CountAround(int x, int y, int w, int h) {
  std::vector<uint32_t> pixels((size_t)w * h);
  EXPECT_EQ(ReadBackBuffer(x, y, w, h, pixels.data()), 0);
  Counts c = {0, 0, w * h};
  for (uint32_t p : pixels) {
    Rgb rgb = RgbOf(p);
    c.lit += rgb.r > 200 && rgb.g > 200;
    c.dark += rgb.r < 50 && rgb.g < 50 && rgb.b < 50;
  }
  return c;
}

TEST_F(SdlKitTest, EdgedFontDrawsJapaneseWithABlackOutline) {
  int font = CreateFontToHandle("HGPｺﾞｼｯｸE", 15, 2, FONT_ANTIALIAS_EDGE);
  int plain = CreateFontToHandle("HGPｺﾞｼｯｸE", 15, 2, FONT_ANTIALIAS);
  ASSERT_GT(font, 0);
  ASSERT_GT(plain, 0);
  EXPECT_NE(font, plain);
  DrawBox(0, 0, 640, 480, MakeColor(128, 128, 128), 1);
  ASSERT_EQ(DrawTextWithFont(10, 10, MakeColor(255, 255, 255), font, "タイトルへ戻る"), 0);
  ASSERT_EQ(DrawTextWithFont(10, 60, MakeColor(255, 255, 255), plain, "タイトルへ戻る"), 0);
  Counts edged = CountAround(0, 0, 200, 40);
  Counts bare = CountAround(0, 50, 200, 40);
  EXPECT_GT(edged.lit, 60);
  EXPECT_GT(edged.dark, 60);
  EXPECT_GT(bare.lit, 60);
  EXPECT_LT(bare.dark, 5);

  int width = TextWidthWithFont(font, "%s", "タイトルへ戻る");
  EXPECT_GE(width, 7 * 12);
  EXPECT_LE(width, 7 * 17);
  // Proportional: narrow letters take less room than wide ones.
  EXPECT_LT(TextWidthWithFont(font, "iiii"), TextWidthWithFont(font, "WWWW"));
  EXPECT_EQ(TextWidthWithFont(0, "x"), -1);
}

// The smallest rectangle holding the pixels of the area that `is` picks.
struct Box {
  int left, top, right, bottom;  // right and bottom inclusive; left > right when empty
};

template <typename Pick>
static Box BoxOf(int x, int y, int w, int h, Pick is) {
  std::vector<uint32_t> pixels((size_t)w * h);
  EXPECT_EQ(ReadBackBuffer(x, y, w, h, pixels.data()), 0);
  Box b = {x + w, y + h, x - 1, y - 1};
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      if (!is(RgbOf(pixels[(size_t)j * w + i]))) continue;
      b.left = std::min(b.left, x + i);
      b.right = std::max(b.right, x + i);
      b.top = std::min(b.top, y + j);
      b.bottom = std::max(b.bottom, y + j);
    }
  return b;
}

// Text lands at its point with or without an edge: the glyphs of the edged
// font cover the pixels the plain font's do, and the edge goes round them
// (up and left of the point too), never shifting the glyphs.
TEST_F(SdlKitTest, TextLandsAtItsPointAndTheEdgeGoesRoundIt) {
  int edged = CreateFontToHandle("HGPｺﾞｼｯｸE", 40, 2, FONT_ANTIALIAS_EDGE, -1, 2);
  int plain = CreateFontToHandle("HGPｺﾞｼｯｸE", 40, 2, FONT_ANTIALIAS);
  DrawBox(0, 0, 640, 480, MakeColor(128, 128, 128), 1);
  ASSERT_EQ(DrawTextWithFont(100, 100, MakeColor(255, 255, 255), edged, "■"), 0);
  ASSERT_EQ(DrawTextWithFont(300, 100, MakeColor(255, 255, 255), plain, "■"), 0);
  auto lit = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto dark = [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; };
  Box edged_glyph = BoxOf(80, 80, 80, 80, lit);
  Box edge = BoxOf(80, 80, 80, 80, dark);
  Box plain_glyph = BoxOf(280, 80, 80, 80, lit);
  Box plain_dark = BoxOf(280, 80, 80, 80, dark);

  ASSERT_LE(plain_glyph.left, plain_glyph.right) << "the plain glyph drew nothing";
  EXPECT_GE(plain_glyph.left, 300);
  EXPECT_GE(plain_glyph.top, 100);
  EXPECT_GT(plain_dark.left, plain_dark.right) << "the plain font has no edge";
  // The same pixels, 200 px apart (antialiasing may differ at the rim).
  EXPECT_NEAR(edged_glyph.left, plain_glyph.left - 200, 1);
  EXPECT_NEAR(edged_glyph.right, plain_glyph.right - 200, 1);
  EXPECT_NEAR(edged_glyph.top, plain_glyph.top, 1);
  EXPECT_NEAR(edged_glyph.bottom, plain_glyph.bottom, 1);
  // The edge: 1..2 px round the glyph on every side.
  for (int out : {edged_glyph.left - edge.left, edge.right - edged_glyph.right, edged_glyph.top - edge.top,
                  edge.bottom - edged_glyph.bottom}) {
    EXPECT_GE(out, 1);
    EXPECT_LE(out, 2);
  }
}

TEST_F(SdlKitTest, TextIsFormattedAndColouredAndSplitIntoLines) {
  DrawText(0, 0, MakeColor(255, 0, 0), "[%.1f]", 59.9);
  Counts one = CountAround(0, 0, 100, 20);
  int red = 0;
  std::vector<uint32_t> px(100 * 20);
  ReadBackBuffer(0, 0, 100, 20, px.data());
  for (uint32_t p : px) red += RgbOf(p).r > 200 && RgbOf(p).g < 50;
  EXPECT_GT(red, 20);
  EXPECT_EQ(one.lit, 0);

  ClearScreen();
  DrawText(0, 100, MakeColor(255, 255, 255), "%s\n%s", "AB", "CD");
  EXPECT_GT(CountAround(0, 100, 40, 16).lit, 10);
  EXPECT_GT(CountAround(0, 117, 40, 16).lit, 10);
  EXPECT_EQ(DrawTextWithFont(0, 0, MakeColor(255, 255, 255), 0, "x"), -1);
}

// Many different texts, as a typed-out conversation produces: the cache
// keeps a bounded set and still draws every one right.
TEST_F(SdlKitTest, TextCacheStaysRightAcrossManyStrings) {
  int font = CreateFontToHandle("HGPｺﾞｼｯｸE", 15, 2, FONT_ANTIALIAS_EDGE);
  for (int i = 0; i < 1000; i++) {
    ClearScreen();
    DrawTextWithFont(0, 0, MakeColor(255, 255, 255), font, "%d", i % 2 ? 1 : 11111);
  }
  EXPECT_GT(CountAround(0, 0, 100, 20).lit, 0);
  // 11111 ends further right than 1.
  ClearScreen();
  DrawTextWithFont(0, 0, MakeColor(255, 255, 255), font, "%d", 1);
  EXPECT_EQ(CountAround(30, 0, 40, 20).lit, 0);
  ClearScreen();
  DrawTextWithFont(0, 0, MakeColor(255, 255, 255), font, "%d", 11111);
  EXPECT_GT(CountAround(30, 0, 40, 20).lit, 0);
}

// Every line of the English conversations, drawn where the scene player draws
// a line (x 50) in the conversation font: no ink or outline reaches past x 580,
// where the text box's right-hand star begins, and the font has every letter.
TEST_F(SdlKitTest, EnglishConversationLinesFitTheTextBox) {
  const std::string scripts = FIXTURE_DIR "/../../dat/scripts/en/";
  int font = CreateFontToHandle("HGPｺﾞｼｯｸE", 15, 2, FONT_ANTIALIAS_EDGE);
  ASSERT_GT(font, 0);
  int count = 0;
  FcPattern* face = FcFreeTypeQuery((const FcChar8*)FindFontFile(Cp932ToUtf8("HGPｺﾞｼｯｸE")).c_str(), 0,
                                    nullptr, &count);
  FcCharSet* chars = nullptr;
  ASSERT_TRUE(face && FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) == FcResultMatch);
  int lines = 0;
  for (int a = 0; a <= 4; a++) {
    for (int b = 1; b <= 3; b++) {
      std::string name = "0_" + std::to_string(a) + "_" + std::to_string(b) + ".csv";
      FILE* f = fopen((scripts + name).c_str(), "r");
      ASSERT_NE(f, nullptr) << name;
      char buffer[512];
      while (fgets(buffer, sizeof buffer, f)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '/') continue;
        size_t at = 0;
        for (int comma = 0; comma < 13 && at != std::string::npos; comma++) at = line.find(',', at + 1);
        ASSERT_NE(at, std::string::npos) << name << ": " << line;
        std::string text = line.substr(at + 1);
        if (!text.empty() && text.back() == 'C') text.pop_back();
        for (unsigned char c : text) EXPECT_TRUE(FcCharSetHasChar(chars, c)) << name << ": " << c;
        ClearScreen();
        DrawBox(0, 400, 640, 440, MakeColor(128, 128, 128), 1);
        DrawTextWithFont(50, 410, MakeColor(255, 255, 255), font, "%s", text.c_str());
        Counts inside = CountAround(40, 400, 540, 40);
        Counts beyond = CountAround(580, 400, 60, 40);
        EXPECT_GT(inside.lit, 0) << name << ": " << text;
        EXPECT_EQ(beyond.lit + beyond.dark, 0) << name << ": " << text;
        int width = TextWidthWithFont(font, "%s", text.c_str());
        EXPECT_LE(50 + width + 1, 580) << name << ": " << text;
        lines++;
      }
      fclose(f);
    }
  }
  FcPatternDestroy(face);
  EXPECT_GT(lines, 150);
}
