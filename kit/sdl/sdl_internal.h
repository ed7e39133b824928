// What the parts of the SDL backend share: the window, the renderer, the
// 640 x 480 back buffer and the drawing state. Internal to kit/sdl (and its
// tests); the game never sees it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "kit/kit.h"  // SCREEN_W, SCREEN_H

struct SdlScreen {
  SDL_Window* window;        // null in a headless run
  SDL_Surface* offscreen;    // headless: what the software renderer draws into
  SDL_Renderer* renderer;
  SDL_Texture* back_buffer;  // 640 x 480 render target, presented scaled
  int headless;
  int nodraw;
};
extern SdlScreen screen;

// Drawing state, in force for everything drawn after it was set.
struct DrawState {
  int blend_mode;   // KitBlend
  int blend_param;  // 0..255
  int bright_r, bright_g, bright_b;  // 0..255
  int smooth;       // 1 bilinear, 0 nearest
};
extern DrawState draw_state;

// True when drawing calls should reach the renderer.
bool CanDraw();

// How a picture is laid on the back buffer under the current blend mode.
struct Paint {
  SDL_BlendMode blend;
  uint8_t alpha;        // the blend parameter, or 255 without blending
  bool needs_opaque;    // draw the copy of the picture without its alpha
};
Paint PaintFor(int transparent);
// Prepares `texture` for one draw: blend, brightness, alpha and filtering.
void ApplyPaint(SDL_Texture* texture, const Paint& paint);
// Bilinear or nearest filtering, flushing the pending batch first: a change
// of scale mode would otherwise apply to draws already queued.
void ApplyScaleMode(SDL_Texture* texture);
// With the screen's renderer: what turned copies need (the software
// renderer's are turned by the kit, from the pictures' own pixels).
void OpenDrawing();
void CloseDrawing();
// How a picture's texture is made: readable by the kit where it turns copies.
SDL_TextureAccess PictureAccess();

// ---- images (images.cpp) ----
// The texture of an image handle (the opaque copy when asked), or null.
SDL_Texture* ImageTexture(int handle, bool opaque, int* width, int* height);
void DeleteAllImages();

// ---- text (text.cpp) ----
// The font file for a font name (UTF-8): the named font when installed,
// otherwise the nearest Japanese face. Empty when there is none at all.
std::string FindFontFile(const std::string& utf8_name);
int InitText();
void QuitText();
void DrawDebugLog();

// ---- input (input.cpp) ----
void InitInput();
void QuitInput();
void HandleInputEvent(const SDL_Event& event);
// Keeps the keys of the frame for --record (once per frame).
void RecordFrameInput();

// ---- screen (window.cpp) ----
// Where the back buffer lands in an output of w x h: scaled with its aspect
// kept, centred, black bars on the rest.
SDL_Rect LetterboxRect(int output_w, int output_h);
// Where and how the back buffer is shown in an output of w x h pixels under
// the player's filter (KitHostConfig::smooth).
struct BackBufferPlace {
  SDL_Rect rect;
  bool nearest;  // nearest pixels, else linear
};
BackBufferPlace PlaceBackBuffer(int output_w, int output_h, int smooth);
// The window's multiple of 640 x 480 for the scale asked, on a screen whose
// usable area is usable_w x usable_h.
int WindowScale(int wanted, int usable_w, int usable_h);
// Reads back-buffer pixels as 0xAARRGGBB. 0 on success.
int ReadBackBuffer(int x, int y, int w, int h, uint32_t* argb);

// The sound part starts and stops the audio device with the kit.
void KitSoundInit(int headless);
void KitSoundQuit();
// Once a frame: music pieces decoded since join their sounds and start.
void KitSoundFrame();

// ---- JPEG sheets (jpeg_sheet.cpp) ----
bool IsJpegFile(const char* path);
// The format a JPEG sheet's cells take: what the renderer copies fastest.
Uint32 JpegCellFormat();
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
  bool single_scan_only;  // refuse a progressive file (it holds the whole picture while decoding)
  JpegCellSink sink;
  void* context;
};
// 0 done, 1 not this way (the picture is smaller than the grid, or a
// refused progressive file; nothing was handed over), -1 the file did not
// decode.
int DecodeJpegSheet(const char* path, const JpegSheetJob& job);

// ---- pictures decoded ahead (prefetch.cpp) ----
// When the sheet `file` (resolved) was fetched ahead with this grid and
// format: waits until its decoding is over, hands each cell to `sink` whole
// (`first` 0, `lines` the height) and frees it at once, and returns true. False when the
// load must decode the file itself: it was not fetched, or not whole.
bool TakeFetchedSheet(const char* file, int columns, int rows, int width, int height, Uint32 format,
                      JpegCellSink sink, void* context);
// When the picture `file` (resolved) was fetched ahead: waits until its
// decoding is over and hands over the surface as the file decoded, and
// returns true. False when it was not fetched, or did not decode.
bool TakeFetchedPicture(const char* file, SDL_Surface** picture);
// A picture file as it decodes: the one fetched ahead, or decoded now.
SDL_Surface* LoadPictureFile(const char* file);
// Once per kit, from the first picture shown: the fetching thread started.
// Starting a thread waits for it to run, which is best paid before the title
// is up (a hint made before starts it too).
void KitStartFetching();
// Once a frame: the sheets asked for while the heap was being warmed take
// their memory once it is, and are queued.
void KitFetchFrame();
// At the end: the fetching thread stopped and everything it holds freed.
void StopFetching();

// ---- memory (memory.cpp) ----
// Once, before the first picture: a heap ready for a stage's pictures.
void KitPrepareHeap();
// From the first picture shown: faults in, on a thread, the pages the first
// stage's pictures will take; stopped (and waited for) before the kit ends.
void KitStartWarmingHeap();
void KitStopWarmingHeap();
// True while that thread is at work: memory taken from the heap now would
// fault in pages the thread is about to, and wait on it.
bool KitHeapIsWarming();
