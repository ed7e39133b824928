// The recording kit: no window, no sound device. Every call that would draw or
// play something is written down with the drawing state in force, so a test
// can say exactly what a frame drew and in which order.
#include "kit/record/kit_record.h"

#include <SDL2/SDL_image.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kit/common/kit_common.h"
#include "kit/kit.h"

// One entry per image handle issued: handle n is images[n - 1]. Deleting clears `live` but keeps
// the entry, so handles are not reused until RecReset or a restore shortens the vector.
struct RecImage {
  std::string path;
  int frame;
  int width, height;
  bool live;
};

// One entry per sound handle, handle n at sounds[n - 1]; a volume of -1 means SetSoundVolume was
// never called for it.
struct RecSound {
  std::string path;
  bool live;
  bool playing;
  int volume;
};

static std::vector<RecordedCall> calls;
static std::vector<RecImage> images;
static std::vector<RecSound> sounds;
static std::vector<std::string> debug_log;
// Brightness and blend parameter start at 255, and RecReset puts back these same values.
static int bright[3] = {255, 255, 255};
static int blend_mode, blend_param = 255, smooth;
static int clock_ms;
static unsigned char held_keys[256];
static int held_pad;
static int box_answer;  // 0: the default answer of the box's kind
// The size of font handle f sits at font_sizes[f - 1]; only the first font_count entries are in
// use.
static int font_sizes[KIT_STATE_FONTS];
static int font_count;
// Set only by ChangeWindowMode; RecReset leaves it as it is.
static int window_mode;
// Filled by RecPress and emptied by every ReadPresses.
static std::vector<KitPress> queued_presses;
static int pad_connected;
// The keys and pad bits held when HoldBackHeldInputs ran; each reads as up until it is released
// once.
static unsigned char held_back_keys[256];
static int held_back_pad;

// With nodraw the kit keeps its state but writes nothing down: a long run (an
// autoplayer's search) would otherwise pile up every call of every frame.
static double Record(const char* op, std::vector<double> args, const std::string& text, double result) {
  if (KitConfig().nodraw) return result;
  RecordedCall c;
  c.op = op;
  c.args = std::move(args);
  c.text = text;
  c.result = result;
  // The state is read after the caller has made its own change, so a SetBlendMode call is recorded
  // with the new mode already in force.
  c.bright_r = bright[0];
  c.bright_g = bright[1];
  c.bright_b = bright[2];
  c.blend_mode = blend_mode;
  c.blend_param = blend_param;
  c.smooth = smooth;
  calls.push_back(c);
  return result;
}

// For example 300 gives 255 and -5 gives 0.
static int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

