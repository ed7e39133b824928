// Drawing into the back buffer: pictures, quads, boxes, and the state they
// are drawn with (blend mode, brightness, filtering).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit.h"
#include "kit/sdl/sdl_internal.h"

// M_PI, which strict C++ on Windows does not define.
static const double kPiExactly = 3.141592653589793;

DrawState draw_state = {BLEND_NONE, 0, 255, 255, 255, 0};

static int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool CanDraw() { return screen.renderer && !screen.nodraw; }

// A picture drawn "opaque" ignores its own alpha. Without blending the plain
// copy does that; with blending it needs a copy of the picture whose alpha is
// full, so the blend parameter alone decides.
Paint PaintFor(int transparent) {
  int mode = draw_state.blend_mode;
  int param = draw_state.blend_param;
  if (mode == BLEND_ALPHA && param == 255) mode = BLEND_NONE;  // the same picture
  if (mode == BLEND_NONE)
    return {transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, 255, false};
  SDL_BlendMode blend = mode == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  return {blend, (uint8_t)param, !transparent};
}

void ApplyScaleMode(SDL_Texture* texture) {
  SDL_ScaleMode want = draw_state.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  SDL_ScaleMode have;
  if (SDL_GetTextureScaleMode(texture, &have) == 0 && have == want) return;
  SDL_RenderFlush(screen.renderer);
  SDL_SetTextureScaleMode(texture, want);
}

void ApplyPaint(SDL_Texture* texture, const Paint& paint) {
  SDL_SetTextureBlendMode(texture, paint.blend);
  SDL_SetTextureColorMod(texture, (Uint8)draw_state.bright_r, (Uint8)draw_state.bright_g,
                         (Uint8)draw_state.bright_b);
  SDL_SetTextureAlphaMod(texture, paint.alpha);
  ApplyScaleMode(texture);
}

struct Prepared {
  SDL_Texture* texture;  // null when there is nothing to draw
  int w, h;
  Paint paint;
};

// The texture to draw `handle` with, ready for one draw.
static Prepared Prepare(int handle, int transparent) {
  Prepared p = {};
  if (!CanDraw()) return p;
  p.paint = PaintFor(transparent);
  p.texture = ImageTexture(handle, p.paint.needs_opaque, &p.w, &p.h);
  if (p.texture) ApplyPaint(p.texture, p.paint);
  return p;
}

// ---- the kit's own copies with the software renderer -------------------------------
//
// SDL's software renderer makes two or three surfaces for every turned,
// mirrored or scaled copy (and a scaled copy reaching past the screen's edge
// takes one of the copy's full size): a special attack's hundred particles
// cost a thousand allocations a frame, and fresh pages for each. The kit
// makes those copies itself instead. The screen's pixels under the copy are
// read into a scratch texture made with the screen, the turned picture is
// blended or added onto them there, with the draw's brightness and alpha,
// and SDL lays the scratch back as a plain copy. The arithmetic is SDL's
// own: its division by 255 to tint and fade, its sum held at 255 to add,
// and its x86 blend (each side's share taken as alpha / 256, rounded down).
// The copy samples the picture at each pixel's centre, as a graphics card
// does: the nearest pixel, or bilinear with smooth scaling (clamped at the
// picture's edges); pixels whose centres fall outside the turned picture
// are left as they were.
//
// An opaque picture tinted by the brightness (the stage, dimmed under the
// special attack) is the kit's too: SDL divides each channel of each pixel
// by 255, where the kit tints four pixels at a time.

static bool software_renderer;
// ARGB, a pixel wider than the screen: pixels finished by the kit on their
// way to be laid on the back buffer as they are. SDL copies rows that start
// and end on 16-byte boundaries with stores that go around the caches, and
// the next copy to read those pixels back then waits on memory; the odd
// pixel keeps the scratch's rows off those boundaries.
static SDL_Texture* scratch;
// Opaque black, as wide: the back buffer is cleared with copies of it. SDL's
// own clear fills with the same stores around the caches, and the frame's
// first pictures then wait on memory for every pixel they cover.
static SDL_Texture* black_band;
enum { BLACK_BAND_H = SCREEN_H / 10 };

