"""The ordinary enemies of the four stages, one sheet per set.

Each creature is drawn facing right and the sheet turns it to face left.
The frames follow what the creature does in play:
  stage 1 forest:  enemy01 capshroom gunner  (stand, shoot, hop)
                   enemy02 bumblewisp        (wing beats)
                   enemy03 thornboar         (trot x4, leap)
  stage 2 sky:     enemy01 ruin gargoyle     (wing beats)
                   enemy02 veil phantom      (one picture; the game fades it)
                   enemy03 gale swallow      (wing beats)
  stage 3 mansion: enemy01 haunted armour    (walk x4)
                   enemy02 crimson bat       (wing beats)
                   enemy03 lantern doll      (drift x4)
  stage 4 tower:   enemy01 rotor drone       (rotor spin)
                   enemy02 eye turret        (ring turn, charge)
                   enemy03 gear crawler      (roll)
"""
import math
import os

from art_figure import cel
from art_common import (circle, ellipse, fill_stroke, limb, linear, make_sheet, mirrored,
                        outline_of, poly, radial_glow, rgb, save_png, set_col, shade, smooth_poly,
                        sparkle, star, with_alpha, TAU)

LINE = 1.6


def eye(ctx, x, y, r, iris, look=0.3, angry=False):
    ellipse(ctx, x, y, r, r * 1.15)
    fill_stroke(ctx, (1, 1, 1, 1), rgb('#1a1020'), 1.2)
    circle(ctx, x + r * look, y + r * 0.1, r * 0.62)
    set_col(ctx, iris)
    ctx.fill()
    circle(ctx, x + r * look * 1.2, y + r * 0.15, r * 0.3)
    set_col(ctx, rgb('#140a18'))
    ctx.fill()
    circle(ctx, x + r * look - r * 0.25, y - r * 0.3, r * 0.22)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    if angry:
        ctx.move_to(x - r * 1.2, y - r * 1.5)
        ctx.line_to(x + r * 1.1, y - r * 0.8)
        set_col(ctx, rgb('#1a1020'))
        ctx.set_line_width(2.0)
        ctx.stroke()


def shadow(ctx, x, y, rx):
    ellipse(ctx, x, y, rx, rx * 0.16)
    set_col(ctx, (0, 0, 0, 0.2))
    ctx.fill()


# ---- stage 1: forest -------------------------------------------------------------

def capshroom(ctx, i):
    """Hopping shooter: 0 stand, 1 shoot (squash, spore blast), 2 hop."""
    sq = [1.0, 0.86, 1.12][i]
    lift = [0, 0, 14][i]
    cx, base = 48, 86 - lift
    stem = rgb('#f3e4c8')
    cap = rgb('#e8402e')
    if i != 2:
        shadow(ctx, 48, 88, 24)
    # feet
    for dx, dy in ((-9, 0), (9, 0)):
        ey = base + (-4 if i == 2 else 0)
        ellipse(ctx, cx + dx + (4 if i == 2 else 0), ey, 7, 4)
        fill_stroke(ctx, rgb('#8a5a3a'), outline_of(rgb('#8a5a3a')), LINE)
    # stem body
    h = 28 * sq
    w = 17 / sq ** 0.5
    smooth_poly(ctx, [(cx - w, base - 2), (cx - w * 0.9, base - h * 0.6), (cx - w * 0.6, base - h),
                      (cx + w * 0.6, base - h), (cx + w * 0.95, base - h * 0.6), (cx + w, base - 2)], tension=0.5)
    cel(ctx, stem, outline_of(stem), LINE)
    # face on the stem
    eye(ctx, cx + 5, base - h * 0.55, 4.0, rgb('#3a8a2a'), look=0.45, angry=(i == 1))
    eye(ctx, cx + 14, base - h * 0.55, 3.0, rgb('#3a8a2a'), look=0.45, angry=(i == 1))
    if i == 1:
        ellipse(ctx, cx + 11, base - h * 0.28, 4, 3.5)
        fill_stroke(ctx, rgb('#6a1a20'), rgb('#2a0a10'), 1.0)
    else:
        ctx.move_to(cx + 7, base - h * 0.3)
        ctx.curve_to(cx + 9, base - h * 0.24, cx + 12, base - h * 0.24, cx + 14, base - h * 0.32)
        set_col(ctx, rgb('#2a0a10'))
        ctx.set_line_width(1.3)
        ctx.stroke()
    # cap
    top = base - h - 18 * sq
    capw = 34 / sq ** 0.3
    smooth_poly(ctx, [(cx - capw, base - h + 2), (cx - capw * 0.8, top + 6), (cx, top - 2),
                      (cx + capw * 0.8, top + 6), (cx + capw, base - h + 2), (cx, base - h + 6)], tension=0.45)
    cel(ctx, cap, outline_of(cap), LINE + 0.3)
    for (sx, sy, r) in ((-16, 8, 5), (2, 3, 6.5), (18, 10, 4.5), (-4, 14, 3.5)):
        circle(ctx, cx + sx, top + sy, r)
        set_col(ctx, rgb('#fff4e8'))
        ctx.fill()
    ctx.move_to(cx - capw * 0.6, top + 10)
    ctx.curve_to(cx - capw * 0.4, top + 2, cx - 8, top, cx - 2, top)
    set_col(ctx, with_alpha(rgb('#ffffff'), 0.5))
    ctx.set_line_width(2.2)
    ctx.stroke()
    if i == 1:
        # spore blast at the mouth
        radial_glow(ctx, cx + 30, base - h * 0.3, 14, rgb('#d8ff80', 0.9))
        for k in range(5):
            a = -0.6 + k * 0.3
            circle(ctx, cx + 28 + math.cos(a) * 12, base - h * 0.3 + math.sin(a) * 12, 2.2)
            set_col(ctx, rgb('#b8f060'))
            ctx.fill()


