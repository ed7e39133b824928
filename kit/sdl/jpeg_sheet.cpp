// Sheets stored as JPEG (a stage's background: 48 screens of 640 x 480 in
// one 10240 x 1440 picture) are decoded one band at a time, straight into the
// format of their textures, so a load never holds the whole picture decoded:
// 20 MB at a time instead of 44 MB, and no conversion pass. A load takes a
// band of whole cells; decoding ahead, on the side, takes thinner ones.
#include <SDL.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

struct SheetError {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// libjpeg's own handler ends the program; a bad file ends only the load.
static void JumpOut(j_common_ptr info) { longjmp(((SheetError*)info->err)->jump, 1); }
static void Quiet(j_common_ptr, int) {}

bool IsJpegFile(const char* path) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) return false;
  unsigned char head[3] = {};
  size_t got = fread(head, 1, 3, f);
  fclose(f);
  return got == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// Kept free of C++ objects: a decoding error jumps back here past the
// frames in between.
static int DecodeBands(FILE* f, const JpegSheetJob& job, unsigned char** band_out) {
  jpeg_decompress_struct info;
  SheetError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JumpOut;
  error.base.emit_message = Quiet;
  *band_out = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return -1;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  if (job.single_scan_only && jpeg_has_multiple_scans(&info)) {
    jpeg_destroy_decompress(&info);
    return 1;
  }
  // The cells' texture format as it lies in memory.
  info.out_color_space = job.format == SDL_PIXELFORMAT_BGR888 ? JCS_EXT_RGBX : JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  if ((int)info.output_width < job.columns * job.width || (int)info.output_height < job.rows * job.height) {
    jpeg_destroy_decompress(&info);
    return 1;  // not a whole grid: the general way cuts it
  }
  int pitch = (int)info.output_width * 4;
  int band_lines = SDL_clamp(job.band_lines, 1, job.height);
  unsigned char* band = (unsigned char*)malloc((size_t)pitch * band_lines);
  *band_out = band;
  if (!band) {
    jpeg_destroy_decompress(&info);
    return -1;
  }
  for (int row = 0; row < job.rows; row++) {
    for (int first = 0; first < job.height; first += band_lines) {
      int lines = SDL_min(band_lines, job.height - first);
      for (int y = 0; y < lines;) {
        JSAMPROW line = band + (size_t)y * pitch;
        y += (int)jpeg_read_scanlines(&info, &line, 1);
      }
      for (int column = 0; column < job.columns; column++)
        job.sink(job.context, row * job.columns + column, first, lines, band + (size_t)column * job.width * 4, pitch);
    }
  }
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return 0;
}

int DecodeJpegSheet(const char* path, const JpegSheetJob& job) {
  FILE* f = KitOpenFile(path, "rb");
  if (!f) return -1;
  unsigned char* band = nullptr;
  int result = DecodeBands(f, job, &band);
  free(band);
  fclose(f);
  return result;
}