void OpenDrawing() {
  SDL_RendererInfo info;
  software_renderer =
      SDL_GetRendererInfo(screen.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!software_renderer) return;
  scratch = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_W + 1,
                              SCREEN_H);
  if (scratch) SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_NONE);
  black_band = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_W + 1, BLACK_BAND_H);
  void* pixels;
  int pitch;
  if (black_band && SDL_LockTexture(black_band, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < BLACK_BAND_H; y++)
      std::fill_n((uint32_t*)((uint8_t*)pixels + (size_t)y * pitch), SCREEN_W + 1, 0xFF000000u);
    SDL_UnlockTexture(black_band);
    SDL_SetTextureBlendMode(black_band, SDL_BLENDMODE_NONE);
  } else if (black_band) {
    SDL_DestroyTexture(black_band);
    black_band = nullptr;
  }
}

bool ClearWithBlackBands() {
  if (!black_band) return false;
  SDL_Rect band = {0, 0, SCREEN_W, BLACK_BAND_H};
  for (int y = 0; y < SCREEN_H; y += BLACK_BAND_H) {
    SDL_Rect at = {0, y, SCREEN_W, BLACK_BAND_H};
    if (SDL_RenderCopy(screen.renderer, black_band, &band, &at) != 0) return false;
  }
  return true;
}

void CloseDrawing() {
  if (black_band) SDL_DestroyTexture(black_band);
  black_band = nullptr;
  if (scratch) SDL_DestroyTexture(scratch);
  scratch = nullptr;
  software_renderer = false;
}

// Pictures are streaming textures with the software renderer: locking one
// hands over its own pixels, which the kit's copies read.
SDL_TextureAccess PictureAccess() {
  return software_renderer ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

// Where a copy goes: the part of the picture, the top-left corner of its
// scaled, unturned rectangle, the scale, and the turn about that rectangle's
// centre; mirrored left-right before it turns.
struct Placement {
  SDL_Rect part;
  double left, top, scale, angle;
  bool mirrored;
};

enum { FRACTION_BITS = 16 };
static const long long kOne = 1LL << FRACTION_BITS;

static inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t t) {  // t of 256, per byte
  uint32_t rb = ((a & 0xFF00FF) * (256 - t) + (b & 0xFF00FF) * t) >> 8 & 0xFF00FF;
  uint32_t ag = (((a >> 8) & 0xFF00FF) * (256 - t) + ((b >> 8) & 0xFF00FF) * t) & 0xFF00FF00;
  return rb | ag;
}

// ---- four pixels at a time: their channels in 16-bit lanes ----
// Blue and red in one vector, green and alpha in another, so that each
// channel has room for a product of two bytes. The compiler makes vector
// instructions of these where the machine has them (SSE2 on x86-64), and
// plain ones elsewhere.

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "ARGB pixels are read as their bytes B, G, R, A");
typedef uint16_t Lanes __attribute__((vector_size(16)));
struct Four {
  Lanes br, ga;  // B R B R B R B R, G A G A G A G A
};

static const Lanes kAlphaLanes = {0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF};

static inline Four LoadFour(const uint32_t* at) {
  Lanes v;
  memcpy(&v, at, sizeof v);
  return {v & 0xFF, v >> 8};
}

// Each lane 255 at most.
static inline void StoreFour(uint32_t* at, Four four) {
  Lanes v = four.br | four.ga << 8;
  memcpy(at, &v, sizeof v);
}

// x / 255 rounded down, for x up to 255 x 255: (x + 1 + x / 256) / 256.
static inline Lanes Over255(Lanes x) { return (x + 1 + (x >> 8)) >> 8; }

// Each pixel's alpha in both of its lanes.
static inline Lanes AlphaOf(const Four& four) { return __builtin_shufflevector(four.ga, four.ga, 1, 1, 3, 3, 5, 5, 7, 7); }

static inline Lanes Choose(Lanes mask, Lanes yes, Lanes no) { return (yes & mask) | (no & ~mask); }

