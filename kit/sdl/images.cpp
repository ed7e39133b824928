// Image handles: pictures loaded from files, frames cut from sheets (or
// streamed from them: stream.cpp), and the off-screen images the back buffer
// is copied into.
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/jpeg_sheet.h"
#include "kit/sdl/sdl_internal.h"

enum { MAX_IMAGES = 4096 };

struct SdlImage {
  uint8_t active;
  SDL_Texture* texture;  // null for a streamed cell: stream.cpp holds its texture when decoded
  SDL_Texture* opaque;  // made the first time the picture is drawn opaque with blending
  int width, height;
  int sheet, cell;      // a streamed cell's; sheet -1 for any other picture
};

// Handle n lives in slot n - 1, so no handle is ever 0.
static SdlImage images[MAX_IMAGES];

static SdlImage* ImageOf(int handle) {
  if (handle < 1 || handle > MAX_IMAGES || !images[handle - 1].active) return nullptr;
  return &images[handle - 1];
}

static int AddImage(SDL_Texture* texture, int width, int height) {
  for (int i = 0; i < MAX_IMAGES; i++) {
    if (images[i].active) continue;
    images[i] = {1, texture, nullptr, width, height, -1, 0};
    return i + 1;
  }
  SDL_DestroyTexture(texture);
  return -1;
}

static int AddStreamedCell(int sheet, int cell, int width, int height) {
  for (int i = 0; i < MAX_IMAGES; i++) {
    if (images[i].active) continue;
    images[i] = {1, nullptr, nullptr, width, height, sheet, cell};
    HoldStreamedCell(sheet, cell);
    return i + 1;
  }
  return -1;
}

static void FreeImage(SdlImage* image) {
  if (image->texture) SDL_DestroyTexture(image->texture);
  if (image->opaque) SDL_DestroyTexture(image->opaque);
  if (image->sheet >= 0) ReleaseStreamedCell(image->sheet, image->cell);
  *image = {};
}

// Pictures with any kind of transparency become ARGB, the rest RGB, so a
// colour key turns into alpha and sheets cut without surprises.
static Uint32 KitFormatOf(SDL_Surface* loaded) {
  Uint32 key;
  bool transparent = loaded->format->Amask != 0 || SDL_GetColorKey(loaded, &key) == 0;
  return transparent ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
}

static SDL_Surface* LoadSurface(const char* path) {
  char buf[1024];
  SDL_Surface* loaded = LoadPictureFile(ResolveDataPath(path, buf, sizeof buf));
  if (!loaded) return nullptr;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, KitFormatOf(loaded), 0);
  SDL_FreeSurface(loaded);
  return surface;
}

static int AddSurface(SDL_Surface* surface) {
  if (!screen.renderer) return -1;
  Uint32 format = surface->format->format;
  SDL_Texture* texture = SDL_CreateTexture(screen.renderer, format, PictureAccess(), surface->w, surface->h);
  if (!texture) return -1;
  SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
  if (SDL_ISPIXELFORMAT_ALPHA(format)) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return AddImage(texture, surface->w, surface->h);
}

int LoadImage(const char* path, int) {
  SDL_Surface* surface = LoadSurface(path);
  if (!surface) return -1;
  int handle = AddSurface(surface);
  SDL_FreeSurface(surface);
  return handle;
}

// A sheet as the file decodes, with the format its cells take. A stage's
// background is a sheet of 48 screens, 59 MB once converted: its cells are
// converted one at a time instead, straight from the decoded pixels. Only
// pictures whose pixels need more than a conversion (a palette, a colour
// key) are converted whole first.
static SDL_Surface* LoadSheet(const char* path, Uint32* cell_format) {
  char buf[1024];
  SDL_Surface* loaded = LoadPictureFile(ResolveDataPath(path, buf, sizeof buf));
  if (!loaded) return nullptr;
  *cell_format = KitFormatOf(loaded);
  Uint32 key;
  if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && SDL_GetColorKey(loaded, &key) != 0) return loaded;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, *cell_format, 0);
  SDL_FreeSurface(loaded);
  return converted;
}