static std::string Format(const char* format, va_list args) {
  // Text longer than 2047 bytes is cut there by vsnprintf.
  char buffer[2048];
  vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

// ---- recording-kit controls ----------------------------------------------------

const std::vector<RecordedCall>& RecordedCalls() { return calls; }
void RecClearCalls() { calls.clear(); }

// Copies of the matching calls, so later recording does not change the result.
std::vector<RecordedCall> RecCallsOf(const std::string& op) {
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

// Handles start at 1: 0, negatives, numbers past the last issued and deleted handles all give
// null. Handle 3 is images[2].
static const RecImage* ImageOf(int handle) {
  if (handle < 1 || handle > (int)images.size() || !images[(size_t)handle - 1].live) return nullptr;
  return &images[(size_t)handle - 1];
}

std::string RecImagePath(int handle) {
  const RecImage* image = ImageOf(handle);
  return image ? image->path : "";
}
int RecImageFrame(int handle) {
  const RecImage* image = ImageOf(handle);
  return image ? image->frame : -1;
}
int RecLiveImageCount() {
  int n = 0;
  for (const RecImage& image : images) n += image.live;
  return n;
}

void RecSetKeys(const unsigned char keys[256]) { memcpy(held_keys, keys, 256); }
// Codes outside 0..255 are ignored.
void RecSetKey(int scan_code, int down) {
  if (scan_code >= 0 && scan_code < 256) held_keys[scan_code] = down ? 1 : 0;
}
void RecSetPad(int mask) { held_pad = mask; }
void RecPress(int device, int input, int repeat) { queued_presses.push_back({device, input, repeat}); }
void RecSetPadConnected(int connected) { pad_connected = connected; }
void RecAnswerMessageBoxes(int answer) { box_answer = answer; }
int RecClockMs() { return clock_ms; }
void RecAdvanceClock(int ms) { clock_ms += ms; }

static RecSound* SoundOf(int handle) {
  if (handle < 1 || handle > (int)sounds.size() || !sounds[(size_t)handle - 1].live) return nullptr;
  return &sounds[(size_t)handle - 1];
}

void RecFinishSound(int handle) {
  if (RecSound* s = SoundOf(handle)) s->playing = false;
}
std::string RecSoundPath(int handle) {
  RecSound* s = SoundOf(handle);
  return s ? s->path : "";
}
int RecSoundVolume(int handle) {
  RecSound* s = SoundOf(handle);
  return s ? s->volume : -1;
}

const std::vector<std::string>& RecDebugLog() { return debug_log; }

// font_sizes is not cleared, but with font_count at 0 the old sizes are out of reach of
// TextWidthWithFont. Open files and the frame's messages go too.
void RecReset() {
  calls.clear();
  images.clear();
  sounds.clear();
  debug_log.clear();
  bright[0] = bright[1] = bright[2] = 255;
  blend_mode = 0;
  blend_param = 255;
  smooth = 0;
  clock_ms = 0;
  memset(held_keys, 0, sizeof held_keys);
  held_pad = 0;
  queued_presses.clear();
  pad_connected = 0;
  memset(held_back_keys, 0, sizeof held_back_keys);
  held_back_pad = 0;
  box_answer = 0;
  font_count = 0;
  KitCloseAllFiles();
  KitClearFrameMessages();
}

// ---- saved state ------------------------------------------------------------------

void KitSaveBackendState(KitState* out) {
  // Image i has bit i % 8 of byte i / 8: handle 10 (i = 9) is bit 1 of byte 1. image_count keeps
  // the full count even past KIT_STATE_IMAGES, where no bits are kept.
  out->clock_ms = clock_ms;
  out->image_count = (int)images.size();
  memset(out->image_live, 0, sizeof out->image_live);
  for (int i = 0; i < out->image_count && i < KIT_STATE_IMAGES; i++)
    if (images[(size_t)i].live) out->image_live[i / 8] |= (unsigned char)(1u << (i % 8));
  out->sound_count = (int)sounds.size();
  for (int i = 0; i < out->sound_count && i < KIT_STATE_SOUNDS; i++) {
    out->sound_live[i] = sounds[(size_t)i].live;
    out->sound_playing[i] = sounds[(size_t)i].playing;
    out->sound_volume[i] = sounds[(size_t)i].volume;
  }
  out->font_count = font_count;
  memcpy(out->font_size, font_sizes, sizeof out->font_size);
  memcpy(out->bright, bright, sizeof out->bright);
  out->blend_mode = blend_mode;
  out->blend_param = blend_param;
  out->smooth = smooth;
}

// Going back keeps what each surviving handle was loaded from; a handle issued
// after the present point (a state saved on another branch of a search) comes
// back alive but without its file.
void KitRestoreBackendState(const KitState* in) {
  clock_ms = (int)in->clock_ms;
  // The count is clamped to what the arrays can hold before the vectors are cut or grown.
  int image_count = in->image_count < KIT_STATE_IMAGES ? in->image_count : KIT_STATE_IMAGES;
  // Shrinking drops the handles issued after the save, so the next AddImage gives handle
  // image_count + 1 again.
  images.resize((size_t)image_count, RecImage{"", -1, 0, 0, false});
  for (int i = 0; i < image_count; i++) images[(size_t)i].live = (in->image_live[i / 8] >> (i % 8)) & 1;
  int sound_count = in->sound_count < KIT_STATE_SOUNDS ? in->sound_count : KIT_STATE_SOUNDS;
  sounds.resize((size_t)sound_count, RecSound{"", false, false, -1});
  for (int i = 0; i < sound_count; i++) {
    sounds[(size_t)i].live = in->sound_live[i];
    sounds[(size_t)i].playing = in->sound_playing[i];
    sounds[(size_t)i].volume = in->sound_volume[i];
  }
  font_count = in->font_count;
  memcpy(font_sizes, in->font_size, sizeof font_sizes);
  memcpy(bright, in->bright, sizeof bright);
  blend_mode = in->blend_mode;
  blend_param = in->blend_param;
  smooth = in->smooth;
}

// ---- lifetime and frame -------------------------------------------------------

int KitInit() { return (int)Record("KitInit", {}, "", 0); }
int KitEnd() {
  // The recording is finished and the files closed before the run is forgotten; the KitEnd call
  // itself is the last thing recorded.
  KitFinishRecording();
  KitCloseAllFiles();
  KitForgetRun();
  return (int)Record("KitEnd", {}, "", 0);
}
int ChangeWindowMode(int windowed) {
  window_mode = windowed;
  return (int)Record("ChangeWindowMode", {(double)windowed}, "", 0);
}
int SetWindowTitle(const char* text) { return (int)Record("SetWindowTitle", {}, text ? text : "", 0); }
int SetDrawTargetBack(int screen) { return (int)Record("SetDrawTargetBack", {(double)screen}, "", 0); }
int PumpMessages() { return 0; }
int ClearScreen() { return (int)Record("ClearScreen", {}, "", 0); }
int FlipScreen() {
  // The frame count moves on before the next frame reads its input, which keeps the replay's rule
  // that frame n follows n calls of FlipScreen.
  KitAdvanceFrame();
  return (int)Record("FlipScreen", {}, "", 0);
}
// Unlike FlipScreen, the frame count does not move.
int FlipScreenStill() { return (int)Record("FlipScreenStill", {}, "", 0); }
int GetWindowMode() { return window_mode; }
int SetScreenFilter(int filter) {
  // An unknown filter returns -1 without changing the configuration and without being recorded.
  if (filter < KIT_FILTER_SHARP || filter > KIT_FILTER_SMOOTH) return -1;
  KitConfig().filter = filter;
  return (int)Record("SetScreenFilter", {(double)filter}, "", 0);
}
int SetWindowScale(int scale) {
  // The same range 1..4 as KitHostConfig's scale; outside it nothing changes or is recorded.
  if (scale < 1 || scale > 4) return -1;
  KitConfig().scale = scale;
  return (int)Record("SetWindowScale", {(double)scale}, "", 0);
}
// No picture exists here, so there is never a screenshot.
int KitSaveScreenshot(const char*) { return -1; }

// ---- time -------------------------------------------------------------------------

int GetMilliseconds(int) { return clock_ms; }
void SleepMilliseconds(int ms) {
  // Every sleep is recorded, zero and negative ones too, but only a positive one moves the clock:
  // 16 at 100 ms gives 116.
  Record("SleepMilliseconds", {(double)ms}, "", 0);
  if (ms <= 0) return;
  clock_ms += ms;
  KitNoteSleep(ms, 0);
}

// ---- input -------------------------------------------------------------------------

// The scripted keys are keys of the keyboard: they reach the game through the
// player's bindings, as the real keyboard's do.
int ReadKeyboardState(unsigned char keys[256]) {
  // A replay replaces the scripted keys entirely.
  if (KitReplayInput(keys, nullptr)) return 0;
  unsigned char down[256];
  for (int k = 0; k < 256; k++) {
    // A held-back key stays held back only while it is still down; once RecSetKey releases it, the
    // next press reads as down again.
    held_back_keys[k] = held_back_keys[k] && held_keys[k];
    down[k] = held_keys[k] && !held_back_keys[k];
  }
  uint8_t held[KIT_KEYBOARD_KEYS];
  // DirectInput codes become keyboard keys, then the bindings turn them into the game's keys.
  KeyboardFromDirectInput(down, held, KIT_KEYBOARD_KEYS);
  GameKeyboard(held, KIT_KEYBOARD_KEYS, keys);
  return 0;
}

int ReadPadState(int pad) {
  // Only pad 1 exists here; any other pad reads as nothing pressed.
  if (pad != 1) return 0;
  int mask = 0;
  if (KitReplayInput(nullptr, &mask)) return mask;
  // The same rule as the keys, bit by bit: held 0b101 with 0b001 held back reads 0b100, and
  // releasing bit 0 drops it from the held-back mask.
  held_back_pad &= held_pad;
  return held_pad & ~held_back_pad;
}

int ReadPresses(KitPress* out, int max) {
  int count = 0;
  // Under a replay no scripted press is delivered; presses past `max` are lost.
  if (!KitActiveReplay())
    for (; count < (int)queued_presses.size() && count < max; count++) out[count] = queued_presses[(size_t)count];
  // The queue is emptied in every case, so scripted presses never carry over to a later frame.
  queued_presses.clear();
  return count;
}

int PadConnected() { return pad_connected; }

void HoldBackHeldInputs() {
  memcpy(held_back_keys, held_keys, sizeof held_keys);
  held_back_pad = held_pad;
}

// ---- images -------------------------------------------------------------------------

static int AddImage(const std::string& path, int frame, int w, int h) {
  // The new handle is the vector's new size, the entry's 1-based index.
  images.push_back(RecImage{path, frame, w, h, true});
  return (int)images.size();
}

static bool PictureSize(const char* path, int* w, int* h) {
  char buf[1024];
  // The whole picture is decoded only to learn its width and height; the surface is freed at once.
  SDL_Surface* surface = IMG_Load(ResolveDataPath(path, buf, sizeof buf));
  if (!surface) return false;
  *w = surface->w;
  *h = surface->h;
  SDL_FreeSurface(surface);
  return true;
}

int LoadImage(const char* path, int) {
  int w = 0, h = 0;
  // A failed load gives -1, recorded as the call's result.
  int handle = PictureSize(path, &w, &h) ? AddImage(path, 0, w, h) : -1;
  return (int)Record("LoadImage", {}, path ? path : "", handle);
}

int LoadImageFrames(const char* path, int count, int columns, int rows, int width, int height,
                    int* handles, int) {
  int w = 0, h = 0;
  bool ok = PictureSize(path, &w, &h);
  for (int i = 0; i < count; i++) {
    // Frame i sits in column i % columns and row i / columns and must lie inside the picture: with
    // 4 columns of width 32 in a picture 100 wide, column 3 needs 128 and gets -1.
    bool in_grid = i < columns * rows && (i % columns + 1) * width <= w && (i / columns + 1) * height <= h;
    handles[i] = ok && in_grid ? AddImage(path, i, width, height) : -1;
  }
  // The result is -1 only when the file cannot be read; frames outside the grid fail one by one in
  // `handles`.
  return (int)Record("LoadImageFrames", {(double)count, (double)columns, (double)rows, (double)width,
                                         (double)height},
                     path ? path : "", ok ? 0 : -1);
}

// Recorded so tests see what the game asks for ahead (the frames after the
// grid); nothing is fetched here, so every load decodes as it always does.
int PrefetchImageFrames(const char* path, int columns, int rows, int width, int height, const int* frames,
                        int count) {
  std::vector<double> args = {(double)columns, (double)rows, (double)width, (double)height};
  // The grid comes first in args, then each frame number asked for.
  for (int i = 0; frames && i < count; i++) args.push_back(frames[i]);
  return (int)Record("PrefetchImageFrames", args, path ? path : "", -1);
}

// Recorded; nothing is streamed here.
int JoinImageSheets(int left, int right) {
  return (int)Record("JoinImageSheets", {(double)left, (double)right}, "", -1);
}

int PrefetchImage(const char* path) { return (int)Record("PrefetchImage", {}, path ? path : "", -1); }

int DeleteImage(int handle, int) {
  // A second delete of the same handle finds it dead and returns -1.
  bool live = ImageOf(handle) != nullptr;
  if (live) images[(size_t)handle - 1].live = false;
  return (int)Record("DeleteImage", {(double)handle}, "", live ? 0 : -1);
}

int GetImageSize(int handle, int* width, int* height) {
  const RecImage* image = ImageOf(handle);
  // Not recorded; either size pointer may be null.
  if (!image) return -1;
  if (width) *width = image->width;
  if (height) *height = image->height;
  return 0;
}

int MakeScreenImage(int width, int height, int alpha) {
  // Never fails; the handle reports "<screen>" as its path, and alpha appears only among the
  // recorded arguments.
  int handle = AddImage("<screen>", 0, width, height);
  return (int)Record("MakeScreenImage", {(double)width, (double)height, (double)alpha}, "", handle);
}

int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int handle, int flags) {
  // Succeeds only for a live handle; nothing is copied.
  return (int)Record("GetDrawScreenGraph",
                     {(double)x1, (double)y1, (double)x2, (double)y2, (double)handle, (double)flags}, "",
                     ImageOf(handle) ? 0 : -1);
}

// ---- drawing -------------------------------------------------------------------------

int DrawImage(int x, int y, int handle, int transparent) {
  // Drawing calls check no handle and always return 0: tests judge them by their recorded
  // arguments and state.
  return (int)Record("DrawImage", {(double)x, (double)y, (double)handle, (double)transparent}, "", 0);
}
int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent,
                     int mirrored) {
  // The float coordinates are widened to double, so they are recorded exactly.
  return (int)Record("DrawImageRotated",
                     {x, y, scale, angle, (double)handle, (double)transparent, (double)mirrored}, "", 0);
}
int DrawImageRotatedInt(int x, int y, double scale, double angle, int handle, int transparent,
                        int mirrored) {
  return (int)Record("DrawImageRotatedInt",
                     {(double)x, (double)y, scale, angle, (double)handle, (double)transparent,
                      (double)mirrored},
                     "", 0);
}
int DrawImageRect(int x, int y, int src_x, int src_y, int width, int height, int handle,
                  int transparent, int mirrored) {
  return (int)Record("DrawImageRect",
                     {(double)x, (double)y, (double)src_x, (double)src_y, (double)width, (double)height,
                      (double)handle, (double)transparent, (double)mirrored},
                     "", 0);
}
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int transparent) {
  return (int)Record("DrawImageQuad",
                     {(double)x1, (double)y1, (double)x2, (double)y2, (double)x3, (double)y3, (double)x4,
                      (double)y4, (double)handle, (double)transparent},
                     "", 0);
}
int DrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   int handle, int transparent) {
  return (int)Record("DrawImageQuadF",
                     {x1, y1, x2, y2, x3, y3, x4, y4, (double)handle, (double)transparent}, "", 0);
}
int DrawBox(int x1, int y1, int x2, int y2, unsigned color, int filled) {
  return (int)Record("DrawBox",
                     {(double)x1, (double)y1, (double)x2, (double)y2, (double)color, (double)filled}, "",
                     0);
}