// What a copy does with each pixel it lays on the screen's.
enum Laying {
  LAY_BLEND,  // as SDL blends on x86: each channel, alpha too, takes
              // (pixel x alpha) / 256 + (screen x (255 - alpha)) / 256, with 255
              // standing for the pixel's alpha in its own share; a pixel of
              // alpha 0 leaves the screen's, one of 255 replaces it
  LAY_ADD,    // as SDL adds: the colour times its alpha (divided by 255,
              // rounded down) added to the screen's, held at 255; the
              // screen's alpha stays
  LAY_COPY,   // as it is
};

template <Laying kLay>
static inline Four Lay(const Four& under, const Four& pixel) {
  if (kLay == LAY_COPY) return pixel;
  Lanes alpha = AlphaOf(pixel);
  if (kLay == LAY_ADD) {
    Four sum = {Over255(pixel.br * alpha) + under.br, Over255(pixel.ga * alpha) + under.ga};
    sum.br = Choose((Lanes)(sum.br > 255), (Lanes){} + 255, sum.br);
    sum.ga = Choose((Lanes)(sum.ga > 255), (Lanes){} + 255, sum.ga);
    sum.ga = Choose(kAlphaLanes, under.ga, sum.ga);
    return sum;
  }
  Lanes rest = 255 - alpha;
  Four mixed = {(pixel.br * alpha >> 8) + (under.br * rest >> 8),
                (pixel.ga * (alpha | (kAlphaLanes & 255)) >> 8) + (under.ga * rest >> 8)};
  Lanes none = (Lanes)(alpha == 0), full = (Lanes)(alpha == 255);
  mixed.br = Choose(none, under.br, Choose(full, pixel.br, mixed.br));
  mixed.ga = Choose(none, under.ga, Choose(full, pixel.ga, mixed.ga));
  return mixed;
}

// How the pixels of a copy are taken before they are laid: `alpha_or`
// or-ed in (a picture whose alpha is left out), then each channel times its
// factor, divided by 255 and rounded down, as SDL tints and fades: the
// alpha alone (FADED), or every channel (TINTED). A factor of 255 changes
// nothing.
enum Modulation { AS_IT_IS, FADED, TINTED };
struct Taking {
  Four alpha_or, factors;
};

static Taking TakingOf(bool opaque, uint16_t a, uint16_t r, uint16_t g, uint16_t b) {
  Taking t = {};
  if (opaque) t.alpha_or.ga = kAlphaLanes & 255;
  t.factors = {(Lanes){b, r, b, r, b, r, b, r}, (Lanes){g, a, g, a, g, a, g, a}};
  return t;
}

template <Laying kLay, Modulation kHow>
static inline void LayFour(uint32_t* line, const uint32_t* pixels, const Taking& t) {
  Four pixel = LoadFour(pixels);
  pixel.br |= t.alpha_or.br;
  pixel.ga |= t.alpha_or.ga;
  if (kHow == TINTED) pixel.br = Over255(pixel.br * t.factors.br);
  if (kHow != AS_IT_IS) pixel.ga = Over255(pixel.ga * t.factors.ga);
  StoreFour(line, Lay<kLay>(kLay == LAY_COPY ? pixel : LoadFour(line), pixel));
}

// Lays `n` pixels onto the screen's at `line`.
template <Laying kLay, Modulation kHow>
static void LayRow(uint32_t* line, const uint32_t* pixels, int n, const Taking& t) {
  int i = 0;
  for (; i + 4 <= n; i += 4) LayFour<kLay, kHow>(line + i, pixels + i, t);
  if (i == n) return;
  uint32_t last[4] = {}, last_under[4] = {};  // the last few, with room beside them
  memcpy(last, pixels + i, (size_t)(n - i) * 4);
  memcpy(last_under, line + i, (size_t)(n - i) * 4);
  LayFour<kLay, kHow>(last_under, last, t);
  memcpy(line + i, last_under, (size_t)(n - i) * 4);
}

// The picture's pixel at (u, v) in 16.16 texels from the part's corner,
// which lies inside the part.
struct Sampler {
  const uint8_t* pixels;  // the part's top-left pixel
  int pitch, w, h;
  uint32_t alpha_or;      // 0xFF000000 when the alpha is left out

