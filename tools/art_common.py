"""Shared drawing kit for the game's pictures: surfaces, colours, outlined
shapes, text and deterministic PNG/JPEG output.

Everything is drawn with cairo into premultiplied ARGB surfaces and written
through PIL without any metadata, so the same source always gives the same
bytes.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image

TAU = 2.0 * math.pi


# ---- colours -------------------------------------------------------------------

def rgb(hexstr, a=1.0):
    """'#rrggbb' -> (r, g, b, a) floats."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, f):
    """Darken (f < 1) or lighten towards white (f > 1)."""
    if f <= 1.0:
        return (c[0] * f, c[1] * f, c[2] * f, c[3])
    t = min(f - 1.0, 1.0)
    return (c[0] + (1 - c[0]) * t, c[1] + (1 - c[1]) * t, c[2] + (1 - c[2]) * t, c[3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def outline_of(c):
    """The ink colour used around a fill: a deep, slightly cool version of it."""
    return (c[0] * 0.28 + 0.04, c[1] * 0.25 + 0.03, c[2] * 0.3 + 0.08, 1.0)


# ---- surfaces ------------------------------------------------------------------

def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    return surf, ctx


def surface_to_array(surf):
    """Premultiplied BGRA surface -> straight RGBA uint8 array (h, w, 4)."""
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float64)
    a = bgra[:, :, 3]
    out = np.zeros((h, w, 4), dtype=np.uint8)
    safe = np.where(a > 0, a, 1.0)
    for dst, src in ((0, 2), (1, 1), (2, 0)):
        chan = np.where(a > 0, bgra[:, :, src] * 255.0 / safe, 0.0)
        out[:, :, dst] = np.clip(np.rint(chan), 0, 255).astype(np.uint8)
    out[:, :, 3] = bgra[:, :, 3].astype(np.uint8)
    return out


def save_png(surf, path, opaque=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    arr = surface_to_array(surf)
    if opaque:
        img = Image.fromarray(np.ascontiguousarray(arr[:, :, :3]), 'RGB')
    else:
        img = Image.fromarray(arr, 'RGBA')
    img.save(path, format='PNG', optimize=False, compress_level=9)


def save_jpg(surf, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    arr = surface_to_array(surf)
    Image.fromarray(np.ascontiguousarray(arr[:, :, :3]), 'RGB').save(path, format='JPEG', quality=90)


def make_sheet(frames, cell_w, cell_h, draw_frame):
    """One row of frames: draw_frame(ctx, i) draws frame i in a cell whose
    top-left corner is the origin; each cell is clipped to itself."""
    surf, ctx = new_surface(frames * cell_w, cell_h)
    for i in range(frames):
        ctx.save()
        ctx.rectangle(i * cell_w, 0, cell_w, cell_h)
        ctx.clip()
        ctx.translate(i * cell_w, 0)
        draw_frame(ctx, i)
        ctx.restore()
    return surf


def mirrored(ctx, width):
    """Flip the x axis inside a cell of the given width (art is built facing
    right and turned to face left, the way the game expects it)."""
    ctx.translate(width, 0)
    ctx.scale(-1, 1)


# ---- shapes --------------------------------------------------------------------

def set_col(ctx, c):
    ctx.set_source_rgba(*c)


def fill_stroke(ctx, fill, line=None, width=1.6):
    """Fill the current path, then ink its outline (cel look)."""
    if fill is not None:
        set_col(ctx, fill)
        if line is not None:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if line is not None:
        set_col(ctx, line)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.new_path()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, max(r, 0.01), 0, TAU)


def ellipse(ctx, x, y, rx, ry, rot=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(rot)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth_poly(ctx, pts, close=True, tension=0.5):
    """A closed (or open) Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    last = n if close else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3.0, p1[1] + (p2[1] - p0[1]) * tension / 3.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3.0, p2[1] - (p3[1] - p1[1]) * tension / 3.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def capsule_path(ctx, p0, p1, r0, r1):
    """A tapered limb: round ends of radius r0 at p0 and r1 at p1."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    d = math.hypot(dx, dy)
    if d < 1e-6:
        circle(ctx, p0[0], p0[1], max(r0, r1))
        return
    a = math.atan2(dy, dx)
    # angle offset of the tangent points for unequal radii
    s = max(-1.0, min(1.0, (r0 - r1) / d))
    off = math.acos(s)
    ctx.new_sub_path()
    ctx.arc(p1[0], p1[1], max(r1, 0.01), a - off, a + off)
    ctx.arc(p0[0], p0[1], max(r0, 0.01), a + off, a - off + TAU)
    ctx.close_path()


def limb(ctx, p0, p1, r0, r1, fill, line, width=1.6):
    capsule_path(ctx, p0, p1, r0, r1)
    fill_stroke(ctx, fill, line, width)


def radial_glow(ctx, x, y, r, inner, outer=None, mid=None):
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0, *inner)
    if mid is not None:
        g.add_color_stop_rgba(mid[0], *mid[1])
    g.add_color_stop_rgba(1, *(outer if outer is not None else with_alpha(inner, 0)))
    ctx.set_source(g)
    circle(ctx, x, y, r)
    ctx.fill()


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *c)
    return g


def star(ctx, x, y, r_out, r_in, points, rot=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points - math.pi / 2
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    poly(ctx, pts)


def sparkle(ctx, x, y, r, col):
    """A four-pointed glint."""
    set_col(ctx, col)
    star(ctx, x, y, r, r * 0.22, 4)
    ctx.fill()


# ---- text ----------------------------------------------------------------------

def font_options():
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    return fo


def text_path(ctx, text, x, y, size, family='DejaVu Serif', bold=True, italic=False,
              anchor='center', spacing=0.0):
    """Adds the outline of text to the path; anchor: 'center', 'left' or
    'right' horizontally at x; y is the baseline. Returns the text width."""
    ctx.select_font_face(family,
                         cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ctx.set_font_options(font_options())
    widths = [ctx.text_extents(ch).x_advance for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    if anchor == 'center':
        x0 = x - total / 2.0
    elif anchor == 'right':
        x0 = x - total
    else:
        x0 = x
    cx = x0
    for ch, w in zip(text, widths):
        ctx.move_to(cx, y)
        ctx.text_path(ch)
        cx += w + spacing
    return total


def fancy_text(ctx, text, x, y, size, fill, line, line_w=4.0, family='DejaVu Serif',
               bold=True, italic=False, anchor='center', spacing=0.0, glow=None, shadow=None):
    """Outlined display text with an optional soft glow and drop shadow.
    fill may be a colour tuple or a cairo pattern."""
    if shadow is not None:
        ctx.save()
        ctx.translate(shadow[0], shadow[1])
        text_path(ctx, text, x, y, size, family, bold, italic, anchor, spacing)
        set_col(ctx, shadow[2])
        ctx.set_line_width(line_w * 2)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    if glow is not None:
        for k in range(6, 0, -1):
            text_path(ctx, text, x, y, size, family, bold, italic, anchor, spacing)
            set_col(ctx, with_alpha(glow, glow[3] * 0.12))
            ctx.set_line_width(line_w + k * 3.0)
            ctx.stroke()
    text_path(ctx, text, x, y, size, family, bold, italic, anchor, spacing)
    set_col(ctx, line)
    ctx.set_line_width(line_w * 2)
    ctx.stroke_preserve()
    if isinstance(fill, tuple):
        set_col(ctx, fill)
    else:
        ctx.set_source(fill)
    ctx.fill()


class Rand:
    """A small seeded generator (xorshift) so every picture is reproducible
    independently of Python's own random module."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x & 0xFFFFFFFF
        return self.s

    def uniform(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next() / 4294967296.0)

    def int(self, a, b):
        return a + self.next() % (b - a + 1)
