// Sheets stored as JPEG (a stage's background: 48 screens of 640 x 480 in
// one 10240 x 1440 picture) are decoded straight into the format of their
// textures, with no conversion pass: a sheet that cannot be streamed (see
// stream.cpp) one band of whole cells at a time, so a load never holds the
// whole picture decoded; a streamed one a part at a time, a few screens of
// it, lines above them skipped.
#include "kit/sdl/jpeg_sheet.h"

#include <algorithm>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

typedef JpegPart::Error SheetError;

// libjpeg's own handler ends the program; a bad file ends only the load.
static void JumpOut(j_common_ptr info) { longjmp(((SheetError*)info->err)->jump, 1); }
static void Quiet(j_common_ptr, int) {}

// The software renderer draws RGB888 pictures onto its RGB888 screen without
// a conversion. OpenGL keeps its textures in RGBA byte order, where Mesa's
// software driver takes a 640 x 480 screen in 0.08 ms instead of 0.4 ms.
Uint32 JpegCellFormat() {
  SDL_RendererInfo info;
  if (!screen.renderer || SDL_GetRendererInfo(screen.renderer, &info) != 0) return SDL_PIXELFORMAT_RGB888;
  return info.flags & SDL_RENDERER_SOFTWARE ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR888;
}

// The cells' texture format as it lies in memory.
static J_COLOR_SPACE OutputSpaceOf(Uint32 format) {
  return format == SDL_PIXELFORMAT_BGR888 ? JCS_EXT_RGBX : JCS_EXT_BGRX;
}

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
  info.out_color_space = OutputSpaceOf(job.format);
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

// ---- a part of a picture ----------------------------------------------------------

static void SetUpErrors(JpegPart* part) {
  part->info.err = jpeg_std_error(&part->error.base);
  part->error.base.error_exit = JumpOut;
  part->error.base.emit_message = Quiet;
}

// A block of chroma: the width and height of an MCU, 16 x 16 for 4:2:0.
static int BlockWidth(const jpeg_decompress_struct& info) { return info.max_h_samp_factor * DCTSIZE; }
static int BlockHeight(const jpeg_decompress_struct& info) { return info.max_v_samp_factor * DCTSIZE; }

// Kept free of C++ objects, like DecodeBands.
static bool ReadShape(jpeg_decompress_struct* info, SheetError* error, const unsigned char* data, size_t size,
                      JpegShape* shape) {
  info->err = jpeg_std_error(&error->base);
  error->base.error_exit = JumpOut;
  error->base.emit_message = Quiet;
  if (setjmp(error->jump)) {
    jpeg_destroy_decompress(info);
    return false;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, (unsigned long)size);
  jpeg_read_header(info, TRUE);
  shape->width = (int)info->image_width;
  shape->height = (int)info->image_height;
  shape->in_parts = !jpeg_has_multiple_scans(info);
  jpeg_destroy_decompress(info);
  return true;
}

bool ReadJpegShape(const unsigned char* data, size_t size, JpegShape* shape) {
  jpeg_decompress_struct info;
  SheetError error;
  return ReadShape(&info, &error, data, size, shape);
}

bool OpenJpegPart(JpegPart* part, const unsigned char* data, size_t size, int x, int y, int width, int height,
                  Uint32 format) {
  part->open = false;
  SetUpErrors(part);
  if (setjmp(part->error.jump)) {
    jpeg_destroy_decompress(&part->info);
    return false;
  }
  jpeg_create_decompress(&part->info);
  jpeg_mem_src(&part->info, data, (unsigned long)size);
  jpeg_read_header(&part->info, TRUE);
  jpeg_decompress_struct& info = part->info;
  bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= (int)info.image_width &&
                y + height <= (int)info.image_height;
  if (!inside || jpeg_has_multiple_scans(&info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = OutputSpaceOf(format);
  jpeg_start_decompress(&info);
  int block_w = BlockWidth(info), block_h = BlockHeight(info);
  int from = std::max(0, x - block_w), to = std::min((int)info.output_width, x + width + block_w);
  JDIMENSION crop_x = (JDIMENSION)from, crop_w = (JDIMENSION)(to - from);
  jpeg_crop_scanline(&info, &crop_x, &crop_w);  // moves the start left to a block's edge
  if (info.output_width > JPEG_PART_MAX_WIDTH) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  part->x = x;
  part->y = y;
  part->width = width;
  part->height = height;
  part->line_offset = x - (int)crop_x;
  // Skipped a whole number of block rows, to the one holding the
  // rectangle's top (the skip keeps what upsampling reads of the row above).
  part->skip_to = y / block_h * block_h;
  part->open = true;
  return true;
}

void CloseJpegPart(JpegPart* part) {
  if (!part->open) return;
  part->open = false;
  jpeg_abort_decompress(&part->info);
  jpeg_destroy_decompress(&part->info);
}

// The lines of a step; an error jumps out of it to StepJpegPart.
static int StepLines(JpegPart* part, int lines, JpegLineSink sink, void* context) {
  jpeg_decompress_struct& info = part->info;
  int block_h = BlockHeight(info);
  lines = std::max(lines, block_h);
  int end = part->y + part->height;
  while (lines > 0 && (int)info.output_scanline < end) {
    int at = (int)info.output_scanline;
    if (at < part->skip_to) {
      // Whole block rows at a time: the skip works a block row at a time anyway.
      int skip = std::min(part->skip_to - at, std::max(block_h, lines / block_h * block_h));
      jpeg_skip_scanlines(&info, (JDIMENSION)skip);
      lines -= skip;
      continue;
    }
    JSAMPROW row = part->line;
    jpeg_read_scanlines(&info, &row, 1);
    lines--;
    if (at >= part->y) sink(context, at - part->y, part->line + (size_t)part->line_offset * 4);
  }
  return (int)info.output_scanline < end ? 1 : 0;
}

int StepJpegPart(JpegPart* part, int lines, JpegLineSink sink, void* context) {
  if (!part->open) return -1;
  if (setjmp(part->error.jump)) {
    part->open = false;
    jpeg_destroy_decompress(&part->info);
    return -1;
  }
  if (StepLines(part, lines, sink, context) > 0) return 1;
  CloseJpegPart(part);
  return 0;
}