  uint32_t At(int x, int y) const { return ((const uint32_t*)(pixels + (size_t)y * pitch))[x] | alpha_or; }
  uint32_t Nearest(long long u, long long v) const { return At((int)(u >> FRACTION_BITS), (int)(v >> FRACTION_BITS)); }
  uint32_t Bilinear(long long u, long long v) const {
    u = SDL_clamp(u - kOne / 2, 0, (long long)(w - 1) << FRACTION_BITS);
    v = SDL_clamp(v - kOne / 2, 0, (long long)(h - 1) << FRACTION_BITS);
    int x = (int)(u >> FRACTION_BITS), y = (int)(v >> FRACTION_BITS);
    int x1 = x + 1 < w ? x + 1 : x, y1 = y + 1 < h ? y + 1 : y;
    uint32_t tx = (uint32_t)(u >> (FRACTION_BITS - 8)) & 255, ty = (uint32_t)(v >> (FRACTION_BITS - 8)) & 255;
    return Lerp(Lerp(At(x, y), At(x1, y), tx), Lerp(At(x, y1), At(x1, y1), tx), ty);
  }
};

// a / b rounded down, for b > 0.
static long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Narrows the columns [*lo, *hi) of a row to those x where start + x step
// lies in [0, end): the pixels whose centres fall on the part.
static void KeepOnPart(long long start, long long step, long long end, int* lo, int* hi) {
  long long first = *lo, last = *hi - 1;
  if (step > 0) {
    first = SDL_max(first, -FloorDiv(start, step));
    last = SDL_min(last, FloorDiv(end - 1 - start, step));
  } else if (step < 0) {
    first = SDL_max(first, -FloorDiv(end - 1 - start, -step));
    last = SDL_min(last, FloorDiv(start, -step));
  } else if (start < 0 || start >= end) {
    last = first - 1;
  }
  *lo = (int)first;
  *hi = (int)SDL_max(last + 1, first);
}

// One row of a turned copy, sampled.
static uint32_t sampled[SCREEN_W];

// Lays the turned part onto `rows` x `columns` of the screen's pixels (from
// its pixel (x0, y0)) held in the scratch: each pixel centre is taken back
// through the turn, the scale and the mirror into the part. Upright (not
// turned), a row samples one row of the part.
template <Laying kLay, bool kSmooth, bool kUpright, Modulation kHow>
static void TurnOnto(uint8_t* out, int out_pitch, int x0, int y0, int columns, int rows, const Placement& at,
                     const Sampler& from, const Taking& taking) {
  double w = at.part.w * at.scale, h = at.part.h * at.scale;
  double cx = at.left + w / 2, cy = at.top + h / 2;
  double c = cos(at.angle) / at.scale, s = sin(at.angle) / at.scale;
  double flip = at.mirrored ? -1 : 1;
  // u = flip (dx c + dy s) + part w / 2, v = -dx s + dy c + part h / 2
  long long du = llround(flip * c * kOne), dv = llround(-s * kOne);
  long long u_end = (long long)at.part.w << FRACTION_BITS, v_end = (long long)at.part.h << FRACTION_BITS;
  // Upright and scaled up, rows one after another often sample the same.
  long long sampled_u = -1, sampled_line = -1;
  int sampled_lo = 0, sampled_hi = 0;
  for (int row = 0; row < rows; row++) {
    double dx = x0 + 0.5 - cx, dy = y0 + row + 0.5 - cy;
    long long u = llround((flip * (dx * c + dy * s) + at.part.w / 2.0) * kOne);
    long long v = llround((-dx * s + dy * c + at.part.h / 2.0) * kOne);
    int lo = 0, hi = columns;
    KeepOnPart(u, du, u_end, &lo, &hi);
    KeepOnPart(v, dv, v_end, &lo, &hi);
    if (lo >= hi) continue;
    u += lo * du;
    v += lo * dv;
    bool resampled = !(kUpright && !kSmooth && u == sampled_u && v >> FRACTION_BITS == sampled_line &&
                       lo == sampled_lo && hi == sampled_hi);
    if (resampled) {
      sampled_u = u, sampled_line = v >> FRACTION_BITS, sampled_lo = lo, sampled_hi = hi;
      const uint32_t* part_row = (const uint32_t*)(from.pixels + (size_t)sampled_line * from.pitch);
      for (int x = 0; x < hi - lo; x++, u += du, v += dv) {
        if (kSmooth) sampled[x] = from.Bilinear(u, v);
        else if (kUpright) sampled[x] = part_row[u >> FRACTION_BITS];
        else sampled[x] = from.Nearest(u, v);
      }
    }
    LayRow<kLay, kHow>((uint32_t*)(out + (size_t)row * out_pitch) + lo, sampled, hi - lo, taking);
  }
}

