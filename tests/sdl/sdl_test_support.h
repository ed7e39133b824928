// The SDL kit started headless (software renderer, no window) for pixel
// checks, or in a real window, and small pictures made on the spot.
#pragma once

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t

#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"

struct Rgb {
  int r, g, b;
};

inline Rgb RgbOf(uint32_t argb) { return {(int)(argb >> 16 & 0xFF), (int)(argb >> 8 & 0xFF), (int)(argb & 0xFF)}; }

inline ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 3) {
  if (abs(got.r - want.r) <= tolerance && abs(got.g - want.g) <= tolerance && abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

// A fresh directory for the test's files.
inline std::string TestDir() {
  std::string dir = ::testing::TempDir() + "sdlkit_XXXXXX";
  if (!mkdtemp(dir.data())) return ::testing::TempDir();
  return dir;
}

// Writes a w x h PNG whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
inline std::string MakePng(const std::string& path, int w, int h,
                           const std::function<uint32_t(int, int)>& pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] = pixel(x, y);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

// A picture of one colour.
inline std::string MakeSolidPng(const std::string& path, int w, int h, uint32_t argb) {
  return MakePng(path, w, h, [argb](int, int) { return argb; });
}

// How a JPEG keeps its colour: the luma's sampling factors against the
// chroma's (4:2:0 is 2 x 2, what the stage pictures use), or grey alone.
struct JpegSampling {
  int h, v;
  bool grey;
};
const JpegSampling kJpeg420 = {2, 2, false}, kJpeg422 = {2, 1, false}, kJpeg444 = {1, 1, false},
                   kJpegGrey = {1, 1, true};

// Writes a w x h JPEG of pixel(x, y) (0xRRGGBB) at full quality, one scan
// unless progressive.
inline void WriteJpeg(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& pixel,
                      bool progressive, JpegSampling sampling = kJpeg420) {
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
  if (sampling.grey) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  info.comp_info[0].h_samp_factor = sampling.h;
  info.comp_info[0].v_samp_factor = sampling.v;
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> line((size_t)w * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++)
      for (int c = 0; c < 3; c++) line[(size_t)x * 3 + c] = (unsigned char)(pixel(x, y) >> (16 - 8 * c));
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  fclose(f);
}

// With GRELVANE_KIT_WINDOW=1 in the environment the kit opens a real window
// instead (the renderer players get: OpenGL where there is one), so the same
// pixel tests can run under a virtual X display.
inline bool InAWindow() {
  const char* window = getenv("GRELVANE_KIT_WINDOW");
  return window && !strcmp(window, "1");
}

class SdlKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestDir();
    KitHostConfig config;
    config.headless = InAWindow() ? 0 : 1;
    config.nodraw = nodraw_;
    config.data_root = dir_.c_str();
    KitConfigure(config);
    ChangeWindowMode(1);
    // A virtual X server busy closing the last test's window now and then
    // refuses the next connection at once (EAGAIN); a moment later it takes it.
    int started = KitInit();
    for (int tries = 0; started != 0 && InAWindow() && tries < 5; tries++) {
      SDL_Delay(200);
      started = KitInit();
    }
    ASSERT_EQ(started, 0);
    ASSERT_EQ(SetDrawTargetBack(-2), 0);
  }
  void TearDown() override { KitEnd(); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static Rgb Pixel(int x, int y) {
    uint32_t argb = 0;
    EXPECT_EQ(ReadBackBuffer(x, y, 1, 1, &argb), 0);
    return RgbOf(argb);
  }

  std::string dir_;
  int nodraw_ = 0;
};