def bumblewisp(ctx, i):
    """A round forest bug with a glowing tail; the wings beat over four frames."""
    cx, cy = 32, 34 + [0, -1, 0, 1][i]
    wing = [1.0, 0.45, -0.2, 0.45][i]
    body = rgb('#ffc928')
    for side, dk in ((-1, 0.85), (1, 1.0)):
        ctx.save()
        ctx.translate(cx - 2, cy - 10)
        ctx.scale(1, wing if abs(wing) > 0.1 else 0.1)
        ellipse(ctx, -8 * side * 0.3 - 4, -10, 9, 13, -0.4 * side)
        ctx.restore()
        fill_stroke(ctx, rgb('#dff8ff', 0.75), rgb('#6aa0c0'), 1.2)
    radial_glow(ctx, cx - 16, cy + 4, 11, rgb('#c8ff90', 0.8))
    ellipse(ctx, cx - 10, cy + 3, 9, 8)
    fill_stroke(ctx, rgb('#2a2a30'), rgb('#101014'), LINE)
    ellipse(ctx, cx, cy, 15, 13)
    cel(ctx, body, outline_of(body), LINE)
    for k in range(2):
        ctx.move_to(cx - 9 + k * 7, cy - 12)
        ctx.curve_to(cx - 11 + k * 7, cy - 2, cx - 11 + k * 7, cy + 4, cx - 8 + k * 7, cy + 12)
        set_col(ctx, rgb('#3a2a20'))
        ctx.set_line_width(3.0)
        ctx.stroke()
    eye(ctx, cx + 7, cy - 2, 4.2, rgb('#d03030'), look=0.5)
    ctx.move_to(cx + 9, cy - 12)
    ctx.curve_to(cx + 12, cy - 20, cx + 16, cy - 22, cx + 18, cy - 20)
    set_col(ctx, rgb('#2a2a30'))
    ctx.set_line_width(1.5)
    ctx.stroke()
    circle(ctx, cx + 18, cy - 20, 2)
    set_col(ctx, rgb('#ff6060'))
    ctx.fill()
    poly(ctx, [(cx + 12, cy + 7), (cx + 19, cy + 9), (cx + 12, cy + 10)])
    fill_stroke(ctx, rgb('#2a2a30'), None)