typedef void (*TurnRoutine)(uint8_t*, int, int, int, int, int, const Placement&, const Sampler&, const Taking&);
// By adding, smooth, upright, modulation.
#define TURN_ROUTINES(lay, smooth)                                                              \
  {{TurnOnto<lay, smooth, false, AS_IT_IS>, TurnOnto<lay, smooth, false, FADED>,               \
    TurnOnto<lay, smooth, false, TINTED>},                                                      \
   {TurnOnto<lay, smooth, true, AS_IT_IS>, TurnOnto<lay, smooth, true, FADED>,                 \
    TurnOnto<lay, smooth, true, TINTED>}}
static const TurnRoutine kTurnRoutines[2][2][2][3] = {
    {TURN_ROUTINES(LAY_BLEND, false), TURN_ROUTINES(LAY_BLEND, true)},
    {TURN_ROUTINES(LAY_ADD, false), TURN_ROUTINES(LAY_ADD, true)},
};
#undef TURN_ROUTINES

enum { NOT_THIS_WAY = -2 };

// The picture's pixels, read as the kit's copies read them; false when its
// texture is not one whose pixels can be read.
static bool LockPicture(SDL_Texture* texture, Uint32* format, void** pixels, int* pitch) {
  SDL_QueryTexture(texture, format, nullptr, nullptr, nullptr);
  if (*format != SDL_PIXELFORMAT_ARGB8888 && *format != SDL_PIXELFORMAT_RGB888) return false;
  return SDL_LockTexture(texture, nullptr, pixels, pitch) == 0;
}

// The scratch's top-left `w` x `h`, to fill for the screen's rectangle at
// `dst`: holding the screen's pixels there when `read`.
static bool OpenScratch(const SDL_Rect& dst, bool read, void** out, int* out_pitch) {
  SDL_Rect box = {0, 0, dst.w, dst.h};
  if (SDL_LockTexture(scratch, &box, out, out_pitch) != 0) return false;
  if (!read || SDL_RenderReadPixels(screen.renderer, &dst, SDL_PIXELFORMAT_ARGB8888, *out, *out_pitch) == 0)
    return true;
  SDL_UnlockTexture(scratch);
  return false;
}

static int LayScratch(const SDL_Rect& dst) {
  SDL_UnlockTexture(scratch);
  SDL_Rect box = {0, 0, dst.w, dst.h};
  return SDL_RenderCopy(screen.renderer, scratch, &box, &dst) == 0 ? 0 : -1;
}

// A copy by the kit's hand: the picture's pixels read from, the scratch
// written to for the screen's rectangle `dst`.
struct Copy {
  SDL_Texture* texture;
  SDL_Rect dst;
  Uint32 format;
  void* pixels;
  int pitch;
  void* out;
  int out_pitch;
};

// Both open, or neither (false).
static bool OpenCopy(SDL_Texture* texture, const SDL_Rect& dst, bool read, Copy* c) {
  c->texture = texture;
  c->dst = dst;
  if (!LockPicture(texture, &c->format, &c->pixels, &c->pitch)) return false;
  if (OpenScratch(dst, read, &c->out, &c->out_pitch)) return true;
  SDL_UnlockTexture(texture);
  return false;
}

static int LayCopy(const Copy& c) {
  SDL_UnlockTexture(c.texture);
  return LayScratch(c.dst);
}

