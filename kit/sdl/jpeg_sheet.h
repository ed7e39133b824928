// JPEG pictures decoded with libjpeg itself rather than through SDL_image:
// a sheet band by band straight into its cells' format, or a part of a
// picture held in memory, a few lines at a time. Internal to kit/sdl.
#pragma once

#include <SDL.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>  // after <cstdio>: it uses FILE and size_t

bool IsJpegFile(const char* path);
// The format a JPEG sheet's cells take: what the renderer copies fastest.
Uint32 JpegCellFormat();

// ---- a whole sheet ----------------------------------------------------------------
// A whole grid of cells, in `format` (SDL_PIXELFORMAT_RGB888 or
// SDL_PIXELFORMAT_BGR888), handed to `sink` as it is decoded: band
// after band of `band_lines` lines (a cell's height at most), each cut into
// its cells, `lines` lines of `pitch` bytes from the cell's line `first`.
typedef void (*JpegCellSink)(void* context, int cell, int first, int lines, const unsigned char* pixels,
                             int pitch);
struct JpegSheetJob {
  int columns, rows, width, height;
  Uint32 format;
  int band_lines;
  JpegCellSink sink;
  void* context;
};
// 0 done, 1 not this way (the picture is smaller than the grid; nothing was
// handed over), -1 the file did not decode.
int DecodeJpegSheet(const char* path, const JpegSheetJob& job);

// ---- a part of a picture ----------------------------------------------------------
// The size of the JPEG in `data`, and whether it can be decoded a part at a
// time: a single scan (a progressive file holds the whole picture while it
// decodes). False when it does not read.
struct JpegShape {
  int width, height;
  bool in_parts;
};
bool ReadJpegShape(const unsigned char* data, size_t size, JpegShape* shape);

// The rectangle (x, y, width, height) of a picture, decoded line by line with
// libjpeg-turbo's cropping and skipping, so that rows above it are only
// entropy-decoded and columns beside it not at all. Each line of the
// rectangle matches the picture decoded whole, pixel for pixel: the decoder
// works a margin of one block of chroma wider on each side than asked, since
// smooth upsampling reads the chroma beside a pixel, and a part decoded
// without it takes its edges for the picture's. The record is the
// caller's, kept in place while in use: no memory is taken from the heap
// for it (libjpeg takes its own).
typedef void (*JpegLineSink)(void* context, int line, const unsigned char* pixels);
enum { JPEG_PART_MAX_WIDTH = 2048 };
struct JpegPart {
  jpeg_decompress_struct info;
  struct Error {
    jpeg_error_mgr base;
    jmp_buf jump;
  } error;
  bool open;
  int x, y, width, height;
  int skip_to;       // lines skipped to here without their pixels
  int line_offset;   // where x lies in the decoded line
  unsigned char line[JPEG_PART_MAX_WIDTH * 4 + 64];
};
// Ready to decode the rectangle from `data` (which must outlive the part) in
// `format` (as for a sheet). False when it cannot: the file does not read,
// is not in parts, or the rectangle is not inside it.
bool OpenJpegPart(JpegPart* part, const unsigned char* data, size_t size, int x, int y, int width, int height,
                  Uint32 format);
// Works through up to `lines` lines of the picture (skipped ones included),
// handing each line of the rectangle to `sink` with its number within the
// rectangle. 1 when there is more to do, 0 when the rectangle is done, -1
// when the file did not decode. The part is closed on 0 and -1.
int StepJpegPart(JpegPart* part, int lines, JpegLineSink sink, void* context);
void CloseJpegPart(JpegPart* part);