int SetBlendMode(int mode, int param) {
  blend_mode = mode;
  // The recorded args are the raw values while the state is clamped: SetBlendMode(1, 300) records
  // 300, and later calls carry 255.
  blend_param = Clamp255(param);
  return (int)Record("SetBlendMode", {(double)mode, (double)param}, "", 0);
}
int SetDrawBrightness(int r, int g, int b) {
  bright[0] = Clamp255(r);
  bright[1] = Clamp255(g);
  bright[2] = Clamp255(b);
  return (int)Record("SetDrawBrightness", {(double)r, (double)g, (double)b}, "", 0);
}
// Reading the state is not recorded.
void GetDrawBrightness(int* r, int* g, int* b) { *r = bright[0], *g = bright[1], *b = bright[2]; }
void GetBlendMode(int* mode, int* param) { *mode = blend_mode, *param = blend_param; }

int SetSmoothScaling(int on) {
  smooth = on;
  return (int)Record("SetSmoothScaling", {(double)on}, "", 0);
}
unsigned MakeColor(int r, int g, int b) {
  // Packed as 0xRRGGBB: (255, 128, 0) gives 0xFF8000.
  return ((unsigned)Clamp255(r) << 16) | ((unsigned)Clamp255(g) << 8) | (unsigned)Clamp255(b);
}

