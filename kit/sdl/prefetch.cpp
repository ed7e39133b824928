// Sheets decoded ahead. Decoding a stage's background (two JPEG sheets of
// 48 screens) is most of a stage load; told which sheets come next, a thread
// of the kit's own decodes them while the game shows something else, and the
// load only makes their textures.
//
// The decoded cells are the memory the textures will take, so where they
// live matters: each cell's buffer is allocated here, on the game's thread,
// from the same heap as the textures; the load frees each buffer as soon as
// its texture is made, and the next texture takes its place. Allocated on
// the fetching thread they would sit in a heap of that thread's own, and
// the textures beside them would double a stage's memory.
//
// Only the buffers and a slot's state are shared with the thread, under one
// lock: a slot is the thread's from QUEUED to DECODING, and the game's again
// once READY or FAILED.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

enum {
  FETCH_SLOTS = 4,     // a stage's two background halves, twice over
  FETCH_CELLS = 64,    // a background half has 48
  BAND_LINES = 16,     // the thread decodes 16 lines at a time: 640 KB for a half
  CELL_SLACK = 4096,   // room for the texture's own alignment in the buffer's place
};

enum FetchState : uint8_t { FETCH_FREE, FETCH_QUEUED, FETCH_DECODING, FETCH_READY, FETCH_FAILED };

struct FetchedSheet {
  FetchState state;
  char file[1024];
  int columns, rows, width, height;
  Uint32 format;
  unsigned char* cells[FETCH_CELLS];
};

static FetchedSheet sheets[FETCH_SLOTS];
static SDL_mutex* lock;
static SDL_cond* changed;
static SDL_Thread* fetcher;
static pid_t fetcher_process;  // a child made by fork has no such thread
static bool quitting;

static bool SameSheet(const FetchedSheet& s, const char* file, int columns, int rows, int width, int height,
                      Uint32 format) {
  return s.state != FETCH_FREE && strcmp(s.file, file) == 0 && s.columns == columns && s.rows == rows &&
         s.width == width && s.height == height && s.format == format;
}

static void FreeCells(FetchedSheet* sheet) {
  for (unsigned char*& cell : sheet->cells) {
    free(cell);
    cell = nullptr;
  }
  sheet->state = FETCH_FREE;
}

static void CopyLines(void* context, int cell, int first, int lines, const unsigned char* pixels, int pitch) {
  FetchedSheet* sheet = (FetchedSheet*)context;
  size_t row_bytes = (size_t)sheet->width * 4;
  unsigned char* to = sheet->cells[cell] + (size_t)first * row_bytes;
  for (int y = 0; y < lines; y++) memcpy(to + y * row_bytes, pixels + (size_t)y * pitch, row_bytes);
}

// The next queued sheet, or null once the kit ends. Called and returns with
// the lock held.
static FetchedSheet* NextQueued() {
  for (;;) {
    if (quitting) return nullptr;
    for (FetchedSheet& sheet : sheets)
      if (sheet.state == FETCH_QUEUED) return &sheet;
    SDL_CondWait(changed, lock);
  }
}

static int FetchSheets(void*) {
  SDL_LockMutex(lock);
  while (FetchedSheet* sheet = NextQueued()) {
    sheet->state = FETCH_DECODING;
    SDL_UnlockMutex(lock);
    JpegSheetJob job = {sheet->columns, sheet->rows, sheet->width, sheet->height, sheet->format,
                        BAND_LINES,     true,        CopyLines,    sheet};
    bool whole = DecodeJpegSheet(sheet->file, job) == 0;
    SDL_LockMutex(lock);
    sheet->state = whole ? FETCH_READY : FETCH_FAILED;
    SDL_CondBroadcast(changed);
  }
  SDL_UnlockMutex(lock);
  return 0;
}

static bool StartFetcher() {
  if (fetcher) return true;
  if (!lock) lock = SDL_CreateMutex();
  if (!changed) changed = SDL_CreateCond();
  if (!lock || !changed) return false;
  quitting = false;
  fetcher = SDL_CreateThread(FetchSheets, "sheet fetcher", nullptr);
  fetcher_process = getpid();
  return fetcher != nullptr;
}

static bool AllocateCells(FetchedSheet* sheet) {
  size_t bytes = (size_t)sheet->width * sheet->height * 4 + CELL_SLACK;
  for (int i = 0; i < sheet->columns * sheet->rows; i++) {
    sheet->cells[i] = (unsigned char*)malloc(bytes);
    if (!sheet->cells[i]) return false;
  }
  return true;
}

static FetchedSheet* FreeSlot() {
  for (FetchedSheet& sheet : sheets)
    if (sheet.state == FETCH_FREE) return &sheet;
  return nullptr;
}

int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height) {
  if (!screen.renderer || !path || columns < 1 || rows < 1 || width < 1 || height < 1) return -1;
  if (columns * rows > FETCH_CELLS || width > 4096 || height > 4096) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  if (strlen(file) >= sizeof sheets[0].file || !IsJpegFile(file) || !StartFetcher()) return -1;
  Uint32 format = JpegCellFormat();
  SDL_LockMutex(lock);
  for (const FetchedSheet& sheet : sheets)
    if (SameSheet(sheet, file, columns, rows, width, height, format)) {
      SDL_UnlockMutex(lock);
      return 0;
    }
  FetchedSheet* sheet = FreeSlot();
  SDL_UnlockMutex(lock);
  if (!sheet) return -1;
  // A free slot is the game's alone: fill it, then hand it over.
  strcpy(sheet->file, file);
  sheet->columns = columns;
  sheet->rows = rows;
  sheet->width = width;
  sheet->height = height;
  sheet->format = format;
  if (!AllocateCells(sheet)) {
    FreeCells(sheet);
    return -1;
  }
  SDL_LockMutex(lock);
  sheet->state = FETCH_QUEUED;
  SDL_CondBroadcast(changed);
  SDL_UnlockMutex(lock);
  return 0;
}

bool TakeFetchedSheet(const char* file, int columns, int rows, int width, int height, Uint32 format,
                      JpegCellSink sink, void* context) {
  if (!fetcher) return false;
  SDL_LockMutex(lock);
  FetchedSheet* sheet = nullptr;
  for (FetchedSheet& s : sheets)
    if (SameSheet(s, file, columns, rows, width, height, format)) sheet = &s;
  while (sheet && (sheet->state == FETCH_QUEUED || sheet->state == FETCH_DECODING)) SDL_CondWait(changed, lock);
  SDL_UnlockMutex(lock);
  if (!sheet) return false;
  bool whole = sheet->state == FETCH_READY;
  for (int i = 0; whole && i < columns * rows; i++) {
    sink(context, i, 0, height, sheet->cells[i], width * 4);
    free(sheet->cells[i]);
    sheet->cells[i] = nullptr;
  }
  SDL_LockMutex(lock);
  FreeCells(sheet);
  SDL_UnlockMutex(lock);
  return whole;
}

void StopFetching() {
  if (!fetcher) return;
  if (fetcher_process == getpid()) {
    SDL_LockMutex(lock);
    quitting = true;
    SDL_CondBroadcast(changed);
    SDL_UnlockMutex(lock);
    SDL_WaitThread(fetcher, nullptr);
  }
  fetcher = nullptr;
  for (FetchedSheet& sheet : sheets) FreeCells(&sheet);
  SDL_DestroyCond(changed);
  SDL_DestroyMutex(lock);
  changed = nullptr;
  lock = nullptr;
}
