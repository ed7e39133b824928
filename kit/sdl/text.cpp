// Fonts and text: fonts found by the system's means (kit/platform.h) and
// drawn with SDL_ttf, text converted from CP932 at this boundary and kept as
// textures while in use.
#include <SDL_ttf.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/sdl/sdl_internal.h"

enum { MAX_FONTS = 64, TEXT_CACHE_SIZE = 256, TEXT_KEY_SIZE = 256, FORMAT_SIZE = 1024 };
// A CP932 byte becomes at most three bytes of UTF-8 (half-width kana).
enum { UTF8_SIZE = 3 * FORMAT_SIZE, WIDTH_CACHE_SIZE = 64 };
enum { DEFAULT_FONT_SIZE = 16 };

struct SdlFont {
  uint8_t active;
  TTF_Font* face;
  TTF_Font* edge_face;  // the same face widened by the edge, drawn black under it
  int edge;
  int antialias;
};

// Handle n lives in slot n - 1; the default font and the debug log's font
// have no handle.
static SdlFont fonts[MAX_FONTS];
static SdlFont default_font;
static SdlFont log_font;

// A rendered line of text, white (with its black edge), tinted when drawn.
struct CachedText {
  const SdlFont* font;
  uint8_t utf8;  // the key is UTF-8 already (the debug log)
  char key[TEXT_KEY_SIZE];
  SDL_Texture* texture;
  int w, h;
  unsigned long long last_used;
};
static CachedText text_cache[TEXT_CACHE_SIZE];
static CachedText oversized_text;  // the last line too long for a key
static unsigned long long text_uses;

// ---- finding a font file ------------------------------------------------------

// UTF-8 whatever the execution character set.
#define UTF8(text) reinterpret_cast<const char*>(u8##text)

// Windows' Japanese font names: "HGPｺﾞｼｯｸE", "ＭＳ Ｐゴシック", "MS Mincho"...
// The P after the maker's prefix means proportional.
static bool IsProportional(const std::string& name, size_t style_at) {
  std::string prefix = name.substr(0, style_at);
  return prefix.find('P') != std::string::npos || prefix.find(UTF8("Ｐ")) != std::string::npos;
}

static size_t FindAny(const std::string& name, const char* const* words, int count) {
  for (int i = 0; i < count; i++) {
    size_t at = name.find(words[i]);
    if (at != std::string::npos) return at;
  }
  return std::string::npos;
}

// The lookup's setting up, begun on the worker at the kit's start.
static int lookup_ticket;

static int PrepareLookup(void*, int) {
  KitPrepareFontLookup();
  return 0;
}

static void FinishPreparingLookup() {
  if (lookup_ticket <= 0) return;
  FinishWork(lookup_ticket);
  DropWork(lookup_ticket);
  lookup_ticket = 0;
}

// An installed font with the name itself, else the nearest Japanese face of
// the same style (gothic or mincho, proportional or not), else any Japanese font.
std::string FindFontFile(const std::string& name) {
  FinishPreparingLookup();
  const char* asked[1] = {name.c_str()};
  if (!name.empty()) {
    std::string path = KitFontFileOf(asked, 1, true);
    if (!path.empty()) return path;
  }
  static const char* const kGothic[] = {UTF8("ゴシック"), UTF8("ｺﾞｼｯｸ"), "Gothic", "GOTHIC"};
  static const char* const kMincho[] = {UTF8("明朝"), "Mincho", "MINCHO"};
  size_t mincho_at = FindAny(name, kMincho, 3);
  size_t style_at = mincho_at != std::string::npos ? mincho_at : FindAny(name, kGothic, 4);
  bool proportional = style_at != std::string::npos && IsProportional(name, style_at);
  const char* family;
  if (mincho_at != std::string::npos) family = proportional ? "IPAPMincho" : "IPAMincho";
  else family = proportional ? "IPAPGothic" : "IPAGothic";
  const char* generic = mincho_at != std::string::npos ? "serif" : "sans-serif";
  const char* const chain[3] = {family, generic, "sans-serif"};
  return KitFontFileOf(chain, 3, false);
}

// ---- fonts ----------------------------------------------------------------------

static void CloseFont(SdlFont* font) {
  if (font->face) TTF_CloseFont(font->face);
  if (font->edge_face) TTF_CloseFont(font->edge_face);
  *font = {};
}