// ---- text ------------------------------------------------------------------------------

int CreateFontToHandle(const char* name, int size, int thickness, int font_type, int charset,
                       int edge_size, int italic) {
  int handle = -1;
  // The handle is the count after the increment, so the first font is 1; a size of 0 or below is
  // kept as 16. Past KIT_STATE_FONTS the handle is -1, still recorded.
  if (font_count < KIT_STATE_FONTS) {
    font_sizes[font_count++] = size > 0 ? size : 16;
    handle = font_count;
  }
  return (int)Record("CreateFontToHandle",
                     {(double)size, (double)thickness, (double)font_type, (double)charset,
                      (double)edge_size, (double)italic},
                     name ? name : "", handle);
}

int DrawText(int x, int y, unsigned color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text is formatted first, so the recorded text is the final string, not the format.
  std::string text = Format(format, args);
  va_end(args);
  return (int)Record("DrawText", {(double)x, (double)y, (double)color}, text, 0);
}

int DrawTextWithFont(int x, int y, unsigned color, int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  return (int)Record("DrawTextWithFont", {(double)x, (double)y, (double)color, (double)font}, text, 0);
}

// A fixed metric: half the font size per single-byte character, the full size
// per two-byte character.
int TextWidthWithFont(int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  // An unknown font measures as size 16. With size 20, "A" and one two-byte character give 10 + 20
  // = 30; a lead byte at the very end counts as single. Not recorded.
  int size = font >= 1 && font <= font_count ? font_sizes[font - 1] : 16;
  int width = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (IsCp932LeadByte((unsigned char)text[i]) && i + 1 < text.size()) {
      width += size;
      i++;
    } else {
      width += size / 2;
    }
  }
  return width;
}

