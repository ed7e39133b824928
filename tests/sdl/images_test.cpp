// Image handles of the SDL kit: loading, sheets, sizes, deleting.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "sdl/sdl_test_support.h"

// Cell (column, row) of a 3 x 2 sheet of 4 x 5 cells is coloured
// (column * 100, row * 200, 50).
static uint32_t CellColour(int column, int row) { return 0xFF000032u | (uint32_t)(column * 100) << 16 | (uint32_t)(row * 200) << 8; }

TEST_F(SdlKitTest, SheetsAreCutRowByRowAndFramesPastTheGridAreInvalid) {
  MakePng(Path("sheet.png"), 12, 10, [](int x, int y) { return CellColour(x / 4, y / 5); });
  int handles[8];
  ASSERT_EQ(LoadImageFrames(Path("sheet.png").c_str(), 8, 3, 2, 4, 5, handles), 0);
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    ASSERT_GT(handles[i], 0);
    for (int j = 0; j < i; j++) EXPECT_NE(handles[i], handles[j]);
    int w = 0, h = 0;
    EXPECT_EQ(GetImageSize(handles[i], &w, &h), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 5);
    ClearScreen();
    DrawImage(0, 0, handles[i], 1);
    uint32_t want = CellColour(i % 3, i / 3);
    EXPECT_TRUE(Near(Pixel(0, 0), RgbOf(want), 0));
    EXPECT_TRUE(Near(Pixel(3, 4), RgbOf(want), 0));
    EXPECT_TRUE(Near(Pixel(4, 0), {0, 0, 0}, 0));
  }
  EXPECT_EQ(handles[6], -1);
  EXPECT_EQ(handles[7], -1);
}

// A JPEG sheet (a stage's background is one) is cut straight from the decoder,
// a band of cells at a time: the same cells as from any picture. A picture
// smaller than its grid is cut the general way, and a file that only starts
// like a JPEG gives no frames.
TEST_F(SdlKitTest, JpegSheetsAreCutLikeAnyOther) {
  auto colour = [](int column, int row) { return 0xFF000000u | (uint32_t)(column * 120) << 16 | (uint32_t)(row * 200) << 8 | 60u; };
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 48; x++) ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] = colour(x / 16, y / 16);
  ASSERT_EQ(IMG_SaveJPG(s, Path("sheet.jpg").c_str(), 100), 0);
  SDL_FreeSurface(s);

  int handles[7];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 7, 3, 2, 16, 16, handles), 0);
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    ASSERT_GT(handles[i], 0);
    int w = 0, h = 0;
    EXPECT_EQ(GetImageSize(handles[i], &w, &h), 0);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    ClearScreen();
    DrawImage(0, 0, handles[i], 1);
    EXPECT_TRUE(Near(Pixel(8, 8), RgbOf(colour(i % 3, i / 3)), 6));
    EXPECT_TRUE(Near(Pixel(16, 8), {0, 0, 0}, 0));
  }
  EXPECT_EQ(handles[6], -1);

  // 4 columns of a 48 px picture: the fourth lies past it, the first three are whole.
  int wide[4];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 4, 4, 1, 16, 16, wide), 0);
  ClearScreen();
  DrawImage(0, 0, wide[2], 1);
  DrawImage(20, 0, wide[3], 1);
  EXPECT_TRUE(Near(Pixel(8, 8), RgbOf(colour(2, 0)), 6));
  EXPECT_TRUE(Near(Pixel(28, 8), {0, 0, 0}, 0));

  FILE* fake = fopen(Path("fake.jpg").c_str(), "wb");
  const unsigned char start[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0x13};
  fwrite(start, 1, sizeof start, fake);
  fclose(fake);
  int none[2] = {7, 7};
  EXPECT_EQ(LoadImageFrames(Path("fake.jpg").c_str(), 2, 2, 1, 16, 16, none), -1);
  EXPECT_EQ(none[0], -1);
  EXPECT_EQ(none[1], -1);
}

// Every pixel of each frame, drawn one at a time; an invalid frame is empty.
static std::vector<std::vector<uint32_t>> FramePixels(const int* handles, int count, int w, int h) {
  std::vector<std::vector<uint32_t>> frames;
  for (int i = 0; i < count; i++) {
    std::vector<uint32_t> pixels;
    if (handles[i] > 0) {
      ClearScreen();
      DrawImage(0, 0, handles[i], 1);
      pixels.resize((size_t)w * h);
      EXPECT_EQ(ReadBackBuffer(0, 0, w, h, pixels.data()), 0);
    }
    frames.push_back(pixels);
  }
  return frames;
}

