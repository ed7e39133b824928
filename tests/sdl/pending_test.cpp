// Sheets decoded between frames (the browser's stage loads): the load makes
// the handles at once, the slices fill them, and whatever uses a pending
// picture first finds it finished. The frames are always those of a load
// that decodes at once.
#include <cstdio>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t

#include "sdl/sdl_test_support.h"

namespace {

class PendingSheets : public SdlKitTest {
 protected:
  void SetUp() override {
    SdlKitTest::SetUp();
    WriteJpeg(Path("sheet.jpg"), 48, 40, false);
    WriteJpeg(Path("progressive.jpg"), 48, 40, true);
  }
  void TearDown() override {
    DeferSheetsBetweenFrames(false);
    SdlKitTest::TearDown();
  }

  // A gradient, so that every line of every cell differs.
  static void WriteJpeg(const std::string& path, int w, int h, bool progressive) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> line((size_t)w * 3);
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        line[(size_t)x * 3] = (unsigned char)(x * 5);
        line[(size_t)x * 3 + 1] = (unsigned char)(y * 6);
        line[(size_t)x * 3 + 2] = (unsigned char)((x + y) * 2);
      }
      JSAMPROW row = line.data();
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(f);
  }

  // Every pixel of each frame of 16 x 20; an invalid frame is empty.
  static std::vector<std::vector<uint32_t>> Frames(const int* handles, int count) {
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < count; i++) {
      std::vector<uint32_t> pixels;
      if (handles[i] > 0) {
        ClearScreen();
        DrawImage(0, 0, handles[i], 1);
        pixels.resize(16 * 20);
        EXPECT_EQ(ReadBackBuffer(0, 0, 16, 20, pixels.data()), 0);
      }
      frames.push_back(pixels);
    }
    return frames;
  }

  // The frames of a 3 x 2 grid of 16 x 20 cells (9 handles) loaded at once.
  std::vector<std::vector<uint32_t>> LoadedAtOnce(const char* file, int columns, int* result) {
    int handles[9];
    *result = LoadImageFrames(Path(file).c_str(), 9, columns, 2, 16, 20, handles);
    std::vector<std::vector<uint32_t>> frames = Frames(handles, 9);
    for (int h : handles) DeleteImage(h);
    return frames;
  }
};

// Cells of 20 lines in bands of 16: a band ends inside a cell, and the next
// takes the rest of the row of cells.
TEST_F(PendingSheets, SlicesFillTheFramesALoadDecodesAtOnce) {
  int result;
  std::vector<std::vector<uint32_t>> want = LoadedAtOnce("sheet.jpg", 3, &result);
  ASSERT_EQ(result, 0);

  DeferSheetsBetweenFrames(true);
  int handles[9];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 9, 3, 2, 16, 20, handles), 0);
  EXPECT_TRUE(PicturesPending());
  for (int i = 0; i < 6; i++) {
    int w = 0, h = 0;
    ASSERT_GT(handles[i], 0);
    EXPECT_EQ(GetImageSize(handles[i], &w, &h), 0);
    EXPECT_EQ(w * 100 + h, 1620) << "known while pending";
  }
  EXPECT_EQ(handles[6], -1);
  int slices = 0;
  while (PicturesPending() && slices < 100) {
    DecodePendingPictures(0);  // a cell of a band a slice
    slices++;
  }
  EXPECT_EQ(slices, 4 * 3) << "two rows of cells, each in bands of 16 and 4 lines, across three cells";
  EXPECT_EQ(Frames(handles, 9), want);
}

// The load's own frame may draw a picture it left pending or delete it:
// either finds it whole first.
TEST_F(PendingSheets, APendingPictureUsedIsFinishedOnTheSpot) {
  int result;
  std::vector<std::vector<uint32_t>> want = LoadedAtOnce("sheet.jpg", 3, &result);
  DeferSheetsBetweenFrames(true);

  int drawn[9];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 9, 3, 2, 16, 20, drawn), 0);
  ASSERT_TRUE(PicturesPending());
  EXPECT_EQ(Frames(drawn, 9), want);
  EXPECT_FALSE(PicturesPending());

  int deleted[9];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 9, 3, 2, 16, 20, deleted), 0);
  EXPECT_EQ(DeleteImage(deleted[4]), 0);
  EXPECT_FALSE(PicturesPending()) << "deleting one finished the sheet: the handle is free again";
  deleted[4] = -1;
  std::vector<std::vector<uint32_t>> rest = want;
  rest[4].clear();
  EXPECT_EQ(Frames(deleted, 9), rest);

  // Left pending at the kit's end: dropped with the images (the sanitizers'
  // run would report the decoder's memory).
  int left[9];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 9, 3, 2, 16, 20, left), 0);
  EXPECT_TRUE(PicturesPending());
}

// What cannot be spread over slices loads now, as it would have; and with
// deferring off (the desktop) nothing is ever pending.
TEST_F(PendingSheets, WhatCannotBeSpreadLoadsAtOnce) {
  FILE* fake = fopen(Path("fake.jpg").c_str(), "wb");
  const unsigned char start[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0x13};
  fwrite(start, 1, sizeof start, fake);
  fclose(fake);
  struct Case {
    const char* file;
    int columns;
    bool deferring;
  } cases[] = {
      {"progressive.jpg", 3, true},  // decoded whole at its start: nothing to spread
      {"sheet.jpg", 4, true},        // a grid wider than the picture: the general way
      {"fake.jpg", 3, true},         // no header
      {"missing.jpg", 3, true},
      {"sheet.jpg", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.columns) + " columns");
    int want_result;
    std::vector<std::vector<uint32_t>> want = LoadedAtOnce(c.file, c.columns, &want_result);
    DeferSheetsBetweenFrames(c.deferring);
    int handles[9];
    EXPECT_EQ(LoadImageFrames(Path(c.file).c_str(), 9, c.columns, 2, 16, 20, handles), want_result);
    EXPECT_FALSE(PicturesPending());
    EXPECT_EQ(Frames(handles, 9), want);
    for (int h : handles) DeleteImage(h);
    DeferSheetsBetweenFrames(false);
  }
}

}  // namespace