// ---- sound ------------------------------------------------------------------------------

int LoadSound(const char* path, int buffers, int) {
  char buf[1024];
  // The file only has to open; nothing is decoded.
  FILE* f = KitOpenFile(ResolveDataPath(path, buf, sizeof buf), "rb");
  int handle = -1;
  if (f) {
    fclose(f);
    // A new sound is live, not playing, and has no volume set.
    sounds.push_back(RecSound{path, true, false, -1});
    handle = (int)sounds.size();
  }
  return (int)Record("LoadSound", {(double)buffers}, path ? path : "", handle);
}

int PlaySound(int handle, int play_type, int from_top) {
  RecSound* s = SoundOf(handle);
  // It stays playing until StopSound, DeleteSound or RecFinishSound.
  if (s) s->playing = true;
  return (int)Record("PlaySound", {(double)handle, (double)play_type, (double)from_top}, "", s ? 0 : -1);
}
int StopSound(int handle) {
  RecSound* s = SoundOf(handle);
  if (s) s->playing = false;
  return (int)Record("StopSound", {(double)handle}, "", s ? 0 : -1);
}
int DeleteSound(int handle, int) {
  RecSound* s = SoundOf(handle);
  // A deleted sound is also no longer playing.
  if (s) s->live = s->playing = false;
  return (int)Record("DeleteSound", {(double)handle}, "", s ? 0 : -1);
}
int IsSoundPlaying(int handle) {
  RecSound* s = SoundOf(handle);
  // Not recorded; -1 for a handle that is unknown or deleted.
  return s ? (s->playing ? 1 : 0) : -1;
}
int SetSoundVolume(int volume, int handle) {
  RecSound* s = SoundOf(handle);
  if (s) s->volume = volume;
  return (int)Record("SetSoundVolume", {(double)volume, (double)handle}, "", s ? 0 : -1);
}
int SetPlayerVolumes(int music, int effects) {
  // The volumes are stored without a range check.
  KitConfig().music_volume = music;
  KitConfig().effects_volume = effects;
  return (int)Record("SetPlayerVolumes", {(double)music, (double)effects}, "", 0);
}