// The turned copy by the kit's own hand, or NOT_THIS_WAY when the renderer
// is not the software one or the picture's pixels cannot be read (an
// off-screen image): SDL draws it then.
static int DrawTurned(int handle, int transparent, Placement at) {
  if (!software_renderer || !scratch || !CanDraw()) return NOT_THIS_WAY;
  // The copy's alpha already holds what "opaque" means, and its pixels
  // outside the picture must leave the screen as it is: drawn without
  // blending, the picture blends at full strength instead.
  Paint paint = PaintFor(transparent);
  int pw, ph;
  SDL_Texture* texture = ImageTexture(handle, false, &pw, &ph);
  if (!texture) return -1;
  if (at.part.w == 0) at.part = {0, 0, pw, ph};
  double w = at.part.w * at.scale, h = at.part.h * at.scale;
  if (!(w > 0 && h > 0)) return 0;
  // The bounding box of the turned rectangle, on the screen.
  double cx = at.left + w / 2, cy = at.top + h / 2;
  double ac = fabs(cos(at.angle)), as = fabs(sin(at.angle));
  double reach_x = ac * w / 2 + as * h / 2, reach_y = as * w / 2 + ac * h / 2;
  int x0 = SDL_max((int)floor(cx - reach_x), 0), x1 = SDL_min((int)ceil(cx + reach_x), (int)SCREEN_W);
  int y0 = SDL_max((int)floor(cy - reach_y), 0), y1 = SDL_min((int)ceil(cy + reach_y), (int)SCREEN_H);
  if (x1 <= x0 || y1 <= y0) return 0;

  Copy c;
  if (!OpenCopy(texture, {x0, y0, x1 - x0, y1 - y0}, true, &c)) return NOT_THIS_WAY;
  bool keeps_alpha = transparent && c.format == SDL_PIXELFORMAT_ARGB8888;
  Sampler from = {(const uint8_t*)c.pixels + (size_t)at.part.y * c.pitch + (size_t)at.part.x * 4, c.pitch,
                  at.part.w, at.part.h, keeps_alpha ? 0u : 0xFF000000u};
  uint16_t r = (uint16_t)draw_state.bright_r, g = (uint16_t)draw_state.bright_g,
           b = (uint16_t)draw_state.bright_b, a = paint.alpha;
  Taking taking = TakingOf(!keeps_alpha, a, r, g, b);
  bool adding = paint.blend == SDL_BLENDMODE_ADD;
  Modulation how = (r & g & b) != 255 ? TINTED : a != 255 ? FADED : AS_IT_IS;
  // Only an upright copy keeps a row of the screen on a row of the part.
  bool upright = llround(sin(at.angle) / at.scale * kOne) == 0;
  kTurnRoutines[adding][draw_state.smooth != 0][upright][how]((uint8_t*)c.out, c.out_pitch, x0, y0, c.dst.w,
                                                              c.dst.h, at, from, taking);
  return LayCopy(c);
}

// An opaque picture drawn tinted without blending, by the kit's hand; or
// NOT_THIS_WAY, and SDL draws it.
static int DrawTinted(int x, int y, int handle) {
  if (!software_renderer || !scratch) return NOT_THIS_WAY;
  int pw, ph;
  SDL_Texture* texture = ImageTexture(handle, false, &pw, &ph);
  if (!texture) return -1;
  SDL_Rect dst = {x, y, pw, ph}, on_screen = {0, 0, SCREEN_W, SCREEN_H};
  if (!SDL_IntersectRect(&dst, &on_screen, &dst)) return 0;
  Copy c;
  if (!OpenCopy(texture, dst, false, &c)) return NOT_THIS_WAY;
  // Drawn without blending, an RGB picture lands opaque and an ARGB one
  // keeps its alpha.
  Taking taking = TakingOf(c.format == SDL_PIXELFORMAT_RGB888, 255, (uint16_t)draw_state.bright_r,
                           (uint16_t)draw_state.bright_g, (uint16_t)draw_state.bright_b);
  for (int row = 0; row < dst.h; row++)
    LayRow<LAY_COPY, TINTED>(
        (uint32_t*)((uint8_t*)c.out + (size_t)row * c.out_pitch),
        (const uint32_t*)((const uint8_t*)c.pixels + (size_t)(dst.y - y + row) * c.pitch) + (dst.x - x), dst.w,
        taking);
  return LayCopy(c);
}

