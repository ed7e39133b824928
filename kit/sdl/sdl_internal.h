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
// With the software renderer: the back buffer cleared to opaque black with
// the kit's copies, true; false where the renderer's own clear is the one.
bool ClearWithBlackBands();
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
// the player's filter (KitFilter).
struct BackBufferPlace {
  SDL_Rect rect;
  bool nearest;  // nearest pixels, else linear
  int multiple;  // above 1: first enlarged this many times, nearest, then laid on rect linearly
};
BackBufferPlace PlaceBackBuffer(int output_w, int output_h, int filter);
// The window's multiple of 640 x 480 for the scale asked, on a screen whose
// usable area is usable_w x usable_h.
int WindowScale(int wanted, int usable_w, int usable_h);
// Reads back-buffer pixels as 0xAARRGGBB. 0 on success.
int ReadBackBuffer(int x, int y, int w, int h, uint32_t* argb);

// The picture of the frame finished and laid on the window ahead of the
// present, which then only hands it over (see SleepMilliseconds).
void FinishDrawing();

// ---- clock (clock.cpp) ----
// The clock's zero, as the kit starts: the virtual clock at 0, the real one now.
void StartClock();
// In a window, after a still frame (FlipScreenStill): the wait that keeps
// such frames a sixtieth of a second apart.
void PaceStillFrame();

// The sound part starts and stops the audio device with the kit.
void KitSoundInit(int headless);
void KitSoundQuit();
// Once a frame: music pieces decoded since join their sounds and start.
void KitSoundFrame();

// ---- JPEG sheets: jpeg_sheet.h ----

// ---- the kit's worker (worker.cpp) ----
// What the kit decodes off the frame, as tasks run in the order queued: on a
// thread of the kit's own, or, without one, a share at the end of each frame
// on the game's thread. A task's step does up to `lines` lines of its work
// and returns 1 while there is more, 0 once through.
typedef int (*WorkStep)(void* arg, int lines);
enum { WORK_ALL = 1 << 30 };
// Before KitInit: false for no thread (as where the system has none).
void KitUseWorkerThread(bool on);
// The thread started, when there is to be one. Starting a thread waits for
// it to run, which is best paid before the title is up.
void StartWorker();
// The thread started, and true when there is one: work queued now runs
// beside the game's thread, not in the frames' shares.
bool WorkerHasThread();
// A ticket (1 and up) for the task, or -1 when the queue is full.
int QueueWork(WorkStep step, void* arg);
// The task through on return: run here at once if the thread has not begun
// it, waited for if it has.
void FinishWork(int ticket);
bool WorkDone(int ticket);
// The ticket given back: a task not begun is dropped, a running one waited for.
void DropWork(int ticket);
// Once a frame: without the thread, a share of the earliest task.
void WorkAFrame();
// At the end, once every ticket is given back: the thread stopped.
void StopWorker();

// ---- pictures decoded ahead (prefetch.cpp) ----
// A picture file as it decodes: the one fetched ahead (its decoding finished
// now if need be), or decoded now.
SDL_Surface* LoadPictureFile(const char* file);
// At the end: every picture fetched and never loaded freed.
void ForgetFetchedPictures();

// ---- streamed sheets (stream.cpp) ----
// A sheet is a record of the JPEG sheet file (resolved) cut into a grid; its
// cells are decoded as the view comes near them.
// The record for a load of the sheet, the one asked for ahead if any; -1
// when the sheet is not streamed (not a JPEG of a single scan holding the
// grid): it is decoded whole instead.
int OpenStreamedSheet(const char* file, int columns, int rows, int width, int height);
// The game holds a handle to the cell, or lets it go; the record goes with
// the last cell let go.
void HoldStreamedCell(int sheet, int cell);
void ReleaseStreamedCell(int sheet, int cell);
// The cell is drawn now: its texture, decoded at once if need be; null when
// it does not decode.
SDL_Texture* StreamedCellTexture(int sheet, int cell);
int JoinStreamedSheets(int left, int right);
int PrefetchStreamedCells(const char* file, int columns, int rows, int width, int height, const int* frames,
                          int count);
// Whether the sheet is streamed already with this grid (loaded, or asked for).
bool StreamedSheetKnown(const char* file, int columns, int rows, int width, int height);
// Once a frame, after its drawing: what is decoded made into textures, what
// the view left behind let go, what it nears queued.
void StreamFrame();
// At the end: every job dropped (before the worker stops), then everything
// freed (before the renderer goes).
void StopStreaming();
void ForgetStreams();
// For the tests: whether a cell has its texture, how many do, and how many
// were drawn before they were decoded.
bool StreamedCellShown(int sheet, int cell);
int StreamedCellsShown();
int StreamedCellsDecodedLate();

// ---- pictures, once a frame and at the end (images.cpp) ----
// From the first picture shown: the worker started.
void KitStartFetching();
// Once a frame: the streamed sheets follow the view, and without a thread
// the worker does its share.
void KitFetchFrame();
// At the end, before the images go: the worker stopped and what it held freed.
void StopFetching();
// For the tests: whether the picture of a handle is decoded and held now.
bool ImageIsDecoded(int handle);

// ---- memory (memory.cpp) ----
// Once, before the first picture: a heap that gives large blocks back.
void KitPrepareHeap();