int SetSoundLoopPoint(int ms, int handle) {
  // The loop point itself is not kept; only a live handle succeeds.
  return (int)Record("SetSoundLoopPoint", {(double)ms, (double)handle}, "", SoundOf(handle) ? 0 : -1);
}

// ---- messages ------------------------------------------------------------------------------

int PrintDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  // The debug log is kept outside Record, so it fills even under nodraw; KitLogDebug also adds the
  // text to the frame's messages.
  debug_log.push_back(text);
  KitLogDebug(text.c_str());
  return (int)Record("PrintDebug", {}, text, 0);
}

void KitShowFatalBox(const char* utf8) {
  // A headless run records no fatal box.
  if (KitConfig().headless) return;
  Record("KitShowFatalBox", {}, utf8 ? utf8 : "", 0);
}

int ShowMessageBox(const char* text, const char* caption, int style) {
  KitNoteMessageBox(text ? text : "");
  // Without a scripted answer, a Yes/No box answers No and every other box OK.
  int answer = box_answer ? box_answer : ((style & MB_YESNO) ? ID_NO : ID_OK);
  // Text and caption are recorded as one string, joined by a newline.
  std::string both = std::string(text ? text : "") + "\n" + (caption ? caption : "");
  return (int)Record("ShowMessageBox", {(double)style}, both, answer);
}