def thornboar(ctx, i):
    """Walk-and-leap: frames 0..3 trot, frame 4 a leap."""
    leap = i == 4
    ph = 2 * math.pi * i / 4
    cx, cy = 46, 60 + (0 if leap else -1.5 * abs(math.sin(ph)))
    if leap:
        cy -= 6
    fur = rgb('#8a5a3c')
    dark = shade(fur, 0.7)
    if not leap:
        shadow(ctx, 46, 88, 28)
    legs = []
    for k, (hx, off) in enumerate(((-18, 0.0), (14, math.pi))):
        for near in (0, 1):
            a = 0.5 * math.sin(ph + off + near * math.pi) if not leap else (0.9 if hx > 0 else -0.9)
            legs.append((hx + near * 4, a, near))
    for hx, a, near in legs:
        if near:
            continue
        top = (cx + hx, cy + 8)
        foot = (top[0] + math.sin(a) * 18, top[1] + math.cos(a) * 18)
        limb(ctx, top, foot, 5, 3.5, dark, outline_of(fur), LINE)
    # body
    smooth_poly(ctx, [(cx - 32, cy + 2), (cx - 26, cy - 14), (cx - 4, cy - 20), (cx + 18, cy - 14),
                      (cx + 28, cy - 2), (cx + 22, cy + 14), (cx - 4, cy + 16), (cx - 26, cy + 12)], tension=0.5)
    cel(ctx, fur, outline_of(fur), LINE + 0.2)
    # thorny mane
    for k in range(6):
        bx = cx - 22 + k * 8
        by = cy - 16 + abs(k - 2.5) * 1.5
        poly(ctx, [(bx - 4, by + 3), (bx + 1 - (2 if leap else 0), by - 10), (bx + 4, by + 3)])
        fill_stroke(ctx, rgb('#4a7a2a'), rgb('#1f3a10'), 1.2)
    # head and snout
    smooth_poly(ctx, [(cx + 14, cy - 12), (cx + 30, cy - 10), (cx + 40, cy + 2), (cx + 38, cy + 10),
                      (cx + 24, cy + 12), (cx + 14, cy + 6)], tension=0.5)
    cel(ctx, fur, outline_of(fur), LINE)
    ellipse(ctx, cx + 39, cy + 5, 4, 5)
    fill_stroke(ctx, rgb('#e8a0a0'), outline_of(fur), 1.2)
    poly(ctx, [(cx + 31, cy + 9), (cx + 36, cy - 2), (cx + 34, cy + 10)])
    fill_stroke(ctx, rgb('#fff6e0'), rgb('#6a5a40'), 1.0)
    eye(ctx, cx + 27, cy - 4, 3.4, rgb('#ff3020'), look=0.4, angry=True)
    poly(ctx, [(cx + 16, cy - 12), (cx + 18, cy - 22), (cx + 23, cy - 12)])
    fill_stroke(ctx, dark, outline_of(fur), 1.2)
    for hx, a, near in legs:
        if not near:
            continue
        top = (cx + hx, cy + 8)
        foot = (top[0] + math.sin(a) * 18, top[1] + math.cos(a) * 18)
        limb(ctx, top, foot, 5.5, 4, fur, outline_of(fur), LINE)
        ellipse(ctx, foot[0] + 1, foot[1] + 1, 4, 2.6)
        fill_stroke(ctx, rgb('#2a2020'), None)
    # tail
    ctx.move_to(cx - 31, cy - 2)
    ctx.curve_to(cx - 38, cy - 8, cx - 36, cy - 14, cx - 40, cy - 16 + (4 if leap else math.sin(ph) * 3))
    set_col(ctx, outline_of(fur))
    ctx.set_line_width(2.2)
    ctx.stroke()
    if leap:
        for k in range(3):
            ctx.move_to(cx - 36, cy - 8 + k * 9)
            ctx.line_to(cx - 46 + k * 2, cy - 8 + k * 9)
            set_col(ctx, (1, 1, 1, 0.7))
            ctx.set_line_width(2)
            ctx.stroke()


# ---- stage 2: sky and ruins ------------------------------------------------------

def gargoyle(ctx, i):
    cx, cy = 54, 52 + [0, -3, 0, 3][i]
    stone = rgb('#8a8aa0')
    flap = [1.0, 0.3, -0.5, 0.3][i]
    # membrane wings beating around the shoulder: up, level, down, level
    beat = [0.75, 0.1, -0.7, 0.1][i]
    for dk, off, spread in ((0.7, -5, 0.85), (1.0, 3, 1.0)):
        ctx.save()
        ctx.translate(cx - 4 + off * 0.4, cy - 12)
        ctx.rotate(beat * spread)
        L = 44 * spread
        pts = [(0, -3), (-L * 0.5, -10), (-L, -4), (-L * 0.82, 12), (-L * 0.62, 7), (-L * 0.44, 15),
               (-L * 0.26, 9), (-L * 0.1, 13), (4, 6)]
        poly(ctx, pts)
        fill_stroke(ctx, shade(rgb('#6a5a8a'), dk), rgb('#241a34'), LINE)
        for tx, ty in ((-L * 0.82, 12), (-L * 0.44, 15), (-L * 0.1, 13)):
            ctx.move_to(-L * 0.5, -9)
            ctx.line_to(tx, ty)
        set_col(ctx, shade(rgb('#3a2a50'), dk))
        ctx.set_line_width(1.3)
        ctx.stroke()
        ctx.restore()
    # body
    smooth_poly(ctx, [(cx - 16, cy - 4), (cx - 6, cy - 18), (cx + 12, cy - 16), (cx + 18, cy),
                      (cx + 10, cy + 18), (cx - 10, cy + 16)], tension=0.55)
    cel(ctx, stone, outline_of(stone), LINE)
    for k in range(3):
        ctx.move_to(cx - 8 + k * 6, cy - 8)
        ctx.line_to(cx - 6 + k * 6, cy + 2)
    set_col(ctx, shade(stone, 0.65))
    ctx.set_line_width(1.2)
    ctx.stroke()
    # claws
    for dx in (-6, 6):
        limb(ctx, (cx + dx, cy + 14), (cx + dx + 4, cy + 24), 4, 3, shade(stone, 0.85), outline_of(stone), LINE)
    # head with horns and glowing eyes
    smooth_poly(ctx, [(cx + 4, cy - 22), (cx + 22, cy - 26), (cx + 30, cy - 16), (cx + 26, cy - 6),
                      (cx + 10, cy - 8)], tension=0.5)
    cel(ctx, stone, outline_of(stone), LINE)
    for hx in (6, 14):
        poly(ctx, [(cx + hx, cy - 23), (cx + hx - 6, cy - 36), (cx + hx + 4, cy - 25)])
        fill_stroke(ctx, rgb('#5a4a6a'), rgb('#241a34'), 1.2)
    radial_glow(ctx, cx + 21, cy - 17, 7, rgb('#ff4a4a', 0.9))
    ellipse(ctx, cx + 21, cy - 17, 3.2, 2)
    set_col(ctx, rgb('#fff0a0'))
    ctx.fill()
    poly(ctx, [(cx + 20, cy - 9), (cx + 29, cy - 11), (cx + 24, cy - 6)])
    fill_stroke(ctx, rgb('#3a1020'), None)
    # tail
    ctx.move_to(cx - 12, cy + 12)
    ctx.curve_to(cx - 26, cy + 22, cx - 30, cy + 10 + flap * 4, cx - 38, cy + 16)
    set_col(ctx, outline_of(stone))
    ctx.set_line_width(4)
    ctx.stroke_preserve()
    set_col(ctx, stone)
    ctx.set_line_width(2.2)
    ctx.stroke()
    poly(ctx, [(cx - 38, cy + 16), (cx - 44, cy + 10), (cx - 42, cy + 20)])
    fill_stroke(ctx, stone, outline_of(stone), 1.2)


