"""The stage pictures: each stage drawn as one 20480 x 1440 picture from the
shapes of its source (tools/stage_source.py) over a backdrop of its own, and
saved as two halves

    img/stageN/haikei1.jpg     world x 0..10239
    img/stageN/haikei2.jpg     world x 10240..20479

Every edge of a shape is drawn as a surface line right over the segment the
game reads from it; a shape's @style changes only how it is painted.

The drawing is deterministic: fixed seeds for every random choice, no metadata
in the JPEG files.
"""
import math
import os
import random

import cairo
import numpy as np
from PIL import Image

from stage_source import WORLD_H, WORLD_W, surface_pieces

HALF_W = 10240
JPEG_QUALITY = 85


# ---- drawing helpers ------------------------------------------------------------

def hexrgb(h, a=1.0):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(len(c1)))


def smooth_noise(rng, size, cells):
    """Tileable value noise in 0..1, size x size, from a cells x cells lattice."""
    lattice = rng.random((cells, cells))
    coords = np.arange(size) * cells / size
    i0 = np.floor(coords).astype(int)
    t = coords - i0
    t = t * t * (3 - 2 * t)
    i1 = (i0 + 1) % cells
    rows0 = lattice[i0] * (1 - t)[:, None] + lattice[i1] * t[:, None]
    return rows0[:, i0] * (1 - t)[None, :] + rows0[:, i1] * t[None, :]


def texture_tile(seed, size, base, dark, light, kind):
    """A seamless tile for filling solid ground, as a cairo pattern."""
    rng = np.random.default_rng(seed)
    n = (0.55 * smooth_noise(rng, size, 8) + 0.3 * smooth_noise(rng, size, 32)
         + 0.15 * smooth_noise(rng, size, 64))
    n = (n - n.min()) / max(n.max() - n.min(), 1e-6)
    yy, xx = np.mgrid[0:size, 0:size]
    if kind == 'bricks':
        row = yy // 32
        offset = (row % 2) * 32
        mortar = ((yy % 32) < 3) | (((xx + offset) % 64) < 3)
        n = np.where(mortar, 0.0, 0.35 + 0.65 * n)
    elif kind == 'planks':
        seam = (yy % 40) < 2
        grain = 0.5 + 0.5 * np.sin(xx * 0.05 + 6 * smooth_noise(rng, size, 16))
        n = np.where(seam, 0.0, 0.45 + 0.35 * n + 0.2 * grain)
    elif kind == 'bark':
        streak = smooth_noise(rng, size, 4)[:, :1] * np.ones((1, size))
        n = 0.5 * n + 0.5 * (0.5 + 0.5 * np.sin(yy * 0.5 + 8 * streak))
    elif kind == 'slabs':
        row = yy // 48
        offset = (row % 2) * 48
        seam = ((yy % 48) < 2) | (((xx + offset) % 96) < 2)
        n = np.where(seam, 0.1, 0.4 + 0.6 * n)
    base = np.array(base[:3]) * 255
    dark = np.array(dark[:3]) * 255
    light = np.array(light[:3]) * 255
    lo = np.clip(n * 2, 0, 1)[..., None]
    hi = np.clip(n * 2 - 1, 0, 1)[..., None]
    rgbv = np.where(n[..., None] < 0.5, dark + (base - dark) * lo, base + (light - base) * hi)
    return pattern_from_rgb(rgbv.astype(np.uint8))


def pattern_from_rgb(rgbv):
    h, w, _ = rgbv.shape
    data = np.zeros((h, w, 4), dtype=np.uint8)
    data[..., 0] = rgbv[..., 2]
    data[..., 1] = rgbv[..., 1]
    data[..., 2] = rgbv[..., 0]
    data[..., 3] = 255
    pixels = bytearray(data.tobytes())
    surf = cairo.ImageSurface.create_for_data(pixels, cairo.FORMAT_RGB24, w, h, w * 4)
    pat = cairo.SurfacePattern(surf)
    pat.set_extend(cairo.EXTEND_REPEAT)
    _pattern_pixels.append((pixels, surf))  # cairo reads them while drawing
    return pat


_pattern_pixels = []


def vertical_gradient(ctx, y0, y1, stops):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        grad.add_color_stop_rgba(t, *c)
    ctx.set_source(grad)
    ctx.rectangle(0, 0, WORLD_W, WORLD_H)
    ctx.fill()


