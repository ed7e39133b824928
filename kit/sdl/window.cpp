// The window and the frame: start and end, the 640 x 480 back buffer shown
// scaled with its aspect kept, events, the clock, and screenshots.
#include <SDL_image.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/kit_host.h"
#include "kit/platform.h"
#include "kit/sdl/sdl_internal.h"

SdlScreen screen;

static int windowed;              // ChangeWindowMode(1): a window instead of full screen
static char title[256] = "Grelvane";  // UTF-8
static int window_closed;
static bool composed;               // this frame's picture is laid on the window already

static void ShowFullScreen(bool full);
static void DropEnlarged();

int ChangeWindowMode(int window) {
  windowed = window ? 1 : 0;
  if (screen.window) ShowFullScreen(!windowed);
  return 0;
}

int GetWindowMode() { return windowed; }

int SetScreenFilter(int filter) {
  if (filter < KIT_FILTER_SHARP || filter > KIT_FILTER_SMOOTH) return -1;
  KitConfig().filter = filter;
  return 0;
}

static SDL_Rect UsableBounds() {
  SDL_Rect usable = {0, 0, SCREEN_W, SCREEN_H};
  int display = screen.window ? SDL_GetWindowDisplayIndex(screen.window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) usable = {0, 0, SCREEN_W, SCREEN_H};
  return usable;
}

// A window that changes size stays centred where it was.
int SetWindowScale(int scale) {
  if (scale < 1 || scale > 4) return -1;
  KitConfig().scale = scale;
  if (!screen.window) return 0;
  SDL_Rect usable = UsableBounds();
  int fit = WindowScale(scale, usable.w, usable.h);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(screen.window, &x, &y);
  SDL_GetWindowSize(screen.window, &w, &h);
  SDL_SetWindowSize(screen.window, fit * SCREEN_W, fit * SCREEN_H);
  if (windowed) SDL_SetWindowPosition(screen.window, x + (w - fit * SCREEN_W) / 2, y + (h - fit * SCREEN_H) / 2);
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

// The window's size as a multiple of 640 x 480: the one asked for, or the
// largest that fits the screen's usable area, and never below 1.
int WindowScale(int wanted, int usable_w, int usable_h) {
  int scale = wanted < 1 ? 1 : wanted;
  while (scale > 1 && (scale * SCREEN_W > usable_w || scale * SCREEN_H > usable_h)) scale--;
  return scale;
}

static void ShowFullScreen(bool full) {
  SDL_SetWindowFullscreen(screen.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
}

static int OpenWindow() {
  // High-DPI screens get their real pixels: the picture is laid on those, so
  // a whole multiple stays sharp.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Rect usable = UsableBounds();
  int scale = WindowScale(KitConfig().scale, usable.w, usable.h);

  screen.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * SCREEN_W,
                                   scale * SCREEN_H, flags);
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
  OpenDrawing();
  SDL_SetTextureBlendMode(screen.back_buffer, SDL_BLENDMODE_NONE);
  return SDL_SetRenderTarget(screen.renderer, screen.back_buffer);
}

static void CloseScreen() {
  DropEnlarged();
  if (screen.renderer) CloseDrawing();
  if (screen.back_buffer) SDL_DestroyTexture(screen.back_buffer);
  if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
  if (screen.window) SDL_DestroyWindow(screen.window);
  if (screen.offscreen) SDL_FreeSurface(screen.offscreen);
  screen = {};
  composed = false;
}

int KitInit() {
  if (screen.renderer) return 0;
  KitPrepareHeap();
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
  StartClock();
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
  StopFetching();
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

// Alt+Enter and F11 switch between the window and full screen at any time;
// they are the player's, not the game's, so no game key is ever bound to them.
static bool IsFullScreenToggle(const SDL_KeyboardEvent& key) {
  if (key.repeat) return false;
  SDL_Scancode code = key.keysym.scancode;
  bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  return code == SDL_SCANCODE_F11 || (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
}

// F12: the picture on the screen (the back buffer holds it until the next
// ClearScreen) as grelvane-DATE-TIME.png in the player's screenshot folder,
// never over an older one; where it went, or why not, is said on stderr.
static void SaveScreenshotForThePlayer() {
  const char* dir = KitConfig().screenshot_dir;
  if (!dir || !*dir || !screen.back_buffer) return;
  if (!KitMakeFolders(dir)) {
    fprintf(stderr, "grelvane: cannot make the screenshot folder %s\n", dir);
    return;
  }
  time_t now = time(nullptr);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime(&now));
  char path[1024];
  for (int n = 1; n == 1 || KitPathExists(path); n++) {
    char number[16] = "";
    if (n > 1) snprintf(number, sizeof number, "-%d", n);
    snprintf(path, sizeof path, "%s/grelvane-%s%s.png", dir, stamp, number);
  }
  if (KitSaveScreenshot(path) == 0) fprintf(stderr, "grelvane: screenshot saved to %s\n", path);
  else fprintf(stderr, "grelvane: could not write the screenshot %s\n", path);
}

int PumpMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) window_closed = 1;
    if (event.type == SDL_KEYDOWN && screen.window && IsFullScreenToggle(event.key))
      ChangeWindowMode(!windowed);
    if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode == SDL_SCANCODE_F12)
      SaveScreenshotForThePlayer();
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

