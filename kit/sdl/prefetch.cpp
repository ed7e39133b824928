// Pictures decoded ahead. Decoding is most of a stage load: the background's
// two JPEG sheets of 48 screens, then a score of PNG pictures. Told which
// files come next, a thread of the kit's own decodes them while the game
// shows something else, in the order they were asked for, and the load only
// makes their textures.
//
// A sheet's decoded cells are the memory its textures will take, so where
// they live matters: each cell's buffer is allocated here, on the game's
// thread, from the same heap as the textures; the load frees each buffer as
// soon as its texture is made, and the next texture takes its place.
// Allocated on the fetching thread they would sit in a heap of that thread's
// own, and the textures beside them would double a stage's memory. A PNG
// picture is small and decodes as SDL_image gives it, on the thread.
//
// The cells are allocated once the heap's first pages are faulted in (see
// memory.cpp): until then a sheet waits, for the few frames that takes, so
// that the game's thread does not stall on the same pages.
//
// A slot and what it holds are shared with the thread under one lock: a slot
// the game is FILLING, or AWAITING_HEAP, is its own; the thread takes it once
// QUEUED, and it is the game's again once READY or FAILED.
#include <SDL.h>
#include <SDL_image.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

enum {
  FETCH_SLOTS = 40,    // a stage's pictures (25 files at most), with room to spare
  FETCH_CELLS = 64,    // a background half has 48
  BAND_LINES = 16,     // the thread decodes 16 lines at a time: 640 KB for a half
  CELL_SLACK = 4096,   // room for the texture's own alignment in the buffer's place
};

enum FetchState : uint8_t {
  FETCH_FREE,
  FETCH_FILLING,
  FETCH_AWAITING_HEAP,  // a sheet whose cells are allocated once the heap is warm
  FETCH_QUEUED,
  FETCH_DECODING,
  FETCH_READY,
  FETCH_FAILED,
};

struct Fetched {
  FetchState state;
  unsigned order;  // asked for as the order-th; decoded lowest first
  char file[1024];
  bool sheet;      // a JPEG sheet cut into cells, else a picture as its file decodes
  int columns, rows, width, height;
  Uint32 format;
  unsigned char* cells[FETCH_CELLS];
  SDL_Surface* picture;
};

static Fetched slots[FETCH_SLOTS];
static unsigned asked;
static SDL_mutex* lock;
static SDL_cond* changed;
static SDL_Thread* fetcher;
static pid_t fetcher_process;  // a child made by fork has no such thread
static bool quitting;
static bool running;  // the thread is set up
static bool started_with_frames;
static bool sheets_awaiting_heap;  // the game's thread's alone

// SDL_image keeps its set-up state unguarded: one decoding through it at a time.
static SDL_mutex* image_library;

// A process that forks (the tests' servers do) must not copy the thread in
// the middle of a decoding: the allocator's or a library's lock it holds
// would stay held in the child for good. The thread decodes holding this
// gate, and a fork waits at it. A plain mutex: the child unlocks its copy.
static pthread_mutex_t decoding_gate = PTHREAD_MUTEX_INITIALIZER;
static void CloseGate() { pthread_mutex_lock(&decoding_gate); }
static void OpenGate() { pthread_mutex_unlock(&decoding_gate); }

// The thread and its locks belong to the process that started them. A child
// made by fork has no such thread, and its copies of the locks may be held
// for good (the thread may have held one as the child was made): there every
// load decodes as it would without the thread, and nothing is fetched.
static bool Ours() { return fetcher && fetcher_process == getpid(); }

SDL_Surface* LoadPictureFile(const char* file) {
  SDL_Surface* fetched = nullptr;
  if (TakeFetchedPicture(file, &fetched)) return fetched;
  bool guarded = Ours();
  if (guarded) SDL_LockMutex(image_library);
  SDL_Surface* loaded = IMG_Load(file);
  if (guarded) SDL_UnlockMutex(image_library);
  return loaded;
}

static void Release(Fetched* f) {
  for (unsigned char*& cell : f->cells) {
    free(cell);
    cell = nullptr;
  }
  SDL_FreeSurface(f->picture);
  f->picture = nullptr;
  f->state = FETCH_FREE;
}

static void CopyLines(void* context, int cell, int first, int lines, const unsigned char* pixels, int pitch) {
  Fetched* f = (Fetched*)context;
  size_t row_bytes = (size_t)f->width * 4;
  unsigned char* to = f->cells[cell] + (size_t)first * row_bytes;
  for (int y = 0; y < lines; y++) memcpy(to + y * row_bytes, pixels + (size_t)y * pitch, row_bytes);
}