def shape_path(ctx, shape):
    ctx.move_to(*shape[0])
    for p in shape[1:]:
        ctx.line_to(*p)
    ctx.close_path()




# ---- backdrops ------------------------------------------------------------------

def _blob(ctx, x, y, r):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()


def _ridge(ctx, rng, base, amp, colour, step=40):
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    waves = (1 / 2300.0, 1 / 900.0, 1 / 350.0)
    ctx.move_to(0, WORLD_H)
    for x in range(0, WORLD_W + step, step):
        y = base - amp * (0.6 * math.sin(x * 2 * math.pi * waves[0] + phases[0])
                          + 0.3 * math.sin(x * 2 * math.pi * waves[1] + phases[1])
                          + 0.1 * math.sin(x * 2 * math.pi * waves[2] + phases[2]))
        ctx.line_to(x, y)
    ctx.line_to(WORLD_W, WORLD_H)
    ctx.close_path()
    ctx.set_source_rgba(*colour)
    ctx.fill()


def _clouds(ctx, rng, count, y0, y1, colour):
    ctx.set_source_rgba(*colour)
    for _ in range(count):
        x = rng.uniform(0, WORLD_W)
        y = rng.uniform(y0, y1)
        w = rng.uniform(120, 360)
        for _ in range(6):
            _blob(ctx, x + rng.uniform(-w / 2, w / 2), y + rng.uniform(-18, 18),
                  rng.uniform(w * 0.15, w * 0.3))


def _ellipse(ctx, x, y, rx, ry):
    """Adds an ellipse to the path."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def _bbox(shape):
    xs = [p[0] for p in shape]
    ys = [p[1] for p in shape]
    return min(xs), min(ys), max(xs), max(ys)


def draw_terrain(ctx, source, look, rng):
    """Solid shapes: a fill in the shape's style with its details, a trim band
    inside along each surface, dressing along the floors, and the surface line
    itself drawn centred on the segment."""
    pieces = surface_pieces(source)
    for style, shape, _ in source.shapes:
        ctx.save()
        shape_path(ctx, shape)
        ctx.set_source(look['fills'].get(style, look['fills']['ground']))
        ctx.fill_preserve()
        ctx.clip()
        painter = look['painters'].get(style)
        if painter:
            painter(ctx, shape, rng)
        ctx.restore()
    ctx.save()
    for _, shape, _ in source.shapes:
        shape_path(ctx, shape)
    ctx.clip()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    for role in ('wall', 'ceiling', 'floor'):
        band, width = look['bands'][role]
        ctx.set_source_rgba(*band)
        ctx.set_line_width(width)
        for a, b, r, _, _ in pieces:
            if r == role:
                ctx.move_to(*a)
                ctx.line_to(*b)
        ctx.stroke()
    dress = look.get('dress')
    if dress:
        for a, b, r, _, _ in pieces:
            if r == 'floor':
                dress(ctx, a, b, rng)
    ctx.restore()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(3)
    for role in ('wall', 'ceiling', 'floor'):
        ctx.set_source_rgba(*look['lines'][role])
        for a, b, r, _, _ in pieces:
            if r == role:
                ctx.move_to(*a)
                ctx.line_to(*b)
        ctx.stroke()


def _along(a, b, step):
    """Points every `step` px along a->b with the unit normal pointing down."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    n = max(int(length // step), 1)
    for i in range(n):
        t = (i + 0.5) / n
        yield a[0] + dx * t, a[1] + dy * t


def _depth_shade(ctx, shape, y0, y1, alpha):
    """Darken a shape towards y1 (it is clipped to the shape)."""
    x0, _, x1, _ = _bbox(shape)
    grad = cairo.LinearGradient(0, y0, 0, y1)
    grad.add_color_stop_rgba(0, 0, 0, 0, 0)
    grad.add_color_stop_rgba(1, 0, 0, 0, alpha)
    ctx.set_source(grad)
    ctx.rectangle(x0 - 10, min(y0, y1) - 10, x1 - x0 + 20, abs(y1 - y0) + 20)
    ctx.fill()


# ---- stage 1: the forest ------------------------------------------------------------