def phantom(ctx, i):
    cx, cy = 48, 44
    veil = rgb('#b8c8ff')
    radial_glow(ctx, cx, cy, 44, rgb('#9ab0ff', 0.35))
    smooth_poly(ctx, [(cx - 24, cy - 2), (cx - 18, cy - 26), (cx, cy - 34), (cx + 18, cy - 26), (cx + 24, cy - 2),
                      (cx + 22, cy + 24), (cx + 14, cy + 36), (cx + 8, cy + 26), (cx, cy + 40), (cx - 8, cy + 26),
                      (cx - 16, cy + 38), (cx - 22, cy + 22)], tension=0.45)
    g = linear(cx, cy - 34, cx, cy + 40, [(0, with_alpha(veil, 0.95)), (0.6, with_alpha(veil, 0.8)),
                                          (1, with_alpha(shade(veil, 0.8), 0.25))])
    ctx.set_source(g)
    ctx.fill_preserve()
    set_col(ctx, rgb('#3a3a8a', 0.9))
    ctx.set_line_width(LINE)
    ctx.stroke()
    # mask face
    smooth_poly(ctx, [(cx - 11, cy - 18), (cx + 11, cy - 18), (cx + 13, cy - 2), (cx, cy + 10), (cx - 13, cy - 2)],
                tension=0.5)
    fill_stroke(ctx, rgb('#fbf4ea'), rgb('#4a3a5a'), 1.3)
    for ex in (-5.5, 5.5):
        ellipse(ctx, cx + ex, cy - 8, 3.5, 2.2, 0.3 if ex > 0 else -0.3)
        set_col(ctx, rgb('#3a1a6a'))
        ctx.fill()
        circle(ctx, cx + ex, cy - 8, 1.2)
        set_col(ctx, rgb('#ff60e0'))
        ctx.fill()
    ctx.move_to(cx - 4, cy + 2)
    ctx.curve_to(cx - 1, cy + 4, cx + 1, cy + 4, cx + 4, cy + 2)
    set_col(ctx, rgb('#4a3a5a'))
    ctx.set_line_width(1.2)
    ctx.stroke()
    # arms of mist
    for side in (-1, 1):
        ctx.move_to(cx + side * 20, cy + 2)
        ctx.curve_to(cx + side * 34, cy + 4, cx + side * 36, cy + 16, cx + side * 40, cy + 12)
        set_col(ctx, with_alpha(veil, 0.8))
        ctx.set_line_width(5)
        ctx.stroke()
    for k in range(3):
        sparkle(ctx, cx - 26 + k * 26, cy - 30 + (k % 2) * 52, 4, rgb('#ffffff', 0.9))