static bool Decode(Fetched* f) {
  if (!f->sheet) {
    SDL_LockMutex(image_library);
    f->picture = IMG_Load(f->file);
    SDL_UnlockMutex(image_library);
    return f->picture != nullptr;
  }
  JpegSheetJob job = {f->columns, f->rows, f->width, f->height, f->format, BAND_LINES, true, CopyLines, f};
  return DecodeJpegSheet(f->file, job) == 0;
}

// The earliest asked for of the queued, or null once the kit ends. Called
// and returns with the lock held.
static Fetched* NextQueued() {
  for (;;) {
    if (quitting) return nullptr;
    Fetched* next = nullptr;
    for (Fetched& f : slots)
      if (f.state == FETCH_QUEUED && (!next || f.order < next->order)) next = &f;
    if (next) return next;
    SDL_CondWait(changed, lock);
  }
}

// The thread holds the gate whenever it is not waiting for work, from its
// start on: what it allocates as it sets itself up is behind the gate too.
static int FetchFiles(void*) {
  CloseGate();
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);  // the game's frames come first
  SDL_LockMutex(lock);
  running = true;
  SDL_CondBroadcast(changed);
  for (;;) {
    OpenGate();
    Fetched* f = NextQueued();
    if (f) f->state = FETCH_DECODING;
    SDL_UnlockMutex(lock);
    if (!f) return 0;
    CloseGate();
    bool whole = Decode(f);
    SDL_LockMutex(lock);
    f->state = whole ? FETCH_READY : FETCH_FAILED;
    SDL_CondBroadcast(changed);
  }
}

static bool StartFetcher() {
  if (fetcher) return Ours();
  if (!lock) lock = SDL_CreateMutex();
  if (!changed) changed = SDL_CreateCond();
  if (!image_library) image_library = SDL_CreateMutex();
  if (!lock || !changed || !image_library) return false;
  static bool gate_kept = pthread_atfork(CloseGate, OpenGate, OpenGate) == 0;
  if (!gate_kept) return false;
  quitting = false;
  running = false;
  fetcher = SDL_CreateThread(FetchFiles, "picture fetcher", nullptr);
  fetcher_process = getpid();
  if (!fetcher) return false;
  SDL_LockMutex(lock);  // until the thread is set up and at the gate
  while (!running) SDL_CondWait(changed, lock);
  SDL_UnlockMutex(lock);
  return true;
}

static Fetched* FreeSlot() {
  for (Fetched& f : slots)
    if (f.state == FETCH_FREE) return &f;
  return nullptr;
}

// A free slot for `file`, the game's alone until Queue hands it over; null
// when the file is already asked for (`*already` set) or there is no room.
static Fetched* Claim(const char* file, bool (*same)(const Fetched&, const void*), const void* what,
                      bool* already) {
  *already = false;
  if (strlen(file) >= sizeof slots[0].file || !StartFetcher()) return nullptr;
  SDL_LockMutex(lock);
  for (const Fetched& f : slots) *already = *already || same(f, what);
  Fetched* f = *already ? nullptr : FreeSlot();
  if (f) f->state = FETCH_FILLING;
  SDL_UnlockMutex(lock);
  if (f) strcpy(f->file, file);
  return f;
}

// Back to free, what it held freed.
static void Done(Fetched* f) {
  SDL_LockMutex(lock);
  Release(f);
  SDL_UnlockMutex(lock);
}

static void Queue(Fetched* f) {
  SDL_LockMutex(lock);
  f->order = asked++;
  f->state = FETCH_QUEUED;
  SDL_CondBroadcast(changed);
  SDL_UnlockMutex(lock);
}

struct SheetKey {
  const char* file;
  int columns, rows, width, height;
  Uint32 format;
};

static bool SameSheet(const Fetched& f, const void* what) {
  const SheetKey* k = (const SheetKey*)what;
  return f.state != FETCH_FREE && f.sheet && strcmp(f.file, k->file) == 0 && f.columns == k->columns &&
         f.rows == k->rows && f.width == k->width && f.height == k->height && f.format == k->format;
}

static bool SamePicture(const Fetched& f, const void* what) {
  return f.state != FETCH_FREE && !f.sheet && strcmp(f.file, (const char*)what) == 0;
}