static bool OpenFont(SdlFont* font, const std::string& utf8_name, int size, int thickness,
                     int font_type, int edge_size, int italic) {
  std::string file = FindFontFile(utf8_name);
  if (file.empty()) return false;
  if (size <= 0) size = DEFAULT_FONT_SIZE;
  TTF_Font* face = TTF_OpenFont(file.c_str(), size);
  if (!face) return false;
  // Thickness runs 0..9 with 6 as the usual weight: heavier asks for bold.
  int style = (thickness > 6 ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  TTF_SetFontStyle(face, style);
  *font = {1, face, nullptr, 0, font_type == FONT_ANTIALIAS || font_type == FONT_ANTIALIAS_EDGE};
  if (font_type == 1 || font_type == FONT_ANTIALIAS_EDGE) {
    font->edge = edge_size > 0 ? (edge_size > 4 ? 4 : edge_size) : 1;
    font->edge_face = TTF_OpenFont(file.c_str(), size);
    if (font->edge_face) {
      TTF_SetFontStyle(font->edge_face, style);
      TTF_SetFontOutline(font->edge_face, font->edge);
    } else {
      font->edge = 0;
    }
  }
  return true;
}

int CreateFontToHandle(const char* name, int size, int thickness, int font_type, int, int edge_size,
                       int italic) {
  if (!TTF_WasInit()) return -1;
  for (int i = 0; i < MAX_FONTS; i++) {
    if (fonts[i].active) continue;
    std::string utf8_name = Cp932ToUtf8(name ? name : "");
    if (!OpenFont(&fonts[i], utf8_name, size, thickness, font_type, edge_size, italic)) return -1;
    return i + 1;
  }
  return -1;
}

static const SdlFont* FontOf(int handle) {
  if (handle < 1 || handle > MAX_FONTS || !fonts[handle - 1].active) return nullptr;
  return &fonts[handle - 1];
}

// Declares `text` and formats the arguments after `format` into it.
#define FORMAT_ARGUMENTS(text, format)             \
  char text[FORMAT_SIZE];                          \
  do {                                             \
    va_list args;                                  \
    va_start(args, format);                        \
    vsnprintf(text, sizeof text, format, args);    \
    va_end(args);                                  \
  } while (0)

// ---- rendering and the cache ------------------------------------------------------

static SDL_Surface* RenderFace(TTF_Font* face, bool antialias, const char* utf8, SDL_Color color) {
  return antialias ? TTF_RenderUTF8_Blended(face, utf8, color) : TTF_RenderUTF8_Solid(face, utf8, color);
}

// White glyphs over their black edge, so the draw colour tints the glyphs
// and leaves the edge black.
static SDL_Surface* RenderLine(const SdlFont* font, const char* utf8) {
  const SDL_Color white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
  SDL_Surface* glyphs = RenderFace(font->face, font->antialias, utf8, white);
  if (!glyphs || !font->edge_face) return glyphs;
  SDL_Surface* edge = RenderFace(font->edge_face, font->antialias, utf8, black);
  if (!edge) return glyphs;
  SDL_Surface* both = SDL_ConvertSurfaceFormat(edge, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(edge);
  if (both) {
    SDL_Rect at = {font->edge, font->edge, glyphs->w, glyphs->h};
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(glyphs, nullptr, both, &at);
  }
  SDL_FreeSurface(glyphs);
  return both;
}

static void DropCached(CachedText* entry) {
  if (entry->texture) SDL_DestroyTexture(entry->texture);
  *entry = {};
}

// The texture of one line, from the cache or rendered now (replacing the
// entry used longest ago). Lines too long for a key are rendered into a slot
// of their own that the next such line replaces.
static CachedText* TextLine(const SdlFont* font, const char* line, bool utf8) {
  bool keyed = strlen(line) < TEXT_KEY_SIZE;
  CachedText* slot = &oversized_text;
  if (keyed) {
    slot = &text_cache[0];
    for (CachedText& entry : text_cache) {
      if (entry.texture && entry.font == font && entry.utf8 == utf8 && strcmp(entry.key, line) == 0) {
        entry.last_used = ++text_uses;
        return &entry;
      }
      if (entry.last_used < slot->last_used) slot = &entry;
    }
  }
  DropCached(slot);
  char converted[UTF8_SIZE];
  if (utf8) snprintf(converted, sizeof converted, "%s", line);
  else Cp932ToUtf8(line, converted, sizeof converted);
  SDL_Surface* surface = RenderLine(font, converted);
  if (!surface) return nullptr;
  slot->texture = SDL_CreateTextureFromSurface(screen.renderer, surface);
  slot->w = surface->w;
  slot->h = surface->h;
  SDL_FreeSurface(surface);
  if (!slot->texture) return nullptr;
  slot->font = font;
  slot->utf8 = utf8;
  if (keyed) snprintf(slot->key, sizeof slot->key, "%s", line);
  slot->last_used = ++text_uses;
  return slot;
}

// Draws text (lines split at '\n') with its glyphs' top-left at (x, y).
static int DrawLines(const SdlFont* font, int x, int y, unsigned color, const char* text, bool utf8) {
  if (!CanDraw() || !font || !font->active) return -1;
  Paint paint = PaintFor(1);
  Uint8 r = (Uint8)((color >> 16 & 0xFF) * draw_state.bright_r / 255);
  Uint8 g = (Uint8)((color >> 8 & 0xFF) * draw_state.bright_g / 255);
  Uint8 b = (Uint8)((color & 0xFF) * draw_state.bright_b / 255);
  int skip = TTF_FontLineSkip(font->face);
  char line[FORMAT_SIZE];
  for (const char* at = text;; y += skip) {
    const char* end = strchr(at, '\n');
    size_t length = end ? (size_t)(end - at) : strlen(at);
    if (length >= sizeof line) length = sizeof line - 1;
    memcpy(line, at, length);
    line[length] = '\0';
    CachedText* cached = length ? TextLine(font, line, utf8) : nullptr;
    if (cached) {
      ApplyPaint(cached->texture, paint);
      SDL_SetTextureColorMod(cached->texture, r, g, b);
      SDL_Rect dst = {x - font->edge, y - font->edge, cached->w, cached->h};
      SDL_RenderCopy(screen.renderer, cached->texture, nullptr, &dst);
    }
    if (!end) return 0;
    at = end + 1;
  }
}

// A plain gothic for DrawText; the log is the same with an edge, to read
// over any picture. Opened with the first text they draw, not with the kit:
// looking a font up starts fontconfig, 10 ms that the title does not need.
static bool kit_fonts_tried;

static void OpenKitFonts() {
  if (kit_fonts_tried) return;
  kit_fonts_tried = true;
  if (!OpenFont(&default_font, "IPAGothic", DEFAULT_FONT_SIZE, 4, FONT_NORMAL, -1, 0) ||
      !OpenFont(&log_font, "IPAGothic", 14, 4, FONT_ANTIALIAS_EDGE, 1, 0))
    fprintf(stderr, "kit: no font for the kit's own text: %s\n", SDL_GetError());
}

int DrawText(int x, int y, unsigned color, const char* format, ...) {
  FORMAT_ARGUMENTS(text, format);
  OpenKitFonts();
  return DrawLines(&default_font, x, y, color, text, false);
}

int DrawTextWithFont(int x, int y, unsigned color, int font, const char* format, ...) {
  FORMAT_ARGUMENTS(text, format);
  return DrawLines(FontOf(font), x, y, color, text, false);
}

// Widths asked for again and again (a menu measures its items every frame)
// come from a small cache: measuring shapes the text anew each time.
struct CachedWidth {
  const SdlFont* font;
  char key[TEXT_KEY_SIZE];
  int width;
};
static CachedWidth width_cache[WIDTH_CACHE_SIZE];
static int next_width_slot;

static int MeasureText(const SdlFont* font, const char* text) {
  char utf8[UTF8_SIZE];
  Cp932ToUtf8(text, utf8, sizeof utf8);
  int w = 0, h = 0;
  return TTF_SizeUTF8(font->face, utf8, &w, &h) == 0 ? w : -1;
}

int TextWidthWithFont(int font, const char* format, ...) {
  const SdlFont* f = FontOf(font);
  if (!f) return -1;
  FORMAT_ARGUMENTS(text, format);
  size_t length = strlen(text);
  if (length == 0) return 0;
  if (length >= TEXT_KEY_SIZE) return MeasureText(f, text);
  for (const CachedWidth& entry : width_cache)
    if (entry.font == f && strcmp(entry.key, text) == 0) return entry.width;
  int width = MeasureText(f, text);
  if (width < 0) return -1;
  CachedWidth& slot = width_cache[next_width_slot];
  next_width_slot = (next_width_slot + 1) % WIDTH_CACHE_SIZE;
  slot.font = f;
  memcpy(slot.key, text, length + 1);
  slot.width = width;
  return width;
}

// ---- the debug log ----------------------------------------------------------------

int PrintDebug(const char* format, ...) {
  FORMAT_ARGUMENTS(text, format);
  KitLogDebug(text);
  return 0;
}

// The newest lines that fit, white with a black edge, at full brightness
// whatever the game last set.
void DrawDebugLog() {
  int count = DebugLogLineCount();
  if (count == 0) return;
  OpenKitFonts();
  if (!log_font.active) return;
  DrawState saved = draw_state;
  draw_state = {BLEND_NONE, 0, 255, 255, 255, 0};
  int skip = TTF_FontLineSkip(log_font.face);
  int first = count - SCREEN_H / skip;
  if (first < 0) first = 0;
  for (int i = first; i < count; i++)
    DrawLines(&log_font, 2, 2 + (i - first) * skip, 0xFFFFFF, DebugLogLine(i), true);
  draw_state = saved;
}

// ---- start and end ------------------------------------------------------------------

int InitText() {
  kit_fonts_tried = false;
  if (!TTF_WasInit() && TTF_Init() != 0) return -1;
  // Without a thread the first lookup does it: nothing would run beside it.
  if (lookup_ticket <= 0 && WorkerHasThread()) lookup_ticket = QueueWork(PrepareLookup, nullptr);
  return 0;
}

void QuitText() {
  for (CachedText& entry : text_cache) DropCached(&entry);
  DropCached(&oversized_text);
  text_uses = 0;
  for (CachedWidth& entry : width_cache) entry = {};
  next_width_slot = 0;
  for (SdlFont& font : fonts) CloseFont(&font);
  CloseFont(&default_font);
  CloseFont(&log_font);
  if (TTF_WasInit()) TTF_Quit();
  DropWork(lookup_ticket);
  lookup_ticket = 0;
  KitForgetFonts();
}