// A cell reaching past the picture keeps its size; the part that is not
// there is left transparent, even when the picture itself has no alpha.
// `scratch` holds a cell's pixels on their way to the texture.
static int CutFrame(SDL_Surface* sheet, Uint32 format, int x, int y, int width, int height,
                    std::vector<Uint32>* scratch) {
  if (!screen.renderer) return -1;
  int w = SDL_clamp(sheet->w - x, 0, width), h = SDL_clamp(sheet->h - y, 0, height);
  if (w < width || h < height) {
    format = SDL_PIXELFORMAT_ARGB8888;
    std::fill(scratch->begin(), scratch->end(), 0u);
  }
  const Uint8* from = (const Uint8*)sheet->pixels + (size_t)y * sheet->pitch + (size_t)x * sheet->format->BytesPerPixel;
  if (w > 0 && h > 0 &&
      SDL_ConvertPixels(w, h, sheet->format->format, from, sheet->pitch, format, scratch->data(), width * 4) != 0)
    return -1;
  SDL_Texture* texture = SDL_CreateTexture(screen.renderer, format, PictureAccess(), width, height);
  if (!texture) return -1;
  SDL_UpdateTexture(texture, nullptr, scratch->data(), width * 4);
  if (SDL_ISPIXELFORMAT_ALPHA(format)) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return AddImage(texture, width, height);
}

struct JpegCells {
  int* handles;
  int count;
  int width, height;
  Uint32 format;
};

// Always handed a whole cell: a load decodes in bands of whole cells.
static void AddJpegCell(void* context, int cell, int, int, const unsigned char* pixels, int pitch) {
  JpegCells* cells = (JpegCells*)context;
  if (cell >= cells->count || !screen.renderer) return;
  SDL_Texture* texture =
      SDL_CreateTexture(screen.renderer, cells->format, PictureAccess(), cells->width, cells->height);
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, pixels, pitch);
  cells->handles[cell] = AddImage(texture, cells->width, cells->height);
}

static int LoadJpegCells(const char* file, int columns, int rows, JpegCells* cells) {
  JpegSheetJob job = {columns, rows, cells->width, cells->height, cells->format, cells->height, AddJpegCell, cells};
  return DecodeJpegSheet(file, job);
}

// Handles for the cells of a streamed sheet: nothing is decoded yet. False
// when the sheet is not streamed.
static bool StreamCells(const char* file, int count, int columns, int rows, int width, int height, int* handles) {
  int sheet = OpenStreamedSheet(file, columns, rows, width, height);
  if (sheet < 0) return false;
  for (int i = 0; i < count && i < columns * rows; i++) handles[i] = AddStreamedCell(sheet, i, width, height);
  return true;
}

int LoadImageFrames(const char* path, int count, int columns, int rows, int width, int height,
                    int* handles, int) {
  for (int i = 0; i < count; i++) handles[i] = -1;
  if (columns < 1 || rows < 1 || width < 1 || height < 1) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  if (IsJpegFile(file)) {
    if (count > 0 && StreamCells(file, count, columns, rows, width, height, handles)) return 0;
    JpegCells cells = {handles, count, width, height, JpegCellFormat()};
    int decoded = LoadJpegCells(file, columns, rows, &cells);
    if (decoded == 0) return 0;
    if (decoded < 0) {
      for (int i = 0; i < count; i++) {
        if (handles[i] > 0) DeleteImage(handles[i], 0);
        handles[i] = -1;
      }
      return -1;
    }
  }
  Uint32 format = 0;
  SDL_Surface* sheet = LoadSheet(path, &format);
  if (!sheet) return -1;
  std::vector<Uint32> scratch((size_t)width * height);
  // Numbered row by row; frames the grid has no cell for stay invalid.
  int cells = columns * rows;
  for (int i = 0; i < count && i < cells; i++)
    handles[i] = CutFrame(sheet, format, i % columns * width, i / columns * height, width, height, &scratch);
  SDL_FreeSurface(sheet);
  return 0;
}

int DeleteImage(int handle, int) {
  SdlImage* image = ImageOf(handle);
  if (!image) return -1;
  FreeImage(image);
  return 0;
}

void DeleteAllImages() {
  for (SdlImage& image : images)
    if (image.active) FreeImage(&image);
  ForgetStreams();
}

int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height, const int* frames,
                        int count) {
  // Without drawing (--nodraw) no screen is ever shown: none is decoded ahead.
  if (!screen.renderer || screen.nodraw || !path || (count > 0 && !frames)) return -1;
  char buf[1024];
  const char* file = ResolveDataPath(path, buf, sizeof buf);
  // A sheet streamed already (the stage on screen, asked for a restart's
  // screens during play) is not opened again: play allocates nothing.
  if (!StreamedSheetKnown(file, columns, rows, width, height) && !IsJpegFile(file)) return -1;
  return PrefetchStreamedCells(file, columns, rows, width, height, frames, count);
}