// Smooth fills the output at the picture's aspect, filtered linearly. Pixel
// takes the largest whole multiple of the picture that fits, with nearest
// pixels. Sharp fills the output at the aspect too, but from the picture
// scaled up first by the smallest whole multiple at least as large, with
// nearest pixels: the linear step down to the output then blurs only the
// edges between the big pixels, never within them. Either way an output
// smaller than the picture itself shrinks it to fit, linearly, since dropping
// whole rows would lose thin lines of text.
BackBufferPlace PlaceBackBuffer(int output_w, int output_h, int filter) {
  BackBufferPlace place = {LetterboxRect(output_w, output_h), false, 1};
  if (filter == KIT_FILTER_SMOOTH) return place;
  if (filter == KIT_FILTER_SHARP) {
    if (place.rect.w < SCREEN_W) return place;
    place.multiple = (place.rect.w + SCREEN_W - 1) / SCREEN_W;
    if (place.multiple * SCREEN_H < place.rect.h) place.multiple++;
    place.nearest = place.rect.w == place.multiple * SCREEN_W;
    if (place.nearest) place.multiple = 1;
    return place;
  }
  int multiple = output_w / SCREEN_W < output_h / SCREEN_H ? output_w / SCREEN_W : output_h / SCREEN_H;
  if (multiple < 1) return place;
  place.rect = {(output_w - multiple * SCREEN_W) / 2, (output_h - multiple * SCREEN_H) / 2, multiple * SCREEN_W,
                multiple * SCREEN_H};
  place.nearest = true;
  return place;
}

// Sharp's intermediate picture, kept while the window keeps its size.
static SDL_Texture* enlarged;
static int enlarged_multiple;

static SDL_Texture* Enlarged(int multiple) {
  if (enlarged && enlarged_multiple == multiple) return enlarged;
  if (enlarged) SDL_DestroyTexture(enlarged);
  enlarged = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               multiple * SCREEN_W, multiple * SCREEN_H);
  enlarged_multiple = enlarged ? multiple : 0;
  if (enlarged) {
    SDL_SetTextureBlendMode(enlarged, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
  }
  return enlarged;
}

static void DropEnlarged() {
  if (enlarged) SDL_DestroyTexture(enlarged);
  enlarged = nullptr;
  enlarged_multiple = 0;
}

// The picture the window shows: the back buffer laid on the window's pixels.
// It is made ready during the pacing's wait (see SleepMilliseconds) when
// there is one, so that the present itself only hands it over.
static void Compose() {
  SDL_Renderer* r = screen.renderer;
  int w, h;
  SDL_SetRenderTarget(r, nullptr);
  SDL_GetRendererOutputSize(r, &w, &h);
  BackBufferPlace place = PlaceBackBuffer(w, h, KitConfig().filter);
  SDL_Texture* shown = screen.back_buffer;
  SDL_SetTextureBlendMode(screen.back_buffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(screen.back_buffer, 255, 255, 255);
  SDL_SetTextureAlphaMod(screen.back_buffer, 255);
  SDL_SetTextureScaleMode(screen.back_buffer, place.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (place.multiple > 1 && Enlarged(place.multiple)) {
    SDL_SetRenderTarget(r, enlarged);
    SDL_SetTextureScaleMode(screen.back_buffer, SDL_ScaleModeNearest);
    SDL_RenderCopy(r, screen.back_buffer, nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    shown = enlarged;
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, shown, nullptr, &place.rect);
}

static void Present() {
  if (!composed) Compose();
  composed = false;
  SDL_RenderPresent(screen.renderer);
  SDL_SetRenderTarget(screen.renderer, screen.back_buffer);
}

// The debug log goes over the finished picture, so what is presented (and
// any screenshot of it) shows it; a pause snapshot taken earlier does not.
int FlipScreen() {
  RecordFrameInput();
  KitSoundFrame();
  if (CanDraw()) {
    if (!composed) DrawDebugLog();
    if (screen.window) Present();
    else SDL_RenderFlush(screen.renderer);
    KitStartFetching();
  }
  KitFetchFrame();
  KitAdvanceFrame();
  return 0;
}

// A still frame keeps the pace of the game's own, a sixtieth of a second,
// on the real clock alone: the game's schedule is not told of it.
int FlipScreenStill() {
  KitSoundFrame();
  if (CanDraw()) {
    DrawDebugLog();
    if (screen.window) Present();
    else SDL_RenderFlush(screen.renderer);
  }
  if (screen.window) PaceStillFrame();
  KitRestartFrameTiming();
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

// The frame's drawing is queued in the renderer (and in a software OpenGL
// driver, further still) until something needs its pixels. The pacing's wait
// comes after all of a frame's drawing and just before its present, so the
// kit uses it: the debug log goes over the picture, the picture is laid on
// the window, and reading one pixel back makes all of it happen now. The
// present then has only the finished picture to show, and the moment it
// appears no longer moves with how much the frame drew.
void FinishDrawing() {
  if (!screen.window || !CanDraw()) return;
  DrawDebugLog();
  Compose();
  composed = true;
  uint32_t pixel;
  SDL_Rect one = {0, 0, 1, 1};
  SDL_RenderReadPixels(screen.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// ---- the drawing state, read back ------------------------------------------------

void GetDrawBrightness(int* r, int* g, int* b) {
  *r = draw_state.bright_r, *g = draw_state.bright_g, *b = draw_state.bright_b;
}
void GetBlendMode(int* mode, int* param) { *mode = draw_state.blend_mode, *param = draw_state.blend_param; }