// Screens of a sheet asked for ahead (the ones a stage opens on, behind the
// title) load as the frames the load would give without: a JPEG of one
// scan holding its grid is streamed, and the hint says so; a progressive
// one, a grid wider than the picture, a file that only starts like a JPEG,
// a PNG and a missing file are not, and load as they always did.
TEST_F(SdlKitTest, SheetsAskedForAheadLoadTheFramesTheLoadWouldGive) {
  auto gradient = [](int x, int y) { return (uint32_t)(x * 5) << 16 | (uint32_t)(y * 6) << 8 | (uint32_t)((x + y) * 2); };
  WriteJpeg(Path("sheet.jpg"), 48, 40, gradient, false);
  WriteJpeg(Path("progressive.jpg"), 48, 40, gradient, true);
  MakePng(Path("sheet.png"), 48, 40, [](int x, int y) { return 0xFF000000u | (uint32_t)(x * 5) << 16 | (uint32_t)(y * 6) << 8; });
  FILE* fake = fopen(Path("fake.jpg").c_str(), "wb");
  const unsigned char start[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0x13};
  fwrite(start, 1, sizeof start, fake);
  fclose(fake);

  struct Case {
    const char* file;
    int columns;    // cells of 16 x 20
    int fetched;    // what the hint answers
  } cases[] = {
      {"sheet.jpg", 3, 0},
      {"progressive.jpg", 3, -1},  // it would hold the whole picture while it decodes
      {"sheet.jpg", 4, -1},        // a grid wider than the picture: the load cuts it the general way
      {"fake.jpg", 3, -1},         // does not decode either way
      {"sheet.png", 3, -1},        // only JPEG sheets are streamed
      {"missing.jpg", 3, -1},
  };
  const int first[] = {0, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.columns) + " columns");
    std::string path = Path(c.file);
    int plain[9], ahead[9];
    int plain_result = LoadImageFrames(path.c_str(), 9, c.columns, 2, 16, 20, plain);
    std::vector<std::vector<uint32_t>> want = FramePixels(plain, 9, 16, 20);
    for (int h : plain) DeleteImage(h);

    EXPECT_EQ(PrefetchImageFrames(path.c_str(), c.columns, 2, 16, 20, first, 2), c.fetched);
    EXPECT_EQ(PrefetchImageFrames(path.c_str(), c.columns, 2, 16, 20, first, 2), c.fetched) << "asked twice";
    FlipScreen();
    EXPECT_EQ(LoadImageFrames(path.c_str(), 9, c.columns, 2, 16, 20, ahead), plain_result);
    EXPECT_EQ(FramePixels(ahead, 9, 16, 20), want);
    for (int h : ahead) DeleteImage(h);
  }
  EXPECT_EQ(PrefetchImageFrames(Path("sheet.jpg").c_str(), 0, 2, 16, 20, first, 2), -1);
  // Asked for and never loaded: the kit's end frees it (the sanitizers' run
  // would report a leak).
  EXPECT_EQ(PrefetchImageFrames(Path("sheet.jpg").c_str(), 3, 2, 16, 20, first, 2), 0);
}

// A picture fetched ahead (a stage's enemies and bosses, behind the title)
// loads as it would have, whole or cut into a sheet. Asked for twice, it is
// decoded once: the second load decodes the file itself.
TEST_F(SdlKitTest, PicturesFetchedAheadLoadAsTheyWouldHave) {
  MakePng(Path("sheet.png"), 48, 40, [](int x, int y) { return (uint32_t)(x * 5 + 15) << 24 | (uint32_t)(y * 6) << 8 | (uint32_t)x; });
  FILE* fake = fopen(Path("fake.png").c_str(), "wb");
  fputs("\x89PNG not really", fake);
  fclose(fake);
  std::string path = Path("sheet.png");
  const char* sheet = path.c_str();

  int whole = LoadImage(sheet), frames[6];
  ASSERT_EQ(LoadImageFrames(sheet, 6, 3, 2, 16, 20, frames), 0);
  std::vector<std::vector<uint32_t>> want_whole = FramePixels(&whole, 1, 48, 40);
  std::vector<std::vector<uint32_t>> want_frames = FramePixels(frames, 6, 16, 20);

  EXPECT_EQ(PrefetchImage(sheet), 0);
  EXPECT_EQ(PrefetchImage(sheet), 0);
  whole = LoadImage(sheet);
  EXPECT_EQ(FramePixels(&whole, 1, 48, 40), want_whole);
  ASSERT_EQ(LoadImageFrames(sheet, 6, 3, 2, 16, 20, frames), 0);
  EXPECT_EQ(FramePixels(frames, 6, 16, 20), want_frames);
  EXPECT_EQ(PrefetchImage(sheet), 0);
  ASSERT_EQ(LoadImageFrames(sheet, 6, 3, 2, 16, 20, frames), 0);
  EXPECT_EQ(FramePixels(frames, 6, 16, 20), want_frames);

  EXPECT_EQ(PrefetchImage(Path("missing.png").c_str()), -1);
  EXPECT_EQ(PrefetchImage(Path("fake.png").c_str()), 0);
  EXPECT_EQ(LoadImage(Path("fake.png").c_str()), -1);
}

