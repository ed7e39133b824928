// The window and the frame: start and end, the 640 x 480 back buffer shown
// scaled with its aspect kept, events, the clock, and screenshots.
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/sdl/sdl_internal.h"

SdlScreen screen;

static int windowed;              // ChangeWindowMode(1): a window instead of full screen
static char title[256] = "Grelvane";  // UTF-8
static int window_closed;
static unsigned virtual_clock_ms;   // headless: moved by SleepMilliseconds only

int ChangeWindowMode(int window) {
  windowed = window ? 1 : 0;
  if (screen.window) SDL_SetWindowFullscreen(screen.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  return 0;
}

int SetWindowTitle(const char* text) {
  snprintf(title, sizeof title, "%s", Cp932ToUtf8(text ? text : "").c_str());
  if (screen.window) SDL_SetWindowTitle(screen.window, title);
  return 0;
}

// Headless: a software renderer drawing into memory, no window at all.
static int OpenOffscreen() {
  screen.offscreen = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!screen.offscreen) return -1;
  screen.renderer = SDL_CreateSoftwareRenderer(screen.offscreen);
  return screen.renderer ? 0 : -1;
}

static int OpenWindow() {
  Uint32 flags = SDL_WINDOW_RESIZABLE | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  screen.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   SCREEN_W, SCREEN_H, flags);
  if (!screen.window) return -1;
  // No vsync: the game paces its own frames, and waiting for the display as
  // well would halve the rate.
  screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer)
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!screen.renderer) return -1;
  if (!windowed) SDL_ShowCursor(SDL_DISABLE);
  return 0;
}

static int OpenScreen() {
  if ((screen.headless ? OpenOffscreen() : OpenWindow()) != 0) return -1;
  screen.back_buffer = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, SCREEN_W, SCREEN_H);
  if (!screen.back_buffer) return -1;
  SDL_SetTextureBlendMode(screen.back_buffer, SDL_BLENDMODE_NONE);
  return SDL_SetRenderTarget(screen.renderer, screen.back_buffer);
}

static void CloseScreen() {
  if (screen.back_buffer) SDL_DestroyTexture(screen.back_buffer);
  if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
  if (screen.window) SDL_DestroyWindow(screen.window);
  if (screen.offscreen) SDL_FreeSurface(screen.offscreen);
  screen = {};
}

int KitInit() {
  if (screen.renderer) return 0;
  const KitHostConfig& config = KitConfig();
  screen.headless = config.headless ? 1 : 0;
  screen.nodraw = config.headless && config.nodraw ? 1 : 0;
  if (screen.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  Uint32 systems = SDL_INIT_VIDEO | (screen.headless ? 0 : SDL_INIT_GAMECONTROLLER);
  if (SDL_InitSubSystem(systems) != 0) {
    fprintf(stderr, "kit: cannot start SDL: %s\n", SDL_GetError());
    return -1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (OpenScreen() != 0 || InitText() != 0) {
    fprintf(stderr, "kit: cannot open the screen: %s\n", SDL_GetError());
    QuitText();
    CloseScreen();
    SDL_QuitSubSystem(systems);
    return -1;
  }
  draw_state = {BLEND_NONE, 0, 255, 255, 255, 0};
  window_closed = 0;
  virtual_clock_ms = 0;
  InitInput();
  KitSoundInit(screen.headless);
  ClearScreen();
  return 0;
}

int KitEnd() {
  KitFinishRecording();
  KitCloseAllFiles();
  KitForgetRun();
  if (!screen.renderer) return 0;
  KitSoundQuit();
  QuitInput();
  QuitText();
  DeleteAllImages();
  CloseScreen();
  IMG_Quit();
  SDL_Quit();
  return 0;
}

int SetDrawTargetBack(int target) {
  if (target != -2 || !screen.back_buffer) return -1;
  return SDL_SetRenderTarget(screen.renderer, screen.back_buffer) == 0 ? 0 : -1;
}

int PumpMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) window_closed = 1;
    HandleInputEvent(event);
  }
  return window_closed;
}

int ClearScreen() {
  if (!CanDraw()) return screen.renderer ? 0 : -1;
  SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
  return SDL_RenderClear(screen.renderer) == 0 ? 0 : -1;
}

SDL_Rect LetterboxRect(int output_w, int output_h) {
  // Compare output_w / SCREEN_W with output_h / SCREEN_H without rounding.
  SDL_Rect rect;
  if ((long long)output_w * SCREEN_H <= (long long)output_h * SCREEN_W) {
    rect.w = output_w;
    rect.h = (int)((long long)output_w * SCREEN_H / SCREEN_W);
  } else {
    rect.h = output_h;
    rect.w = (int)((long long)output_h * SCREEN_W / SCREEN_H);
  }
  rect.x = (output_w - rect.w) / 2;
  rect.y = (output_h - rect.h) / 2;
  return rect;
}

static void Present() {
  SDL_Renderer* r = screen.renderer;
  SDL_SetRenderTarget(r, nullptr);
  int w, h;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_Rect dst = LetterboxRect(w, h);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(screen.back_buffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(screen.back_buffer, 255, 255, 255);
  SDL_SetTextureAlphaMod(screen.back_buffer, 255);
  bool whole_multiple = dst.w % SCREEN_W == 0;
  SDL_SetTextureScaleMode(screen.back_buffer, whole_multiple ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(r, screen.back_buffer, nullptr, &dst);
  SDL_RenderPresent(r);
  SDL_SetRenderTarget(r, screen.back_buffer);
}

// The debug log goes over the finished picture, so what is presented (and
// any screenshot of it) shows it; a pause snapshot taken earlier does not.
int FlipScreen() {
  RecordFrameInput();
  KitSoundFrame();
  if (CanDraw()) {
    DrawDebugLog();
    if (screen.window) Present();
    else SDL_RenderFlush(screen.renderer);
  }
  KitAdvanceFrame();
  return 0;
}

int ReadBackBuffer(int x, int y, int w, int h, uint32_t* argb) {
  if (!screen.back_buffer) return -1;
  SDL_Rect rect = {x, y, w, h};
  SDL_SetRenderTarget(screen.renderer, screen.back_buffer);
  return SDL_RenderReadPixels(screen.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, argb, w * 4);
}

// The back buffer still holds the presented picture until the next
// ClearScreen.
int KitSaveScreenshot(const char* png_path) {
  if (!screen.back_buffer) return -1;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) return -1;
  SDL_SetRenderTarget(screen.renderer, screen.back_buffer);
  int result = SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
  if (result == 0) result = IMG_SavePNG(shot, png_path);
  SDL_FreeSurface(shot);
  return result == 0 ? 0 : -1;
}

// ---- time ------------------------------------------------------------------------

int GetMilliseconds(int) {
  if (KitConfig().headless) return (int)virtual_clock_ms;
  return (int)SDL_GetTicks();
}

void SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  if (KitConfig().headless) virtual_clock_ms += (unsigned)ms;
  else SDL_Delay((Uint32)ms);
}