def swallow(ctx, i):
    cx, cy = 32, 32 + [0, -2, 0, 2][i]
    flap = [1.0, 0.2, -0.8, 0.2][i]
    body = rgb('#2a6ad0')
    for dk, off in ((0.75, -3), (1.0, 3)):
        base = (cx - 2 + off * 0.5, cy - 2)
        tip = (cx - 10 + off, cy - 4 - 24 * flap)
        ctx.move_to(base[0] - 6, base[1])
        ctx.curve_to(base[0] - 6, base[1] - 10 * flap, tip[0] - 4, tip[1] + 4, tip[0], tip[1])
        ctx.curve_to(tip[0] + 6, tip[1] + 10 * flap, base[0] + 6, base[1] - 4 * flap, base[0] + 6, base[1])
        ctx.close_path()
        fill_stroke(ctx, shade(body, dk), outline_of(body), LINE)
    smooth_poly(ctx, [(cx - 18, cy + 2), (cx - 6, cy - 8), (cx + 10, cy - 8), (cx + 18, cy), (cx + 8, cy + 8),
                      (cx - 8, cy + 8)], tension=0.5)
    cel(ctx, body, outline_of(body), LINE)
    smooth_poly(ctx, [(cx - 6, cy + 2), (cx + 12, cy - 2), (cx + 8, cy + 7), (cx - 4, cy + 7)], tension=0.5)
    fill_stroke(ctx, rgb('#f4f8ff'), None)
    poly(ctx, [(cx - 16, cy + 1), (cx - 30, cy - 6), (cx - 22, cy + 2), (cx - 30, cy + 9)])
    fill_stroke(ctx, shade(body, 0.8), outline_of(body), LINE)
    poly(ctx, [(cx + 17, cy - 3), (cx + 25, cy), (cx + 17, cy + 2)])
    fill_stroke(ctx, rgb('#f0b020'), rgb('#6a4a10'), 1.0)
    eye(ctx, cx + 10, cy - 3, 2.8, rgb('#101010'), look=0.4, angry=True)
    ctx.move_to(cx + 4, cy + 3)
    ctx.line_to(cx + 8, cy + 1)
    set_col(ctx, rgb('#e03030'))
    ctx.set_line_width(2)
    ctx.stroke()


# ---- stage 3: mansion -----------------------------------------------------------

def armour(ctx, i):
    ph = 2 * math.pi * i / 4
    cx = 48
    hip = (cx, 63 - abs(math.sin(ph)) * 1.5)
    steel = rgb('#9aa4bc')
    dark = shade(steel, 0.7)
    shadow(ctx, 48, 90, 24)
    for near in (0, 1):
        a = 0.35 * math.sin(ph + near * math.pi)
        knee = (hip[0] + math.sin(a) * 13, hip[1] + math.cos(a) * 13)
        b = a - 0.3 * max(0, math.cos(ph + near * math.pi))
        ankle = (knee[0] + math.sin(b) * 13, knee[1] + math.cos(b) * 13)
        col = steel if near else dark
        limb(ctx, hip, knee, 6, 5, col, outline_of(steel), LINE)
        limb(ctx, knee, ankle, 5, 4.5, col, outline_of(steel), LINE)
        poly(ctx, [(ankle[0] - 5, ankle[1] - 3), (ankle[0] + 9, ankle[1] - 1), (ankle[0] + 9, ankle[1] + 4),
                   (ankle[0] - 5, ankle[1] + 4)])
        fill_stroke(ctx, col, outline_of(steel), LINE)
        circle(ctx, knee[0], knee[1], 4)
        fill_stroke(ctx, rgb('#c8a040'), outline_of(steel), 1.0)
    # back arm with shield
    ellipse(ctx, cx - 14, hip[1] - 14, 10, 16)
    fill_stroke(ctx, rgb('#5a2a6a'), rgb('#1a0a20'), LINE)
    star(ctx, cx - 14, hip[1] - 14, 6, 2.5, 4)
    fill_stroke(ctx, rgb('#d8b040'), None)
    # torso
    smooth_poly(ctx, [(cx - 14, hip[1] - 2), (cx - 16, hip[1] - 24), (cx - 8, hip[1] - 32), (cx + 10, hip[1] - 32),
                      (cx + 16, hip[1] - 22), (cx + 12, hip[1] - 2)], tension=0.4)
    cel(ctx, steel, outline_of(steel), LINE)
    ctx.move_to(cx, hip[1] - 30)
    ctx.line_to(cx + 1, hip[1] - 4)
    set_col(ctx, shade(steel, 1.3))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.rectangle(cx - 14, hip[1] - 6, 27, 5)
    fill_stroke(ctx, rgb('#c8a040'), outline_of(steel), 1.0)
    # helmet with a ghostly glow in the slit
    hx, hy = cx + 2, hip[1] - 42
    smooth_poly(ctx, [(hx - 11, hy + 8), (hx - 12, hy - 6), (hx, hy - 13), (hx + 12, hy - 6), (hx + 12, hy + 8),
                      (hx, hy + 11)], tension=0.5)
    cel(ctx, steel, outline_of(steel), LINE)
    poly(ctx, [(hx - 2, hy - 12), (hx + 1, hy - 19 - math.sin(ph) * 2), (hx + 5, hy - 11)])
    fill_stroke(ctx, rgb('#c02040'), rgb('#400a14'), 1.0)
    ctx.rectangle(hx, hy - 2, 12, 3.5)
    set_col(ctx, rgb('#1a1020'))
    ctx.fill()
    radial_glow(ctx, hx + 8, hy, 7, rgb('#70ffb0', 0.9))
    # front arm with a sword held up
    hand = (cx + 16, hip[1] - 18 + math.sin(ph) * 2)
    limb(ctx, (cx + 4, hip[1] - 28), hand, 5.5, 4.5, steel, outline_of(steel), LINE)
    ctx.save()
    ctx.translate(*hand)
    ctx.rotate(-1.2)
    poly(ctx, [(0, -2), (30, -2.5), (35, 0), (30, 2.5), (0, 2)])
    fill_stroke(ctx, rgb('#e0e8f4'), rgb('#404860'), 1.0)
    ctx.rectangle(-2, -5, 3, 10)
    fill_stroke(ctx, rgb('#c8a040'), None)
    ctx.restore()
    circle(ctx, hand[0], hand[1], 4.5)
    fill_stroke(ctx, steel, outline_of(steel), 1.2)