static bool AllocateCells(Fetched* f) {
  size_t bytes = (size_t)f->width * f->height * 4 + CELL_SLACK;
  for (int i = 0; i < f->columns * f->rows; i++) {
    f->cells[i] = (unsigned char*)malloc(bytes);
    if (!f->cells[i]) return false;
  }
  return true;
}

static bool AllocateAndQueue(Fetched* f) {
  if (!AllocateCells(f)) {
    Done(f);
    return false;
  }
  Queue(f);
  return true;
}

int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height) {
  if (!screen.renderer || !path || columns < 1 || rows < 1 || width < 1 || height < 1) return -1;
  if (columns * rows > FETCH_CELLS || width > 4096 || height > 4096) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  if (!IsJpegFile(file)) return -1;
  SheetKey key = {file, columns, rows, width, height, JpegCellFormat()};
  bool already;
  Fetched* f = Claim(file, SameSheet, &key, &already);
  if (!f) return already ? 0 : -1;
  f->sheet = true;
  f->columns = columns;
  f->rows = rows;
  f->width = width;
  f->height = height;
  f->format = key.format;
  if (KitHeapIsWarming()) {
    SDL_LockMutex(lock);
    f->state = FETCH_AWAITING_HEAP;
    SDL_UnlockMutex(lock);
    sheets_awaiting_heap = true;
    return 0;
  }
  return AllocateAndQueue(f) ? 0 : -1;
}

static bool AwaitsHeap(const Fetched& f) {
  SDL_LockMutex(lock);
  bool awaits = f.state == FETCH_AWAITING_HEAP;
  SDL_UnlockMutex(lock);
  return awaits;
}

void KitFetchFrame() {
  if (!sheets_awaiting_heap || KitHeapIsWarming() || !Ours()) return;
  sheets_awaiting_heap = false;
  for (Fetched& f : slots)
    if (AwaitsHeap(f)) AllocateAndQueue(&f);
}

int PrefetchImage(const char* path) {
  if (!screen.renderer || !path) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  if (access(file, R_OK) != 0) return -1;
  bool already;
  Fetched* f = Claim(file, SamePicture, file, &already);
  if (!f) return already ? 0 : -1;
  f->sheet = false;
  Queue(f);
  return 0;
}

void KitStartFetching() {
  if (started_with_frames) return;
  started_with_frames = true;
  StartFetcher();
}

// The slot fetched for what `same` matches, once its decoding is over; null
// when nothing was asked for.
static Fetched* WaitFor(bool (*same)(const Fetched&, const void*), const void* what) {
  if (!Ours()) return nullptr;
  SDL_LockMutex(lock);
  Fetched* found = nullptr;
  for (Fetched& f : slots)
    if (same(f, what)) found = &f;
  while (found && (found->state == FETCH_QUEUED || found->state == FETCH_DECODING)) SDL_CondWait(changed, lock);
  SDL_UnlockMutex(lock);
  return found;
}

bool TakeFetchedSheet(const char* file, int columns, int rows, int width, int height, Uint32 format,
                      JpegCellSink sink, void* context) {
  SheetKey key = {file, columns, rows, width, height, format};
  Fetched* f = WaitFor(SameSheet, &key);
  if (!f) return false;
  bool whole = f->state == FETCH_READY;
  for (int i = 0; whole && i < columns * rows; i++) {
    sink(context, i, 0, height, f->cells[i], width * 4);
    free(f->cells[i]);
    f->cells[i] = nullptr;
  }
  Done(f);
  return whole;
}

bool TakeFetchedPicture(const char* file, SDL_Surface** picture) {
  Fetched* f = WaitFor(SamePicture, file);
  if (!f) return false;
  bool decoded = f->state == FETCH_READY;
  *picture = f->picture;
  f->picture = nullptr;
  Done(f);
  return decoded;
}

void StopFetching() {
  if (!fetcher) return;
  bool ours = Ours();
  if (ours) {
    SDL_LockMutex(lock);
    quitting = true;
    SDL_CondBroadcast(changed);
    SDL_UnlockMutex(lock);
    SDL_WaitThread(fetcher, nullptr);
  }
  sheets_awaiting_heap = false;
  for (Fetched& f : slots) Release(&f);
  if (!ours) return;  // a child keeps the copies it must not touch, and fetches nothing
  fetcher = nullptr;
  started_with_frames = false;
  SDL_DestroyCond(changed);
  SDL_DestroyMutex(lock);
  SDL_DestroyMutex(image_library);
  changed = nullptr;
  lock = nullptr;
  image_library = nullptr;
}
