// Drawing into the back buffer: pictures, quads, boxes, and the state they
// are drawn with (blend mode, brightness, filtering).
#include <cmath>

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

int DrawImage(int x, int y, int handle, int transparent) {
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  SDL_Rect dst = {x, y, p.w, p.h};
  return SDL_RenderCopy(screen.renderer, p.texture, nullptr, &dst) == 0 ? 0 : -1;
}

static int DrawCentred(float x, float y, double scale, double angle, int handle, int transparent,
                       int mirrored) {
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
  Prepared p = Prepare(handle, transparent);
  if (!p.texture) return -1;
  int left = src_x > 0 ? src_x : 0, top = src_y > 0 ? src_y : 0;
  int right = src_x + width < p.w ? src_x + width : p.w;
  int bottom = src_y + height < p.h ? src_y + height : p.h;
  if (right <= left || bottom <= top) return 0;
  SDL_Rect src = {left, top, right - left, bottom - top};
  int shift = mirrored ? src_x + width - right : left - src_x;
  SDL_Rect dst = {x + shift, y + top - src_y, src.w, src.h};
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