def bat(ctx, i):
    cx, cy = 32, 30 + [0, -2, 0, 2][i]
    flap = [1.0, 0.1, -0.9, 0.1][i]
    body = rgb('#7a1a3a')
    wing = rgb('#4a1a4a')
    for side in (-1, 1):
        tip = (cx + side * 30, cy - 20 * flap)
        ctx.move_to(cx + side * 4, cy - 2)
        ctx.curve_to(cx + side * 12, cy - 14 * flap - 4, tip[0] - side * 6, tip[1] - 4, tip[0], tip[1])
        for k in range(3):
            ctx.line_to(tip[0] - side * (6 + k * 7), cy + 6 - 6 * flap + (k % 2) * -4)
        ctx.line_to(cx + side * 4, cy + 6)
        ctx.close_path()
        fill_stroke(ctx, wing, outline_of(wing), LINE)
    ellipse(ctx, cx, cy + 2, 10, 11)
    cel(ctx, body, outline_of(body), LINE)
    for side in (-1, 1):
        poly(ctx, [(cx + side * 3, cy - 7), (cx + side * 9, cy - 18), (cx + side * 9, cy - 5)])
        fill_stroke(ctx, body, outline_of(body), 1.2)
    eye(ctx, cx + 4, cy, 3.0, rgb('#ffd020'), look=0.3)
    eye(ctx, cx - 4, cy, 2.6, rgb('#ffd020'), look=0.3)
    poly(ctx, [(cx + 1, cy + 6), (cx + 3, cy + 10), (cx + 5, cy + 6)])
    fill_stroke(ctx, (1, 1, 1, 1), None)


def lantern_doll(ctx, i):
    ph = 2 * math.pi * i / 4
    cx, cy = 48, 46 + math.sin(ph) * 3
    dress = rgb('#c03a6a')
    radial_glow(ctx, cx + 22, cy + 6, 22, rgb('#ffb040', 0.55 + 0.2 * math.cos(ph)))
    # floating dress
    smooth_poly(ctx, [(cx - 8, cy - 6), (cx + 8, cy - 6), (cx + 18, cy + 26), (cx + 8 + math.sin(ph) * 3, cy + 32),
                      (cx - 4, cy + 28), (cx - 18 - math.sin(ph) * 3, cy + 30)], tension=0.4)
    cel(ctx, dress, outline_of(dress), LINE)
    ctx.move_to(cx - 17, cy + 26)
    ctx.curve_to(cx - 6, cy + 31, cx + 6, cy + 31, cx + 17, cy + 24)
    set_col(ctx, rgb('#fff0f4'))
    ctx.set_line_width(3)
    ctx.stroke()
    # head
    circle(ctx, cx, cy - 16, 13)
    fill_stroke(ctx, rgb('#fbeee4'), rgb('#5a3a3a'), LINE)
    smooth_poly(ctx, [(cx - 14, cy - 12), (cx - 14, cy - 26), (cx, cy - 32), (cx + 14, cy - 26), (cx + 14, cy - 18),
                      (cx + 6, cy - 24), (cx - 4, cy - 22), (cx - 10, cy - 14), (cx - 12, cy + 2), (cx - 18, cy - 2)],
                tension=0.4)
    fill_stroke(ctx, rgb('#f0d060'), rgb('#6a4a10'), LINE)
    poly(ctx, [(cx - 4, cy - 31), (cx - 12, cy - 38), (cx - 12, cy - 28)])
    fill_stroke(ctx, rgb('#3a1a5a'), None)
    poly(ctx, [(cx - 4, cy - 31), (cx + 4, cy - 38), (cx + 4, cy - 28)])
    fill_stroke(ctx, rgb('#3a1a5a'), None)
    # button eyes and a stitched smile
    for ex in (2, 9):
        circle(ctx, cx + ex, cy - 15, 2.6)
        fill_stroke(ctx, rgb('#201030'), None)
        circle(ctx, cx + ex - 0.8, cy - 15.8, 0.8)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
    ctx.move_to(cx + 1, cy - 8)
    ctx.curve_to(cx + 4, cy - 5, cx + 8, cy - 5, cx + 11, cy - 9)
    set_col(ctx, rgb('#7a2030'))
    ctx.set_line_width(1.2)
    ctx.stroke()
    # the lantern in its hand
    hx, hy = cx + 22, cy + 4 + math.sin(ph + 1) * 2
    limb(ctx, (cx + 6, cy), (hx - 3, hy - 8), 3, 2.5, rgb('#fbeee4'), rgb('#5a3a3a'), 1.2)
    ctx.move_to(hx - 3, hy - 8)
    ctx.line_to(hx, hy - 6)
    set_col(ctx, rgb('#3a2a1a'))
    ctx.set_line_width(1.2)
    ctx.stroke()
    smooth_poly(ctx, [(hx - 6, hy - 5), (hx + 6, hy - 5), (hx + 7, hy + 6), (hx, hy + 9), (hx - 7, hy + 6)],
                tension=0.4)
    fill_stroke(ctx, rgb('#ffd070', 0.95), rgb('#5a3a10'), 1.3)
    ellipse(ctx, hx, hy + 1, 2.5, 3.5 + math.cos(ph))
    set_col(ctx, rgb('#ff6020'))
    ctx.fill()


