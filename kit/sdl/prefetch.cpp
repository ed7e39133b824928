// Pictures decoded ahead. Told which picture files a load will take next (a
// stage's enemies and bosses), the kit's worker decodes them while the game
// shows something else, in the order they were asked for, and the load only
// makes their textures. (A stage's background is streamed instead: see
// stream.cpp.)
//
// A slot is the game's thread's own; the surface it gets is the worker's
// until the task is seen done.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstring>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

enum { FETCH_SLOTS = 40 };  // a stage's pictures (25 files at most), with room to spare

struct Fetched {
  int ticket;  // the worker's task; 0 for a free slot
  char file[1024];
  SDL_Surface* picture;
};

static Fetched slots[FETCH_SLOTS];

// SDL_image keeps its set-up state unguarded: one decoding through it at a
// time, whichever thread it is on. Made on the game's thread before any task
// can use it.
static SDL_mutex* image_library;

static void MakeImageLock() {
  if (!image_library) image_library = SDL_CreateMutex();
}

static SDL_Surface* DecodePicture(const char* file) {
  SDL_LockMutex(image_library);
  SDL_Surface* loaded = IMG_Load(file);
  SDL_UnlockMutex(image_library);
  return loaded;
}

static int DecodeFetched(void* arg, int) {
  Fetched* f = (Fetched*)arg;
  f->picture = DecodePicture(f->file);
  return 0;
}

int PrefetchImage(const char* path) {
  if (!screen.renderer || !path) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  if (access(file, R_OK) != 0 || strlen(file) >= sizeof slots[0].file) return -1;
  Fetched* free_slot = nullptr;
  for (Fetched& f : slots) {
    if (f.ticket && strcmp(f.file, file) == 0) return 0;
    if (!f.ticket && !free_slot) free_slot = &f;
  }
  if (!free_slot) return -1;
  MakeImageLock();
  strcpy(free_slot->file, file);
  free_slot->picture = nullptr;
  free_slot->ticket = QueueWork(DecodeFetched, free_slot);
  if (free_slot->ticket < 0) free_slot->ticket = 0;
  return free_slot->ticket ? 0 : -1;
}

static void Release(Fetched* f) {
  DropWork(f->ticket);
  SDL_FreeSurface(f->picture);
  f->picture = nullptr;
  f->ticket = 0;
}

// When the picture `file` (resolved) was fetched ahead: its decoding over
// (finished now if need be), the surface as the file decoded it, or null
// when it did not decode; `*fetched` false when it was not asked for.
static SDL_Surface* TakeFetchedPicture(const char* file, bool* fetched) {
  *fetched = false;
  for (Fetched& f : slots) {
    if (!f.ticket || strcmp(f.file, file) != 0) continue;
    FinishWork(f.ticket);
    SDL_Surface* picture = f.picture;
    f.picture = nullptr;
    Release(&f);
    *fetched = true;
    return picture;
  }
  return nullptr;
}

SDL_Surface* LoadPictureFile(const char* file) {
  MakeImageLock();
  bool fetched;
  SDL_Surface* picture = TakeFetchedPicture(file, &fetched);
  return fetched ? picture : DecodePicture(file);
}

void ForgetFetchedPictures() {
  for (Fetched& f : slots)
    if (f.ticket) Release(&f);
  SDL_DestroyMutex(image_library);
  image_library = nullptr;
}