int JoinImageSheets(int left, int right) {
  SdlImage *l = ImageOf(left), *r = ImageOf(right);
  if (!l || !r || l->sheet < 0 || r->sheet < 0) return -1;
  return JoinStreamedSheets(l->sheet, r->sheet);
}

bool ImageIsDecoded(int handle) {
  SdlImage* image = ImageOf(handle);
  if (!image) return false;
  return image->sheet < 0 || StreamedCellShown(image->sheet, image->cell);
}

void KitStartFetching() { StartWorker(); }

void KitFetchFrame() {
  StreamFrame();
  WorkAFrame();
}

// The worker stops first: it ends the task it is in and begins no other, so
// the end waits for one picture at most, not for every one asked ahead.
void StopFetching() {
  StopWorker();
  StopStreaming();
  ForgetFetchedPictures();
}

int GetImageSize(int handle, int* width, int* height) {
  SdlImage* image = ImageOf(handle);
  if (!image) return -1;
  if (width) *width = image->width;
  if (height) *height = image->height;
  return 0;
}

// The picture with every pixel's alpha set to full, read back through a
// render target (textures cannot be read directly).
static SDL_Texture* MakeOpaqueCopy(SDL_Texture* texture, int w, int h) {
  SDL_Renderer* r = screen.renderer;
  SDL_Texture* scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!scratch) return nullptr;
  std::vector<uint32_t> pixels((size_t)w * h);
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, scratch);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderCopy(r, texture, nullptr, nullptr);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  SDL_SetRenderTarget(r, target);
  SDL_DestroyTexture(scratch);
  SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (copy) SDL_UpdateTexture(copy, nullptr, pixels.data(), w * 4);
  return copy;
}

static bool HasAlpha(SDL_Texture* texture) {
  Uint32 format;
  SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  return SDL_ISPIXELFORMAT_ALPHA(format);
}

SDL_Texture* ImageTexture(int handle, bool opaque, int* width, int* height) {
  SdlImage* image = ImageOf(handle);
  if (!image) return nullptr;
  *width = image->width;
  *height = image->height;
  if (image->sheet >= 0) return StreamedCellTexture(image->sheet, image->cell);  // never with alpha
  if (!opaque || !HasAlpha(image->texture)) return image->texture;
  if (!image->opaque) image->opaque = MakeOpaqueCopy(image->texture, image->width, image->height);
  return image->opaque;
}

// Without alpha: the back buffer's own alpha is meaningless, and with the
// software renderer a copy that kept it would show holes at its edges.
int MakeScreenImage(int width, int height, int alpha) {
  if (!screen.renderer || width < 1 || height < 1) return -1;
  Uint32 format = alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  SDL_Texture* texture =
      SDL_CreateTexture(screen.renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return -1;
  SDL_Texture* target = SDL_GetRenderTarget(screen.renderer);
  SDL_SetRenderTarget(screen.renderer, texture);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  SDL_RenderClear(screen.renderer);
  SDL_SetRenderTarget(screen.renderer, target);
  return AddImage(texture, width, height);
}

// Copies the rectangle (x1, y1)-(x2, y2) of the back buffer to the image's
// top-left corner.
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int handle, int) {
  SdlImage* image = ImageOf(handle);
  if (!image || !screen.back_buffer) return -1;
  if (screen.nodraw) return 0;
  SDL_Renderer* r = screen.renderer;
  SDL_Rect src = {x1, y1, x2 - x1, y2 - y1};
  SDL_Rect dst = {0, 0, x2 - x1, y2 - y1};
  SDL_Texture* target = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, image->texture) != 0) return -1;
  SDL_SetTextureBlendMode(screen.back_buffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(screen.back_buffer, 255, 255, 255);
  SDL_SetTextureAlphaMod(screen.back_buffer, 255);
  SDL_SetTextureScaleMode(screen.back_buffer, SDL_ScaleModeNearest);
  int result = SDL_RenderCopy(r, screen.back_buffer, &src, &dst);
  SDL_SetRenderTarget(r, target);
  if (image->opaque) {  // stale now
    SDL_DestroyTexture(image->opaque);
    image->opaque = nullptr;
  }
  return result == 0 ? 0 : -1;
}