# ---- stage 4: tower machines -----------------------------------------------------

def drone(ctx, i):
    cx, cy = 32, 36
    metal = rgb('#7c8aa0')
    ang = i * math.pi / 4
    # rotor
    ctx.move_to(cx, cy - 12)
    ctx.line_to(cx, cy - 18)
    set_col(ctx, rgb('#303848'))
    ctx.set_line_width(2.5)
    ctx.stroke()
    w = 24 * abs(math.cos(ang)) + 4
    ellipse(ctx, cx, cy - 19, w, 2.6)
    fill_stroke(ctx, rgb('#c0c8d8', 0.9), rgb('#303848'), 1.0)
    ellipse(ctx, cx, cy - 19, 26, 3.4)
    set_col(ctx, rgb('#c0c8d8', 0.25))
    ctx.fill()
    # body
    smooth_poly(ctx, [(cx - 16, cy - 4), (cx - 10, cy - 13), (cx + 10, cy - 13), (cx + 18, cy - 2), (cx + 12, cy + 10),
                      (cx - 12, cy + 10)], tension=0.5)
    cel(ctx, metal, outline_of(metal), LINE)
    ctx.rectangle(cx - 14, cy - 2, 28, 4)
    set_col(ctx, rgb('#f0b020'))
    ctx.fill()
    for k in range(4):
        ctx.rectangle(cx - 12 + k * 7, cy - 2, 3.5, 4)
    set_col(ctx, rgb('#202020'))
    ctx.fill()
    # eye lens
    circle(ctx, cx + 9, cy + 4, 5)
    fill_stroke(ctx, rgb('#202838'), rgb('#101418'), 1.2)
    radial_glow(ctx, cx + 10, cy + 4, 6 + (i % 2) * 2, rgb('#ff3030', 0.9))
    circle(ctx, cx + 10, cy + 4, 2)
    set_col(ctx, rgb('#fff0f0'))
    ctx.fill()
    # legs/claws
    for side in (-1, 1):
        ctx.move_to(cx + side * 8, cy + 9)
        ctx.line_to(cx + side * 12, cy + 17)
        ctx.line_to(cx + side * 9, cy + 22)
        set_col(ctx, rgb('#303848'))
        ctx.set_line_width(2.2)
        ctx.stroke()
    # thruster glow under it
    radial_glow(ctx, cx, cy + 14, 8, rgb('#60c0ff', 0.5 + 0.15 * (i % 2)))