int DrawImage(int x, int y, int handle, int transparent) {
  if (CanDraw() && PaintFor(transparent).blend == SDL_BLENDMODE_NONE &&
      (draw_state.bright_r & draw_state.bright_g & draw_state.bright_b) != 255) {
    int drawn = DrawTinted(x, y, handle);
    if (drawn != NOT_THIS_WAY) return drawn;
  }
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  SDL_Rect dst = {x, y, p.w, p.h};
  return SDL_RenderCopy(screen.renderer, p.texture, nullptr, &dst) == 0 ? 0 : -1;
}

static int DrawCentred(float x, float y, double scale, double angle, int handle, int transparent,
                       int mirrored) {
  if (software_renderer && (scale != 1.0 || angle != 0.0 || mirrored)) {
    // On the pixel grid a plain copy lands on: SDL drops the fraction of its corner.
    int w, h;
    if (!CanDraw() || GetImageSize(handle, &w, &h) != 0) return -1;
    float dw = (float)(w * scale), dh = (float)(h * scale);
    Placement at = {{0, 0, 0, 0}, (double)(int)(x - dw / 2), (double)(int)(y - dh / 2), scale, angle, mirrored != 0};
    int drawn = DrawTurned(handle, transparent, at);
    if (drawn != NOT_THIS_WAY) return drawn;
  }
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  float dw = (float)(p.w * scale), dh = (float)(p.h * scale);
  SDL_FRect dst = {x - dw / 2, y - dh / 2, dw, dh};
  // SDL turns clockwise for a positive angle too, in degrees.
  double degrees = angle * 180.0 / kPiExactly;
  SDL_RendererFlip flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  return SDL_RenderCopyExF(screen.renderer, p.texture, nullptr, &dst, degrees, nullptr, flip) == 0
             ? 0 : -1;
}

int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent,
                     int mirrored) {
  return DrawCentred(x, y, scale, angle, handle, transparent, mirrored);
}

int DrawImageRotatedInt(int x, int y, double scale, double angle, int handle, int transparent,
                        int mirrored) {
  return DrawCentred((float)x, (float)y, scale, angle, handle, transparent, mirrored);
}

// Only the part of the rectangle that lies on the picture is drawn, at its
// own size and place; the rest draws nothing. Mirrored, the rectangle turns
// over as a whole, so that part lands as far from its right edge as it lies
// from its left.
int DrawImageRect(int x, int y, int src_x, int src_y, int width, int height, int handle,
                  int transparent, int mirrored) {
  int pw, ph;
  if (!CanDraw() || GetImageSize(handle, &pw, &ph) != 0) return -1;
  int left = src_x > 0 ? src_x : 0, top = src_y > 0 ? src_y : 0;
  int right = src_x + width < pw ? src_x + width : pw;
  int bottom = src_y + height < ph ? src_y + height : ph;
  if (right <= left || bottom <= top) return 0;
  SDL_Rect src = {left, top, right - left, bottom - top};
  int shift = mirrored ? src_x + width - right : left - src_x;
  SDL_Rect dst = {x + shift, y + top - src_y, src.w, src.h};
  if (mirrored) {
    int drawn = DrawTurned(handle, transparent, {src, (double)dst.x, (double)dst.y, 1.0, 0.0, true});
    if (drawn != NOT_THIS_WAY) return drawn;
  }
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  SDL_RendererFlip flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  return SDL_RenderCopyEx(screen.renderer, p.texture, &src, &dst, 0.0, nullptr, flip) == 0 ? 0 : -1;
}

// A rectangle's edge that lies this close to a pixel edge is taken to lie on
// it: the life bars add up fractions of 128 px, and their rounding must not
// spill a row into the frame around them.
static const float kPixelEdgeSlack = 1.0f / 1024;

static float SnapOutward(float v, bool low) {
  float nearest = roundf(v);
  if (fabsf(v - nearest) <= kPixelEdgeSlack) return nearest;
  return low ? floorf(v) : ceilf(v);
}

