// Sheets decoded between frames (sdl_internal.h says when). A pending sheet
// keeps its JPEG decoder open from the load on, and the slices read bands of
// 16 lines across the whole sheet into the textures of the cells they cross,
// a cell at a time; the cells are ready once the last band of their row is
// in. The
// game's frames are the frames it would have with the sheet decoded at the
// load: the frame loop runs the next one only once nothing is pending, and a
// pending picture the load's own frame uses is finished on the spot. Only
// the wall time between two frames stretches.
//
// A file whose data fails part way leaves its cells as far as they decoded
// (a load would have failed whole): the header, read at the load, is what a
// load checks first, and Debian's libjpeg reads a file cut short to its end,
// greying the rest, rather than fail.
#include <SDL.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

enum { PENDING_SHEETS = 4, PENDING_CELLS = 64, BAND_LINES = 16 };

struct DecodeError {
  jpeg_error_mgr base;
  jmp_buf jump;
};

struct PendingSheet {
  bool active;
  unsigned order;  // decoded the oldest first
  FILE* file;
  jpeg_decompress_struct info;
  DecodeError error;
  int columns, rows, width, height;
  int handles[PENDING_CELLS];  // row by row; -1 for a cell past the load's handles
  int lines_done;              // of the grid's rows * height, the band in hand included
  int band_lines;              // lines in the band in hand
  int columns_filled;          // of the band in hand: the cells it has reached
  unsigned char* band;         // BAND_LINES lines of the whole sheet
  int pitch;
};

static PendingSheet sheets[PENDING_SHEETS];
static unsigned deferred;
static bool deferring;

// libjpeg's own handler ends the program; here a bad file ends the sheet.
static void JumpOut(j_common_ptr info) { longjmp(((DecodeError*)info->err)->jump, 1); }
static void Quiet(j_common_ptr, int) {}

void DeferSheetsBetweenFrames(bool on) { deferring = on; }

// The sheet's decoder and file let go, its cells ready as they are.
static void EndSheet(PendingSheet* sheet, bool cells_ready) {
  if (cells_ready)
    for (int i = 0; i < sheet->columns * sheet->rows; i++)
      if (sheet->handles[i] > 0) EndPendingImage(sheet->handles[i]);
  jpeg_destroy_decompress(&sheet->info);
  if (sheet->file) fclose(sheet->file);
  free(sheet->band);
  sheet->file = nullptr;
  sheet->band = nullptr;
  sheet->active = false;
}

// Kept free of C++ objects: a decoding error jumps back here past the
// frames in between.
static bool OpenSheet(PendingSheet* sheet, Uint32 format) {
  jpeg_decompress_struct* info = &sheet->info;
  info->err = jpeg_std_error(&sheet->error.base);
  sheet->error.base.error_exit = JumpOut;
  sheet->error.base.emit_message = Quiet;
  if (setjmp(sheet->error.jump)) return false;
  jpeg_create_decompress(info);
  jpeg_stdio_src(info, sheet->file);
  jpeg_read_header(info, TRUE);
  // A progressive file decodes whole at its start: nothing to spread.
  if (jpeg_has_multiple_scans(info)) return false;
  info->out_color_space = format == SDL_PIXELFORMAT_BGR888 ? JCS_EXT_RGBX : JCS_EXT_BGRX;
  jpeg_start_decompress(info);
  if ((int)info->output_width < sheet->columns * sheet->width ||
      (int)info->output_height < sheet->rows * sheet->height)
    return false;  // not a whole grid: the load cuts it its own way
  sheet->pitch = (int)info->output_width * 4;
  sheet->band = (unsigned char*)malloc((size_t)sheet->pitch * BAND_LINES);
  return sheet->band != nullptr;
}

bool DeferSheet(const char* file, int columns, int rows, int width, int height, Uint32 format, int* handles,
                int count) {
  if (!deferring || columns * rows > PENDING_CELLS || height < 1) return false;
  PendingSheet* sheet = nullptr;
  for (PendingSheet& s : sheets)
    if (!s.active && !sheet) sheet = &s;
  if (!sheet) return false;
  *sheet = {};
  sheet->columns = columns;
  sheet->rows = rows;
  sheet->width = width;
  sheet->height = height;
  sheet->file = KitOpenFile(file, "rb");
  if (!sheet->file) return false;
  if (!OpenSheet(sheet, format)) {
    EndSheet(sheet, false);
    return false;
  }
  for (int i = 0; i < count; i++) handles[i] = -1;
  for (int i = 0; i < columns * rows; i++) {
    sheet->handles[i] = i < count ? AddPendingImage(width, height, format) : -1;
    if (i < count) handles[i] = sheet->handles[i];
  }
  sheet->columns_filled = columns;  // no band in hand yet
  sheet->active = true;
  sheet->order = deferred++;
  return true;
}

bool PicturesPending() {
  for (const PendingSheet& s : sheets)
    if (s.active) return true;
  return false;
}

// Bands until the sheet is whole or `until` (the performance counter) has
// passed, looked at after each cell a band reaches (a cell's first lines
// make its texture); true once the sheet is over. Free of C++ objects, as
// OpenSheet.
static bool DecodeBands(PendingSheet* sheet, Uint64 until) {
  if (setjmp(sheet->error.jump)) return true;  // what decoded stays
  int total = sheet->rows * sheet->height;
  for (;;) {
    if (sheet->columns_filled == sheet->columns) {  // the band in hand is in every cell: the next
      if (sheet->lines_done >= total) return true;
      int first = sheet->lines_done % sheet->height;
      sheet->band_lines = SDL_min(BAND_LINES, sheet->height - first);
      for (int y = 0; y < sheet->band_lines;) {
        JSAMPROW line = sheet->band + (size_t)y * sheet->pitch;
        y += (int)jpeg_read_scanlines(&sheet->info, &line, 1);
      }
      sheet->lines_done += sheet->band_lines;
      sheet->columns_filled = 0;
    }
    int first = sheet->lines_done - sheet->band_lines, row = first / sheet->height;
    int column = sheet->columns_filled++;
    int handle = sheet->handles[row * sheet->columns + column];
    if (handle > 0)
      FillPendingImage(handle, first % sheet->height, sheet->band_lines,
                       sheet->band + (size_t)column * sheet->width * 4, sheet->pitch);
    if (sheet->columns_filled == sheet->columns && sheet->lines_done >= total) return true;
    if (SDL_GetPerformanceCounter() >= until) return false;
  }
}

static PendingSheet* Oldest() {
  PendingSheet* oldest = nullptr;
  for (PendingSheet& s : sheets)
    if (s.active && (!oldest || s.order < oldest->order)) oldest = &s;
  return oldest;
}

void DecodePendingPictures(double budget_ms) {
  Uint64 until = SDL_GetPerformanceCounter() + (Uint64)(budget_ms * SDL_GetPerformanceFrequency() / 1000);
  for (PendingSheet* sheet = Oldest(); sheet; sheet = Oldest()) {
    if (DecodeBands(sheet, until)) EndSheet(sheet, true);
    if (SDL_GetPerformanceCounter() >= until) return;
  }
}

void FinishPendingPictures() {
  for (PendingSheet* sheet = Oldest(); sheet; sheet = Oldest()) {
    DecodeBands(sheet, ~(Uint64)0);
    EndSheet(sheet, true);
  }
}

void DropPendingPictures() {
  for (PendingSheet& s : sheets)
    if (s.active) EndSheet(&s, false);
}