def eye_turret(ctx, i):
    cx, cy = 32, 32
    metal = rgb('#5a6478')
    ang = i * math.pi / 8
    charge = [0.3, 0.5, 0.8, 1.0][i]
    # spinning outer ring with fins
    for k in range(6):
        a = ang + k * math.pi / 3
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(a)
        poly(ctx, [(18, -4), (27, 0), (18, 4)])
        ctx.restore()
        fill_stroke(ctx, rgb('#f0b020'), rgb('#5a3a08'), 1.2)
    circle(ctx, cx, cy, 20)
    cel(ctx, metal, outline_of(metal), LINE)
    circle(ctx, cx, cy, 14)
    fill_stroke(ctx, rgb('#e8ecf4'), outline_of(metal), 1.2)
    radial_glow(ctx, cx + 3, cy, 12 * charge + 4, rgb('#ff40a0', 0.8))
    circle(ctx, cx + 4, cy, 7)
    set_col(ctx, rgb('#c01870'))
    ctx.fill()
    circle(ctx, cx + 5, cy, 3.2)
    set_col(ctx, rgb('#200818'))
    ctx.fill()
    circle(ctx, cx + 2.5, cy - 2.5, 1.8)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    # eyelid shutters
    for side in (-1, 1):
        ctx.move_to(cx - 13, cy + side * (9 - 3 * charge))
        ctx.curve_to(cx - 4, cy + side * (13 - 2 * charge), cx + 4, cy + side * (13 - 2 * charge),
                     cx + 13, cy + side * (9 - 3 * charge))
        set_col(ctx, outline_of(metal))
        ctx.set_line_width(2)
        ctx.stroke()


def gear_crawler(ctx, i):
    cx, cy = 32, 36
    ang = -i * math.pi / 8
    metal = rgb('#b07a30')
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(ang)
    teeth = 10
    pts = []
    for k in range(teeth * 4):
        a = k * TAU / (teeth * 4)
        r = 21 if (k % 4) in (1, 2) else 16.5
        pts.append((r * math.cos(a), r * math.sin(a)))
    poly(ctx, pts)
    cel(ctx, metal, outline_of(metal), LINE)
    circle(ctx, 0, 0, 11)
    fill_stroke(ctx, shade(metal, 0.75), outline_of(metal), 1.2)
    for k in range(4):
        a = k * math.pi / 2
        circle(ctx, 7 * math.cos(a), 7 * math.sin(a), 2)
        set_col(ctx, shade(metal, 0.45))
        ctx.fill()
    ctx.restore()
    # the body riding on the gear
    smooth_poly(ctx, [(cx - 12, cy - 10), (cx - 8, cy - 24), (cx + 10, cy - 26), (cx + 18, cy - 14),
                      (cx + 12, cy - 6)], tension=0.5)
    fill_stroke(ctx, rgb('#5a6a80'), rgb('#1a2030'), LINE)
    circle(ctx, cx + 8, cy - 17, 5)
    fill_stroke(ctx, rgb('#202838'), None)
    radial_glow(ctx, cx + 9, cy - 17, 6, rgb('#60ff90', 0.9))
    circle(ctx, cx + 9, cy - 17, 2)
    set_col(ctx, rgb('#f0fff0'))
    ctx.fill()
    ctx.move_to(cx - 6, cy - 24)
    ctx.line_to(cx - 10, cy - 31)
    set_col(ctx, rgb('#1a2030'))
    ctx.set_line_width(1.5)
    ctx.stroke()
    circle(ctx, cx - 10, cy - 31, 2.2)
    set_col(ctx, rgb('#ff5050') if i % 2 == 0 else rgb('#802020'))
    ctx.fill()
    shadow(ctx, cx, cy + 23, 16)


ENEMIES = [
    # folder, file, routine, size of a picture the game loads whole (a sheet's
    # frames and cells are the ones the game cuts it into)
    ('stage1', 'enemy01.png', capshroom, None),
    ('stage1', 'enemy02.png', bumblewisp, None),
    ('stage1', 'enemy03.png', thornboar, None),
    ('stage2', 'enemy01.png', gargoyle, None),
    ('stage2', 'enemy02.png', phantom, 96),
    ('stage2', 'enemy03.png', swallow, None),
    ('stage3', 'enemy01.png', armour, None),
    ('stage3', 'enemy02.png', bat, None),
    ('stage3', 'enemy03.png', lantern_doll, None),
    ('stage4', 'enemy01.png', drone, None),
    ('stage4', 'enemy02.png', eye_turret, None),
    ('stage4', 'enemy03.png', gear_crawler, None),
]


def _form(facts, folder, name, single):
    game_path = f'dat/img/{folder}/{name}'
    form = facts.sheet(game_path)
    if (form is None) == (single is None):
        raise ValueError(f"{game_path}: the game loads it " + ("whole" if form is None else "as a sheet"))
    if form is None:
        return 1, single
    frames, cell_w, cell_h = form
    if cell_w != cell_h:
        raise ValueError(f"{game_path}: creature cells are square")
    return frames, cell_w


def generate_enemies(img_dir, facts):
    for folder, name, routine, single in ENEMIES:
        frames, cell = _form(facts, folder, name, single)

        def frame(ctx, i, routine=routine, cell=cell):
            mirrored(ctx, cell)
            routine(ctx, i)
        save_png(make_sheet(frames, cell, cell, frame), os.path.join(img_dir, folder, name))