// A grid reaching past the picture: the last column's cells keep their size,
// show the part that exists and leave the rest out, whether or not the
// picture has an alpha channel.
TEST_F(SdlKitTest, CellsPartlyPastThePictureShowOnlyWhatExists) {
  for (bool with_alpha : {true, false}) {
    SCOPED_TRACE(with_alpha ? "with alpha" : "without alpha");
    std::string path = Path(with_alpha ? "argb.png" : "rgb.png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 5, 32, with_alpha ? SDL_PIXELFORMAT_ARGB8888
                                                                             : SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_Surface* saved = with_alpha ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_EQ(IMG_SavePNG(saved, path.c_str()), 0);
    if (saved != s) SDL_FreeSurface(saved);
    SDL_FreeSurface(s);

    int handles[3];
    ASSERT_EQ(LoadImageFrames(path.c_str(), 3, 3, 1, 4, 5, handles), 0);
    ASSERT_GT(handles[2], 0);  // x 8..11 of a 10 px picture: two columns exist
    int w = 0, h = 0;
    EXPECT_EQ(GetImageSize(handles[2], &w, &h), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 5);
    ClearScreen();
    DrawBox(0, 0, 40, 40, MakeColor(255, 0, 0), 1);
    DrawImage(20, 20, handles[2], 1);
    for (int x = 20; x < 24; x++) {
      SCOPED_TRACE(x);
      Rgb want = x < 22 ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
      EXPECT_TRUE(Near(Pixel(x, 20), want, 0));
      EXPECT_TRUE(Near(Pixel(x, 24), want, 0));
    }
  }
}

TEST_F(SdlKitTest, HandlesAreNeverZeroAndNothingDrawsNothing) {
  std::string white = MakeSolidPng(Path("white.png"), 4, 4, 0xFFFFFFFF);
  int first = LoadImage(white.c_str());
  int second = LoadImage(white.c_str());
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);

  EXPECT_EQ(LoadImage(Path("missing.png").c_str()), -1);
  int frames[3] = {7, 7, 7};
  EXPECT_EQ(LoadImageFrames(Path("missing.png").c_str(), 3, 3, 1, 4, 4, frames), -1);
  EXPECT_EQ(frames[0], -1);
  EXPECT_EQ(frames[2], -1);

  for (int nothing : {0, -1, 9999}) {
    SCOPED_TRACE(nothing);
    EXPECT_NE(DrawImage(0, 0, nothing, 1), 0);
    DrawImageRotated(10.0f, 10.0f, 1.0, 0.0, nothing, 1);
    DrawImageQuad(0, 0, 8, 0, 8, 8, 0, 8, nothing, 1);
    DrawImageRect(0, 0, 0, 0, 4, 4, nothing, 1);
    EXPECT_NE(GetImageSize(nothing, nullptr, nullptr), 0);
    EXPECT_NE(DeleteImage(nothing), 0);
  }
  EXPECT_TRUE(Near(Pixel(2, 2), {0, 0, 0}, 0));

  // A deleted handle draws nothing; its number may be issued again, never 0.
  EXPECT_EQ(DeleteImage(first), 0);
  EXPECT_NE(DrawImage(0, 0, first, 1), 0);
  EXPECT_TRUE(Near(Pixel(2, 2), {0, 0, 0}, 0));
  EXPECT_GT(LoadImage(white.c_str()), 0);
}

TEST_F(SdlKitTest, DatPathsAreReadFromTheDataRoot) {
  mkdir(Path("dat").c_str(), 0755);
  mkdir(Path("dat/img").c_str(), 0755);
  MakeSolidPng(Path("dat/img/pic.png"), 7, 3, 0xFF102030);
  int image = LoadImage("dat/img/pic.png");
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  GetImageSize(image, &w, &h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
}

TEST_F(SdlKitTest, ScreenshotIsTheFramePresented) {
  DrawBox(0, 0, 640, 480, MakeColor(10, 20, 30), 1);
  DrawBox(600, 400, 640, 480, MakeColor(250, 0, 0), 1);
  FlipScreen();
  std::string path = Path("shot.png");
  ASSERT_EQ(KitSaveScreenshot(path.c_str()), 0);
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 480);
  auto at = [shot](int x, int y) { return RgbOf(((uint32_t*)((uint8_t*)shot->pixels + y * shot->pitch))[x]); };
  EXPECT_TRUE(Near(at(5, 5), {10, 20, 30}, 0));
  EXPECT_TRUE(Near(at(639, 479), {250, 0, 0}, 0));
  SDL_FreeSurface(shot);
}