def _forest_ground(ctx, shape, rng):
    _, top, _, _ = _bbox(shape)
    _depth_shade(ctx, shape, 1100, 1440, 0.45)
    # buried stones
    x0, _, x1, _ = _bbox(shape)
    for _ in range(int((x1 - x0) / 90)):
        x = rng.uniform(x0, x1)
        y = rng.uniform(top + 60, 1440)
        ctx.set_source_rgba(*hexrgb('#6b5a4a', 0.6))
        _ellipse(ctx, x, y, rng.uniform(14, 34), rng.uniform(8, 18))
        ctx.fill()


def _forest_log(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    ctx.set_source_rgba(*hexrgb('#3a2616', 0.5))
    ctx.set_line_width(2)
    for y in range(int(y0) + 6, int(y1), 7):
        ctx.move_to(x0, y + rng.uniform(-1, 1))
        ctx.line_to(x1, y + rng.uniform(-1, 1))
    ctx.stroke()
    h = y1 - y0
    for x in (x0, x1):
        for k, c in ((1.0, '#c8a070'), (0.7, '#a87c50'), (0.4, '#c8a070'), (0.15, '#8a6038')):
            ctx.set_source_rgba(*hexrgb(c))
            _ellipse(ctx, x, (y0 + y1) / 2, h * 0.35 * k, h * 0.5 * k)
            ctx.fill()


def _forest_rock(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _depth_shade(ctx, shape, y0, y1, 0.35)
    ctx.set_source_rgba(*hexrgb('#3a3a40', 0.6))
    ctx.set_line_width(2)
    for _ in range(int((x1 - x0) / 60)):
        x = rng.uniform(x0, x1)
        y = rng.uniform(y0 + 8, y1)
        ctx.move_to(x, y)
        for _ in range(3):
            x += rng.uniform(-14, 14)
            y += rng.uniform(4, 12)
            ctx.line_to(x, y)
        ctx.stroke()


def _forest_dress(ctx, a, b, rng):
    ctx.set_line_width(2)
    for x, y in _along(a, b, 5):
        h = rng.uniform(6, 14)
        ctx.set_source_rgba(*mix(hexrgb('#2f7a2a'), hexrgb('#7cc050'), rng.random()))
        ctx.move_to(x + rng.uniform(-2, 2), y + 16)
        ctx.line_to(x + rng.uniform(-3, 3), y + 16 - h)
        ctx.stroke()
    for x, y in _along(a, b, 70):
        if rng.random() < 0.5:
            ctx.set_source_rgba(*rng.choice((hexrgb('#ffffff'), hexrgb('#ffd84a'), hexrgb('#ff8ab0'))))
            _blob(ctx, x + rng.uniform(-20, 20), y + 7, 3)


def backdrop_forest(ctx, rng, source, facts):
    vertical_gradient(ctx, 0, WORLD_H, [(0, hexrgb('#5d9fd8')), (0.55, hexrgb('#b9def0')),
                                        (1, hexrgb('#e6f2e0'))])
    _clouds(ctx, rng, 60, 80, 700, hexrgb('#ffffff', 0.75))
    _ridge(ctx, rng, 820, 160, hexrgb('#8fb4c4'))
    _ridge(ctx, rng, 960, 130, hexrgb('#6f9e8a'))
    for _ in range(260):
        x = rng.uniform(0, WORLD_W)
        foot = rng.uniform(1080, 1300)
        height = rng.uniform(260, 520)
        ctx.set_source_rgba(*hexrgb('#4a3a2a', 0.9))
        ctx.rectangle(x - 9, foot - height * 0.55, 18, height * 0.55 + 200)
        ctx.fill()
        leaf = mix(hexrgb('#2f6b3a'), hexrgb('#4f8f45'), rng.random())
        ctx.set_source_rgba(*leaf[:3], 0.92)
        top = foot - height
        for _ in range(7):
            _blob(ctx, x + rng.uniform(-60, 60), top + rng.uniform(0, height * 0.45),
                  rng.uniform(45, 85))
    _ridge(ctx, rng, 1250, 60, hexrgb('#3f6f45'))
    # the streams and the river that the gaps fall into
    vertical_gradient_band(ctx, 1330, WORLD_H, hexrgb('#3a78a8'), hexrgb('#173a5c'))
    ctx.set_source_rgba(*hexrgb('#bfe4ff', 0.55))
    ctx.set_line_width(2)
    for _ in range(900):
        x = rng.uniform(0, WORLD_W)
        y = rng.uniform(1345, 1430)
        ctx.move_to(x, y)
        ctx.line_to(x + rng.uniform(14, 40), y)
    ctx.stroke()


def vertical_gradient_band(ctx, y0, y1, top, bottom):
    grad = cairo.LinearGradient(0, y0, 0, y1)
    grad.add_color_stop_rgba(0, *top)
    grad.add_color_stop_rgba(1, *bottom)
    ctx.set_source(grad)
    ctx.rectangle(0, y0, WORLD_W, y1 - y0)
    ctx.fill()


# ---- stage 2: the sky ruins -------------------------------------------------------------

def _sky_island(ctx, shape, rng):
    _, y0, _, y1 = _bbox(shape)
    _depth_shade(ctx, shape, y0 + 40, min(y1, 1500), 0.5)


def _sky_column(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    ctx.set_source_rgba(*hexrgb('#efe9dc'))
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.fill()
    ctx.set_line_width(3)
    ctx.set_source_rgba(*hexrgb('#b8b0a0'))
    for x in range(int(x0) + 8, int(x1) - 4, 10):
        ctx.move_to(x, y0 + 16)
        ctx.line_to(x, y1)
    ctx.stroke()
    ctx.set_source_rgba(*hexrgb('#d8d0c0'))
    ctx.rectangle(x0, y0, x1 - x0, 14)
    ctx.fill()


def _sky_stone(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _depth_shade(ctx, shape, y0, y1, 0.3)
    ctx.set_source_rgba(*hexrgb('#7a7266', 0.7))
    ctx.set_line_width(2)
    for x in range(int(x0) + 40, int(x1) - 10, 48):
        ctx.move_to(x, y0 + 10)
        ctx.line_to(x, y1)
    ctx.stroke()


def _sky_dress(ctx, a, b, rng):
    for x, y in _along(a, b, 14):
        ctx.set_source_rgba(*mix(hexrgb('#4f8a48'), hexrgb('#8cc070'), rng.random()))
        _blob(ctx, x + rng.uniform(-5, 5), y + rng.uniform(6, 12), rng.uniform(4, 8))
    for x, y in _along(a, b, 120):
        if rng.random() < 0.4:
            ctx.set_source_rgba(*hexrgb('#fff6c0'))
            _blob(ctx, x, y + 6, 3)


def backdrop_sky(ctx, rng, source, facts):
    vertical_gradient(ctx, 0, WORLD_H, [(0, hexrgb('#2c4f9e')), (0.5, hexrgb('#7fa7e0')),
                                        (0.85, hexrgb('#f2d4b0')), (1, hexrgb('#f7e6c8'))])
    _clouds(ctx, rng, 90, 100, 1400, hexrgb('#ffffff', 0.55))
    for _ in range(70):
        x = rng.uniform(0, WORLD_W)
        y = rng.uniform(300, 1100)
        w = rng.uniform(120, 320)
        ctx.set_source_rgba(*hexrgb('#9aa6c8', 0.7))
        ctx.move_to(x - w / 2, y)
        ctx.line_to(x + w / 2, y)
        ctx.line_to(x + w * 0.2, y + w * 0.45)
        ctx.line_to(x - w * 0.15, y + w * 0.4)
        ctx.close_path()
        ctx.fill()
        for i in range(rng.randint(1, 4)):
            cx = x - w / 2 + w * (i + 0.5) / 4
            h = rng.uniform(40, 140)
            ctx.rectangle(cx - 8, y - h, 16, h)
            ctx.fill()
    # the sea of clouds a fall ends in
    _clouds(ctx, rng, 160, 1330, 1500, hexrgb('#ffffff', 0.85))


# ---- stage 3: the mansion ----------------------------------------------------------------

def _mansion_floor(ctx, shape, rng):
    _depth_shade(ctx, shape, 1250, 1440, 0.5)


def _mansion_ceiling(ctx, shape, rng):
    x0, _, x1, _ = _bbox(shape)
    ctx.set_source_rgba(*hexrgb('#2a1810', 0.35))
    for x in range(int(x0) - int(x0) % 320, int(x1), 320):
        ctx.rectangle(x + 20, -320, 280, 2000)
    ctx.fill()


def _panel(ctx, x, y, w, h, colour, line):
    ctx.set_source_rgba(*colour)
    ctx.rectangle(x, y, w, h)
    ctx.fill()
    ctx.set_source_rgba(*line)
    ctx.set_line_width(2)
    ctx.rectangle(x, y, w, h)
    ctx.stroke()


def _mansion_cabinet(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _panel(ctx, x0, y0, x1 - x0, y1 - y0, hexrgb('#5a3018'), hexrgb('#2a1408'))
    rows = 2
    for i in range(rows):
        top = y0 + 10 + i * (y1 - y0 - 14) / rows
        _panel(ctx, x0 + 8, top, x1 - x0 - 16, (y1 - y0 - 24) / rows, hexrgb('#6e3c1e'),
               hexrgb('#2a1408'))
        ctx.set_source_rgba(*hexrgb('#e0b860'))
        _blob(ctx, (x0 + x1) / 2, top + (y1 - y0 - 24) / rows / 2, 4)


def _mansion_bookcase(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _panel(ctx, x0, y0, x1 - x0, y1 - y0, hexrgb('#4a2814'), hexrgb('#20100a'))
    shelf = 42
    y = y0 + 10
    while y + shelf <= y1 - 4:
        x = x0 + 8
        while x < x1 - 12:
            w = rng.uniform(7, 14)
            h = rng.uniform(shelf * 0.6, shelf - 6)
            ctx.set_source_rgba(*rng.choice((hexrgb('#8a2030'), hexrgb('#203a70'),
                                             hexrgb('#2a6030'), hexrgb('#a08030'),
                                             hexrgb('#603080'))))
            ctx.rectangle(x, y + shelf - 4 - h, min(w, x1 - 8 - x), h)
            ctx.fill()
            x += w + 1
        ctx.set_source_rgba(*hexrgb('#2a1408'))
        ctx.rectangle(x0, y + shelf - 4, x1 - x0, 5)
        ctx.fill()
        y += shelf


def _mansion_table(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    ctx.set_source_rgba(*hexrgb('#f0e8d8'))
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.fill()
    ctx.set_source_rgba(*hexrgb('#c8b898'))
    for x in range(int(x0), int(x1), 12):
        _blob(ctx, x + 6, y1 - 4, 5)
    ctx.set_source_rgba(*hexrgb('#8a2030'))
    ctx.rectangle(x0 + (x1 - x0) * 0.35, y0, (x1 - x0) * 0.3, y1 - y0)
    ctx.fill()


def _mansion_chest(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _panel(ctx, x0, y0, x1 - x0, y1 - y0, hexrgb('#6a4020'), hexrgb('#2a1408'))
    ctx.set_source_rgba(*hexrgb('#50505a'))
    for x in (x0 + 14, x1 - 22):
        ctx.rectangle(x, y0, 8, y1 - y0)
    ctx.rectangle(x0, y0 + 26, x1 - x0, 6)
    ctx.fill()
    ctx.set_source_rgba(*hexrgb('#e0b860'))
    ctx.rectangle((x0 + x1) / 2 - 8, y0 + 22, 16, 18)
    ctx.fill()


def _mansion_balcony(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    _panel(ctx, x0, y0, x1 - x0, y1 - y0, hexrgb('#b8a888'), hexrgb('#5a4a38'))
    ctx.set_source_rgba(*hexrgb('#8a7a60'))
    for x in range(int(x0) + 10, int(x1) - 6, 24):
        ctx.rectangle(x, y0 + 8, 10, y1 - y0 - 12)
    ctx.fill()


def _mansion_dress(ctx, a, b, rng):
    ctx.set_source_rgba(*hexrgb('#e0b050', 0.9))
    ctx.set_line_width(2)
    ctx.move_to(a[0], a[1] + 8)
    ctx.line_to(b[0], b[1] + 8)
    ctx.stroke()


def backdrop_mansion(ctx, rng, source, facts):
    vertical_gradient(ctx, 0, WORLD_H, [(0, hexrgb('#3b2433')), (1, hexrgb('#5a3340'))])
    ctx.set_source_rgba(*hexrgb('#6b3b4a', 0.5))
    for x in range(0, WORLD_W, 48):
        ctx.rectangle(x, 0, 16, WORLD_H)
    ctx.fill()
    # wainscoting along the bottom of every wall
    ctx.set_source_rgba(*hexrgb('#3a2014', 0.7))
    ctx.rectangle(0, 1150, WORLD_W, 290)
    ctx.fill()
    for x in range(240, WORLD_W, 720):
        for y in (160, 760):
            ctx.set_source_rgba(*hexrgb('#1d1f3a'))
            ctx.rectangle(x, y, 150, 300)
            ctx.fill()
            ctx.set_source_rgba(*hexrgb('#c9d6ff', 0.25))
            _blob(ctx, x + 100, y + 70, 28)
            ctx.set_source_rgba(*hexrgb('#2a1a14'))
            ctx.set_line_width(10)
            ctx.rectangle(x, y, 150, 300)
            ctx.stroke()
            ctx.set_line_width(5)
            ctx.move_to(x + 75, y)
            ctx.line_to(x + 75, y + 300)
            ctx.move_to(x, y + 120)
            ctx.line_to(x + 150, y + 120)
            ctx.stroke()
            px = x + 360
            ctx.set_source_rgba(*hexrgb('#8a6a2a'))
            ctx.rectangle(px, y + 40, 110, 140)
            ctx.fill()
            ctx.set_source_rgba(*mix(hexrgb('#3a2a40'), hexrgb('#603040'), rng.random()))
            ctx.rectangle(px + 10, y + 50, 90, 120)
            ctx.fill()
            ctx.set_source_rgba(*hexrgb('#d8b080', 0.6))
            _blob(ctx, px + 55, y + 95, 18)
            for cx in (x + 250, x + 580):
                ctx.set_source_rgba(*hexrgb('#e8dcc0'))
                ctx.rectangle(cx - 4, y + 150, 8, 30)
                ctx.fill()
                ctx.set_source_rgba(*hexrgb('#ffd070', 0.35))
                _blob(ctx, cx, y + 140, 22)
                ctx.set_source_rgba(*hexrgb('#ffe9a0'))
                _blob(ctx, cx, y + 143, 5)
    for x in range(600, WORLD_W, 1500):
        ctx.set_source_rgba(*hexrgb('#c8a050'))
        ctx.set_line_width(3)
        ctx.move_to(x, 0)
        ctx.line_to(x, 780)
        ctx.stroke()
        ctx.arc(x, 780, 60, 0, math.pi)
        ctx.stroke()
        for i in range(5):
            cx = x - 60 + i * 30
            ctx.set_source_rgba(*hexrgb('#ffd070', 0.3))
            _blob(ctx, cx, 765, 14)
            ctx.set_source_rgba(*hexrgb('#fff0b0'))
            _blob(ctx, cx, 768, 4)


# ---- stage 4: the tower -----------------------------------------------------------------

def _tower_ground(ctx, shape, rng):
    _, y0, _, _ = _bbox(shape)
    _depth_shade(ctx, shape, max(y0, 300), 1440, 0.45)


def _tower_ceiling(ctx, shape, rng):
    _, _, _, y1 = _bbox(shape)
    _depth_shade(ctx, shape, y1, y1 - 400, 0.45)


def _tower_platform(ctx, shape, rng):
    x0, y0, x1, y1 = _bbox(shape)
    ctx.set_source_rgba(*hexrgb('#6a4a2a'))
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.fill()
    ctx.set_source_rgba(*hexrgb('#3a2614'))
    ctx.set_line_width(2)
    for x in range(int(x0) + 24, int(x1), 24):
        ctx.move_to(x, y0)
        ctx.line_to(x, y1)
    ctx.stroke()
    ctx.set_source_rgba(*hexrgb('#505060'))
    for x in (x0, x1 - 12):
        ctx.rectangle(x, y0, 12, y1 - y0)
    ctx.fill()


def _tower_pillar(ctx, shape, rng):
    x0, y0, x1, _ = _bbox(shape)
    _depth_shade(ctx, shape, y0, 1440, 0.5)
    ctx.set_source_rgba(*hexrgb('#2a2630', 0.6))
    ctx.set_line_width(4)
    for x in (x0 + 40, x1 - 40):
        ctx.move_to(x, y0 + 20)
        ctx.line_to(x, 1440)
    ctx.stroke()


def backdrop_tower(ctx, rng, source, facts):
    vertical_gradient(ctx, 0, WORLD_H, [(0, hexrgb('#2a2a38')), (1, hexrgb('#3c3644'))])
    ctx.set_source_rgba(*hexrgb('#1f1f2a', 0.6))
    for y in range(0, WORLD_H, 40):
        ctx.rectangle(0, y, WORLD_W, 3)
        off = 40 if (y // 40) % 2 else 0
        for x in range(off, WORLD_W, 80):
            ctx.rectangle(x, y, 3, 40)
    ctx.fill()
    for x in range(300, WORLD_W, 900):
        for y in (120, 700):
            ctx.set_source_rgba(*hexrgb('#0e1030'))
            ctx.move_to(x, y + 260)
            ctx.line_to(x, y + 70)
            ctx.arc(x + 70, y + 70, 70, math.pi, 2 * math.pi)
            ctx.line_to(x + 140, y + 260)
            ctx.close_path()
            ctx.fill()
            ctx.set_source_rgba(*hexrgb('#ffffff', 0.8))
            for _ in range(6):
                _blob(ctx, x + rng.uniform(15, 125), y + rng.uniform(40, 240), 1.6)
            bx = x + 400
            ctx.set_source_rgba(*mix(hexrgb('#6a1a2a'), hexrgb('#2a2a6a'), rng.random()))
            ctx.move_to(bx, y + 20)
            ctx.line_to(bx + 90, y + 20)
            ctx.line_to(bx + 90, y + 250)
            ctx.line_to(bx + 45, y + 210)
            ctx.line_to(bx, y + 250)
            ctx.close_path()
            ctx.fill()
            tx = x + 650
            ctx.set_source_rgba(*hexrgb('#ff9a40', 0.25))
            _blob(ctx, tx, y + 120, 40)
            ctx.set_source_rgba(*hexrgb('#ffd080'))
            _blob(ctx, tx, y + 125, 9)
            ctx.set_source_rgba(*hexrgb('#3a2a1a'))
            ctx.rectangle(tx - 5, y + 132, 10, 40)
            ctx.fill()
    # the shaft: darkness and spikes below the hanging platforms
    for x0, x1 in facts.stage4_pits:
        grad = cairo.LinearGradient(0, 1000, 0, WORLD_H)
        grad.add_color_stop_rgba(0, 0, 0, 0, 0)
        grad.add_color_stop_rgba(1, 0.02, 0, 0.04, 0.9)
        ctx.set_source(grad)
        ctx.rectangle(x0, 1000, x1 - x0, WORLD_H - 1000)
        ctx.fill()
        ctx.set_source_rgba(*hexrgb('#8a8a96'))
        for x in range(int(x0), int(x1), 28):
            ctx.move_to(x, WORLD_H)
            ctx.line_to(x + 14, 1320 + rng.uniform(-15, 15))
            ctx.line_to(x + 28, WORLD_H)
        ctx.fill()
    # chains holding the hanging platforms
    ctx.set_source_rgba(*hexrgb('#707078'))
    ctx.set_line_width(3)
    for style, shape, _ in source.shapes:
        if style != 'platform':
            continue
        x0, y0, x1, _ = _bbox(shape)
        for x in (x0 + 16, x1 - 16):
            for y in range(int(y0) - 14, -14, -14):
                _ellipse(ctx, x, y + 7, 4, 7)
                ctx.stroke()


# ---- per-stage looks --------------------------------------------------------------

def stage_looks():
    earth = texture_tile(11, 256, hexrgb('#7a5433'), hexrgb('#4e3420'), hexrgb('#9a7048'), 'earth')
    stone = texture_tile(22, 256, hexrgb('#b8b0a0'), hexrgb('#8a8274'), hexrgb('#d8d2c4'), 'slabs')
    planks = texture_tile(33, 256, hexrgb('#6a4028'), hexrgb('#3e2414'), hexrgb('#8a5836'), 'planks')
    bricks = texture_tile(44, 256, hexrgb('#6e6a70'), hexrgb('#444048'), hexrgb('#8e8a90'), 'bricks')
    return {
        1: dict(backdrop=backdrop_forest,
                fills={'ground': earth,
                       'log': texture_tile(12, 128, hexrgb('#7a5230'), hexrgb('#4a3018'),
                                           hexrgb('#946640'), 'bark'),
                       'rock': texture_tile(13, 256, hexrgb('#8a8a90'), hexrgb('#5a5a62'),
                                            hexrgb('#aaaab0'), 'stone')},
                painters={'ground': _forest_ground, 'log': _forest_log, 'rock': _forest_rock},
                dress=_forest_dress,
                bands={'floor': (hexrgb('#5aa040'), 30), 'ceiling': (hexrgb('#3a2816'), 18),
                       'wall': (hexrgb('#5e3f26'), 14)},
                lines={'floor': hexrgb('#b8e070'), 'ceiling': hexrgb('#24180c'),
                       'wall': hexrgb('#2e1f10')}),
        2: dict(backdrop=backdrop_sky,
                fills={'ground': stone},
                painters={'ground': _sky_island, 'block': _sky_island, 'column': _sky_column,
                          'box': _sky_stone},
                dress=_sky_dress,
                bands={'floor': (hexrgb('#6a9a58'), 22), 'ceiling': (hexrgb('#7a7266'), 20),
                       'wall': (hexrgb('#9a9282'), 14)},
                lines={'floor': hexrgb('#f0f6e0'), 'ceiling': hexrgb('#4a443a'),
                       'wall': hexrgb('#5a5448')}),
        3: dict(backdrop=backdrop_mansion,
                fills={'ground': planks,
                       'roof': texture_tile(34, 256, hexrgb('#5a3a2a'), hexrgb('#3a2418'),
                                            hexrgb('#6e4a34'), 'slabs')},
                painters={'ground': _mansion_floor, 'roof': _mansion_ceiling,
                          'cabinet': _mansion_cabinet, 'bookcase': _mansion_bookcase,
                          'table': _mansion_table, 'chest': _mansion_chest,
                          'balcony': _mansion_balcony},
                dress=_mansion_dress,
                bands={'floor': (hexrgb('#8a2030'), 20), 'ceiling': (hexrgb('#d8c8a8'), 24),
                       'wall': (hexrgb('#4a2c1a'), 16)},
                lines={'floor': hexrgb('#e8c070'), 'ceiling': hexrgb('#2a180c'),
                       'wall': hexrgb('#24140a')}),
        4: dict(backdrop=backdrop_tower,
                fills={'ground': bricks},
                painters={'ground': _tower_ground, 'roof': _tower_ceiling,
                          'platform': _tower_platform, 'pillar': _tower_pillar},
                bands={'floor': (hexrgb('#a09aa4'), 16), 'ceiling': (hexrgb('#302c34'), 18),
                       'wall': (hexrgb('#4e4a52'), 14)},
                lines={'floor': hexrgb('#e0dce8'), 'ceiling': hexrgb('#18161c'),
                       'wall': hexrgb('#1c1a20')}),
    }


def draw_stage_picture(stage, source, look, facts):
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, WORLD_W, WORLD_H)
    ctx = cairo.Context(surf)
    rng = random.Random(1000 + stage)
    look['backdrop'](ctx, rng, source, facts)
    draw_terrain(ctx, source, look, random.Random(2000 + stage))
    surf.flush()
    bgra = np.ndarray((WORLD_H, surf.get_stride() // 4, 4), dtype=np.uint8,
                      buffer=surf.get_data())[:, :WORLD_W]
    return Image.fromarray(np.ascontiguousarray(bgra[..., 2::-1]), 'RGB')


def save_jpeg(image, path):
    image.save(path, 'JPEG', quality=JPEG_QUALITY, optimize=False, progressive=False)



def write_stage_picture(stage, source, out_dir, facts, looks):
    picture = draw_stage_picture(stage, source, looks[stage], facts)
    img_dir = os.path.join(out_dir, 'img', f"stage{stage}")
    os.makedirs(img_dir, exist_ok=True)
    save_jpeg(picture.crop((0, 0, HALF_W, WORLD_H)), os.path.join(img_dir, 'haikei1.jpg'))
    save_jpeg(picture.crop((HALF_W, 0, WORLD_W, WORLD_H)), os.path.join(img_dir, 'haikei2.jpg'))