// The rasterizer fills only pixels whose centres a triangle covers, so a
// strip thinner than a pixel (a life bar of 256 units in 128 px) would fill
// nothing. A quad whose sides run along the axes is widened to every pixel
// it overlaps; one already on pixel edges is unchanged.
static void CoverOverlappedPixels(SDL_Vertex corners[4]) {
  bool first_side_flat = corners[0].position.y == corners[1].position.y &&
                         corners[1].position.x == corners[2].position.x &&
                         corners[2].position.y == corners[3].position.y &&
                         corners[3].position.x == corners[0].position.x;
  bool first_side_upright = corners[0].position.x == corners[1].position.x &&
                            corners[1].position.y == corners[2].position.y &&
                            corners[2].position.x == corners[3].position.x &&
                            corners[3].position.y == corners[0].position.y;
  if (!first_side_flat && !first_side_upright) return;
  float left = corners[0].position.x, right = left, top = corners[0].position.y, bottom = top;
  for (int i = 1; i < 4; i++) {
    left = fminf(left, corners[i].position.x);
    right = fmaxf(right, corners[i].position.x);
    top = fminf(top, corners[i].position.y);
    bottom = fmaxf(bottom, corners[i].position.y);
  }
  if (left == right || top == bottom) return;  // no area: nothing to cover
  for (int i = 0; i < 4; i++) {
    SDL_FPoint& p = corners[i].position;
    p.x = SnapOutward(p.x, p.x == left);
    p.y = SnapOutward(p.y, p.y == top);
  }
}

// SDL_RenderGeometry leaves the texture's colour and alpha modulation out, so
// brightness and blend parameter travel in the vertex colours.
int DrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   int handle, int transparent) {
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  SDL_Color tint = {(Uint8)draw_state.bright_r, (Uint8)draw_state.bright_g,
                    (Uint8)draw_state.bright_b, p.paint.alpha};
  SDL_Vertex corners[4] = {
      {{x1, y1}, tint, {0, 0}},
      {{x2, y2}, tint, {1, 0}},
      {{x3, y3}, tint, {1, 1}},
      {{x4, y4}, tint, {0, 1}},
  };
  CoverOverlappedPixels(corners);
  static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  return SDL_RenderGeometry(screen.renderer, p.texture, corners, 4, kTriangles, 6) == 0 ? 0 : -1;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int transparent) {
  return DrawImageQuadF((float)x1, (float)y1, (float)x2, (float)y2, (float)x3, (float)y3,
                        (float)x4, (float)y4, handle, transparent);
}

// The box covers x1..x2-1 and y1..y2-1, as the pictures do.
int DrawBox(int x1, int y1, int x2, int y2, unsigned color, int filled) {
  if (!CanDraw()) return -1;
  Paint paint = PaintFor(1);
  int r = (int)(color >> 16 & 0xFF) * draw_state.bright_r / 255;
  int g = (int)(color >> 8 & 0xFF) * draw_state.bright_g / 255;
  int b = (int)(color & 0xFF) * draw_state.bright_b / 255;
  SDL_SetRenderDrawBlendMode(screen.renderer, paint.alpha == 255 && paint.blend == SDL_BLENDMODE_BLEND
                                                  ? SDL_BLENDMODE_NONE : paint.blend);
  SDL_SetRenderDrawColor(screen.renderer, (Uint8)r, (Uint8)g, (Uint8)b, paint.alpha);
  SDL_Rect rect = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, abs(x2 - x1), abs(y2 - y1)};
  int result = filled ? SDL_RenderFillRect(screen.renderer, &rect)
                      : SDL_RenderDrawRect(screen.renderer, &rect);
  return result == 0 ? 0 : -1;
}

int SetBlendMode(int mode, int param) {
  if (mode != BLEND_NONE && mode != BLEND_ALPHA && mode != BLEND_ADD) return -1;
  draw_state.blend_mode = mode;
  draw_state.blend_param = Clamp255(param);
  return 0;
}

int SetDrawBrightness(int r, int g, int b) {
  draw_state.bright_r = Clamp255(r);
  draw_state.bright_g = Clamp255(g);
  draw_state.bright_b = Clamp255(b);
  return 0;
}

int SetSmoothScaling(int on) {
  draw_state.smooth = on ? 1 : 0;
  return 0;
}

unsigned MakeColor(int r, int g, int b) {
  return ((unsigned)Clamp255(r) << 16) | ((unsigned)Clamp255(g) << 8) | (unsigned)Clamp255(b);
}
