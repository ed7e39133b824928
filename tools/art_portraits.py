"""Conversation portraits: 256 x 384 busts on a transparent background, each
character turned three-quarters to the right, one picture per expression."""
import math
import os

from art_common import (TAU, circle, ellipse, fill_stroke, linear, new_surface, outline_of, poly,
                        radial_glow, rgb, save_png, set_col, shade, smooth_poly, sparkle, star,
                        with_alpha)

W, H = 256, 384
INK = rgb('#2a1626')

# expression -> face settings
EXPR = {
    'normal':     dict(eyes='open', brow=0.0, mouth='calm', blush=0.3),
    'smile':      dict(eyes='happy', brow=-0.15, mouth='grin', blush=0.6),
    'angry':      dict(eyes='narrow', brow=0.9, mouth='frown_teeth', blush=0.0, mark=True),
    'surprised':  dict(eyes='wide', brow=-0.8, mouth='o', blush=0.2, sweat=True),
    'sad':        dict(eyes='down', brow=-0.7, mouth='sad', blush=0.1, tear=True),
    'determined': dict(eyes='sharp', brow=0.45, mouth='firm', blush=0.2, shine=True),
}

ORDER6 = ['normal', 'smile', 'angry', 'surprised', 'sad', 'determined']


def P(**kw):
    d = dict(skin=rgb('#ffe3d2'), hair=rgb('#c8d0e0'), eye=rgb('#3a90e0'), style='long',
             outfit=rgb('#2f5fd0'), outfit2=rgb('#f2f4fa'), trim=rgb('#f0c850'), acc=None, accent=None,
             build=1.0, jaw=1.0)
    d.update(kw)
    return d


CAST = {
    '01frima': P(hair=rgb('#d6dde9'), eye=rgb('#2fa8e8'), style='long', outfit=rgb('#2f5fd0'),
                 outfit2=rgb('#f2f4fa'), trim=rgb('#f0c850'), acc='ribbon', accent=rgb('#3a7af0'),
                 collar=rgb('#3a80f0'), gem=rgb('#5ff0ff')),
    '03sceline': P(hair=rgb('#e6f3ff'), eye=rgb('#3a78f0'), style='twin', outfit=rgb('#3a6ad0'),
                   outfit2=rgb('#f4f8ff'), trim=rgb('#c0d8ff'), acc='circlet', accent=rgb('#80e0ff'),
                   collar=rgb('#f4f8ff'), gem=rgb('#80e0ff')),
    '04vaunra': P(hair=rgb('#d8283c'), eye=rgb('#ffb020'), style='twin', outfit=rgb('#b81c2c'),
                  outfit2=rgb('#2a1a22'), trim=rgb('#f0c040'), acc='horns', accent=rgb('#2a1a22'),
                  collar=rgb('#2a1a22'), gem=rgb('#ff6040')),
    '05dolcet': P(hair=rgb('#8c6ad8'), eye=rgb('#e040a8'), style='bob', outfit=rgb('#4c2a7a'),
                  outfit2=rgb('#ffffff'), trim=rgb('#ffffff'), acc='headband', accent=rgb('#ffffff'),
                  collar=rgb('#ffffff'), gem=rgb('#e040a8')),
    '06gelmi-': P(hair=rgb('#86d86a'), eye=rgb('#f0c020'), style='long', outfit=rgb('#2f9a5a'),
                  outfit2=rgb('#d8f0a0'), trim=rgb('#e8d040'), acc='hat', accent=rgb('#1c6a3c'),
                  collar=rgb('#d8f0a0'), gem=rgb('#ffe060')),
    '07hondra': P(hair=rgb('#ff7a1c'), eye=rgb('#e05010'), style='spiky', outfit=rgb('#f08a24'),
                  outfit2=rgb('#5a3a28'), trim=rgb('#c0c4cc'), skin=rgb('#ebb48c'), acc='headband_band',
                  accent=rgb('#c85a18'), build=1.25, jaw=1.1, collar=rgb('#ffc060'), gem=rgb('#ffb040')),
    '08velpie': P(hair=rgb('#ff9ac8'), eye=rgb('#e0508a'), style='buns', outfit=rgb('#ff7ab0'),
                  outfit2=rgb('#fff4f8'), trim=rgb('#ffffff'), acc='ribbon', accent=rgb('#ff4a8a'),
                  collar=rgb('#fff4f8'), gem=rgb('#ffe060')),
}

COUNTS = [('01frima', 6), ('02nocta', 1), ('03sceline', 3), ('04vaunra', 5), ('05dolcet', 3),
          ('06gelmi-', 4), ('07hondra', 4), ('08velpie', 3)]

# head geometry: skull centre and radius; the face looks right
HX, HY, HR = 124.0, 142.0, 60.0


def draw_back_hair(ctx, c):
    style = c['style']
    col = shade(c['hair'], 0.82)
    line = outline_of(c['hair'])
    if style in ('long',):
        smooth_poly(ctx, [(HX - 40, HY - 50), (HX - 66, HY + 10), (HX - 74, HY + 120), (HX - 60, HY + 200),
                          (HX - 20, HY + 215), (HX + 20, HY + 190), (HX + 40, HY + 120), (HX + 50, HY + 40),
                          (HX + 30, HY - 40)], tension=0.5)
        fill_stroke(ctx, col, line, 2.2)
    elif style == 'twin':
        for side, dx in ((-1, -52), (1, 44)):
            base = (HX + dx, HY - 30)
            smooth_poly(ctx, [(base[0] - 16, base[1]), (base[0] - 30 + side * 6, base[1] + 90),
                              (base[0] - 22 + side * 10, base[1] + 200), (base[0] + side * 6, base[1] + 250),
                              (base[0] + 10 + side * 10, base[1] + 180), (base[0] + 14, base[1] + 80),
                              (base[0] + 14, base[1])], tension=0.5)
            fill_stroke(ctx, col if side < 0 else shade(col, 0.9), line, 2.2)
        smooth_poly(ctx, [(HX - 50, HY - 30), (HX - 64, HY + 40), (HX - 56, HY + 90), (HX + 30, HY + 90),
                          (HX + 50, HY)], tension=0.5)
        fill_stroke(ctx, col, line, 2.2)
    elif style == 'buns':
        smooth_poly(ctx, [(HX - 50, HY - 20), (HX - 66, HY + 40), (HX - 58, HY + 120), (HX - 30, HY + 150),
                          (HX + 30, HY + 120), (HX + 50, HY + 20)], tension=0.5)
        fill_stroke(ctx, col, line, 2.2)
    elif style == 'bob':
        smooth_poly(ctx, [(HX - 50, HY - 30), (HX - 70, HY + 30), (HX - 64, HY + 86), (HX - 30, HY + 96),
                          (HX + 40, HY + 90), (HX + 60, HY + 20)], tension=0.5)
        fill_stroke(ctx, col, line, 2.2)


def draw_body(ctx, c):
    b = c['build']
    skin = c['skin']
    # neck
    poly(ctx, [(HX - 14 * b, HY + 40), (HX + 16 * b, HY + 40), (HX + 18 * b, HY + 92), (HX - 16 * b, HY + 92)])
    fill_stroke(ctx, shade(skin, 0.9), outline_of(skin), 2.0)
    # shoulders and chest
    top = HY + 86
    sw = 92 * b
    smooth_poly(ctx, [(HX - 24, top - 4), (HX - sw, top + 26), (HX - sw - 14, top + 90), (HX - sw - 18, H + 10),
                      (HX + sw + 18, H + 10), (HX + sw + 10, top + 90), (HX + sw, top + 24), (HX + 26, top - 4)],
                tension=0.35)
    fill_stroke(ctx, c['outfit'], outline_of(c['outfit']), 2.4)
    # inner shirt / collar V
    poly(ctx, [(HX - 22, top - 2), (HX + 24, top - 2), (HX + 6, top + 70)])
    fill_stroke(ctx, c['outfit2'], outline_of(c['outfit2']), 2.0)
    # lapels
    coll = c.get('collar', c['outfit2'])
    poly(ctx, [(HX - 24, top - 4), (HX - 44, top + 10), (HX - 2, top + 72), (HX + 4, top + 66)])
    fill_stroke(ctx, coll, outline_of(coll), 2.0)
    poly(ctx, [(HX + 26, top - 4), (HX + 46, top + 10), (HX + 10, top + 72), (HX + 6, top + 66)])
    fill_stroke(ctx, shade(coll, 0.9), outline_of(coll), 2.0)
    # trim lines along the shoulders
    ctx.move_to(HX - sw + 6, top + 30)
    ctx.curve_to(HX - sw - 4, top + 80, HX - sw - 8, top + 140, HX - sw - 10, H)
    ctx.move_to(HX + sw - 6, top + 30)
    ctx.curve_to(HX + sw + 4, top + 80, HX + sw + 6, top + 140, HX + sw + 8, H)
    set_col(ctx, c['trim'])
    ctx.set_line_width(4)
    ctx.stroke()
    if c.get('gem'):
        circle(ctx, HX + 4, top + 78, 8)
        fill_stroke(ctx, c['gem'], outline_of(c['gem']), 2.0)
        circle(ctx, HX + 1.5, top + 75.5, 2.5)
        set_col(ctx, (1, 1, 1, 0.9))
        ctx.fill()
    # shading under the chin
    ctx.move_to(HX - 14 * b, HY + 50)
    ctx.curve_to(HX, HY + 62, HX + 8, HY + 62, HX + 16 * b, HY + 48)
    set_col(ctx, with_alpha(shade(skin, 0.6), 0.45))
    ctx.set_line_width(5)
    ctx.stroke()


def draw_face_shape(ctx, c):
    skin = c['skin']
    j = c['jaw']
    # ear on the far (left) side of the skull
    ellipse(ctx, HX - 50, HY + 14, 9, 14, -0.2)
    fill_stroke(ctx, shade(skin, 0.93), outline_of(skin), 2.0)
    smooth_poly(ctx, [(HX - 54, HY - 10), (HX - 52, HY - 44), (HX - 20, HY - 62), (HX + 24, HY - 60),
                      (HX + 54, HY - 34), (HX + 62, HY + 2), (HX + 56, HY + 34 * j), (HX + 34, HY + 58 * j),
                      (HX + 18, HY + 66 * j), (HX - 8, HY + 56 * j), (HX - 36, HY + 38), (HX - 50, HY + 16)],
                tension=0.5)
    fill_stroke(ctx, skin, outline_of(skin), 2.4)


def eye_shape(ctx, c, ex, ey, w, h, mode, look=(0.0, 0.0)):
    """One large eye; w, h its half sizes."""
    iris = c['eye']
    if mode == 'happy':
        ctx.move_to(ex - w, ey + 2)
        ctx.curve_to(ex - w * 0.5, ey - h * 0.6, ex + w * 0.5, ey - h * 0.6, ex + w, ey + 2)
        set_col(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
        return
    open_ = {'open': 1.0, 'narrow': 0.55, 'wide': 1.1, 'down': 0.6, 'sharp': 0.78}[mode]
    hh = h * open_
    top = ey - hh
    # white
    ctx.save()
    smooth_poly(ctx, [(ex - w, ey - hh * 0.35), (ex - w * 0.3, top), (ex + w * 0.6, top + hh * 0.1),
                      (ex + w, ey - hh * 0.1), (ex + w * 0.6, ey + hh * 0.9), (ex - w * 0.5, ey + hh)],
                tension=0.5)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill_preserve()
    ctx.clip()
    ir_w = w * (0.55 if mode == 'wide' else 0.68)
    ir_h = h * (0.6 if mode == 'wide' else 0.82)
    ix = ex + look[0] * w * 0.25
    iy = ey + hh * 0.12 + look[1] * h * 0.25
    ctx.set_source(linear(0, iy - ir_h, 0, iy + ir_h, [(0, shade(iris, 0.45)), (0.55, iris),
                                                       (1, shade(iris, 1.45))]))
    ellipse(ctx, ix, iy, ir_w, ir_h)
    ctx.fill()
    ellipse(ctx, ix, iy + ir_h * 0.05, ir_w * 0.45, ir_h * 0.5)
    set_col(ctx, shade(iris, 0.25))
    ctx.fill()
    ellipse(ctx, ix - ir_w * 0.35, iy - ir_h * 0.4, ir_w * 0.32, ir_h * 0.24)
    set_col(ctx, (1, 1, 1, 0.95))
    ctx.fill()
    circle(ctx, ix + ir_w * 0.35, iy + ir_h * 0.45, ir_w * 0.15)
    ctx.fill()
    # upper lid shadow
    ctx.rectangle(ex - w - 2, top - 2, 2 * w + 4, hh * 0.28)
    set_col(ctx, with_alpha(shade(c['skin'], 0.5), 0.35))
    ctx.fill()
    ctx.restore()
    # lashes: a thick upper line with a flick at the outer corner
    ctx.move_to(ex - w - 2, ey - hh * 0.3)
    ctx.curve_to(ex - w * 0.4, top - 3, ex + w * 0.5, top - 2, ex + w + 3, ey - hh * 0.2)
    set_col(ctx, INK)
    ctx.set_line_width(4.2)
    ctx.stroke()
    ctx.move_to(ex + w - 1, ey - hh * 0.3)
    ctx.line_to(ex + w + 6, ey - hh * 0.55)
    ctx.set_line_width(2.4)
    ctx.stroke()
    ctx.move_to(ex - w * 0.4, ey + hh * 0.98)
    ctx.line_to(ex + w * 0.5, ey + hh * 0.88)
    ctx.set_line_width(1.4)
    ctx.stroke()


def draw_features(ctx, c, e):
    mode = e['eyes']
    look = (0.3, 0.0) if mode != 'down' else (0.1, 0.8)
    # near eye (left) is bigger than the far eye (right)
    eyes = ((HX + 2, HY + 12, 17, 19), (HX + 46, HY + 10, 10, 18))
    for ex, ey, w, h in eyes:
        eye_shape(ctx, c, ex, ey, w, h, mode, look)
    # brows
    b = e['brow']
    bc = shade(c['hair'], 0.55)
    for (ex, ey, w, h), far in zip(eyes, (False, True)):
        by = ey - h - 8 - (4 if mode == 'wide' else 0)
        inner = (ex + w * (0.9 if not far else -0.6), by + b * 8)
        outer = (ex - w * (1.0 if not far else -1.1), by - b * 3 + (2 if b < 0 else 0))
        if far:
            inner, outer = (ex - w * 0.8, by + b * 8), (ex + w * 1.1, by - b * 3)
        ctx.move_to(*outer)
        ctx.curve_to(outer[0] * 0.6 + inner[0] * 0.4, min(outer[1], inner[1]) - 3,
                     outer[0] * 0.3 + inner[0] * 0.7, min(outer[1], inner[1]) - 2, *inner)
        set_col(ctx, bc)
        ctx.set_line_width(3.2)
        ctx.stroke()
    # nose
    ctx.move_to(HX + 30, HY + 30)
    ctx.line_to(HX + 33, HY + 35)
    set_col(ctx, with_alpha(shade(c['skin'], 0.55), 0.9))
    ctx.set_line_width(2)
    ctx.stroke()
    # blush
    if e['blush'] > 0:
        for bx, rx in ((HX - 6, 14), (HX + 50, 8)):
            ellipse(ctx, bx, HY + 36, rx, 5)
            set_col(ctx, (1.0, 0.4, 0.5, 0.3 * e['blush'] + 0.1))
            ctx.fill()
            for k in range(3):
                ctx.move_to(bx - rx * 0.5 + k * rx * 0.4, HY + 38)
                ctx.line_to(bx - rx * 0.5 + k * rx * 0.4 + 3, HY + 33)
            set_col(ctx, (1.0, 0.35, 0.45, 0.4 * e['blush']))
            ctx.set_line_width(1.4)
            ctx.stroke()
    # mouth
    mx, my = HX + 28, HY + 48
    m = e['mouth']
    mouth_col = rgb('#a03848')
    if m == 'calm':
        ctx.move_to(mx - 7, my)
        ctx.curve_to(mx - 3, my + 3, mx + 3, my + 3, mx + 7, my - 1)
        set_col(ctx, mouth_col)
        ctx.set_line_width(2.4)
        ctx.stroke()
    elif m == 'grin':
        smooth_poly(ctx, [(mx - 11, my - 3), (mx + 11, my - 4), (mx + 6, my + 8), (mx - 4, my + 9)], tension=0.6)
        fill_stroke(ctx, rgb('#b03a4a'), INK, 2.0)
        ellipse(ctx, mx, my + 5, 5, 2.5)
        set_col(ctx, rgb('#ff8a9a'))
        ctx.fill()
    elif m == 'frown_teeth':
        smooth_poly(ctx, [(mx - 10, my + 3), (mx, my - 2), (mx + 10, my + 2), (mx + 9, my + 6), (mx - 9, my + 7)],
                    tension=0.3)
        fill_stroke(ctx, (1, 1, 1, 1), INK, 2.0)
        ctx.move_to(mx - 8, my + 4)
        ctx.line_to(mx + 8, my + 3.5)
        set_col(ctx, INK)
        ctx.set_line_width(1.2)
        ctx.stroke()
    elif m == 'o':
        ellipse(ctx, mx, my + 3, 5.5, 7)
        fill_stroke(ctx, rgb('#8a2a3a'), INK, 2.0)
    elif m == 'sad':
        ctx.move_to(mx - 7, my + 3)
        ctx.curve_to(mx - 3, my - 1, mx + 3, my - 1, mx + 7, my + 3)
        set_col(ctx, mouth_col)
        ctx.set_line_width(2.4)
        ctx.stroke()
    elif m == 'firm':
        ctx.move_to(mx - 8, my + 1)
        ctx.line_to(mx + 7, my)
        set_col(ctx, mouth_col)
        ctx.set_line_width(2.8)
        ctx.stroke()
    # extras
    if e.get('mark'):
        ax, ay = HX + 44, HY - 46
        for k in range(4):
            ctx.save()
            ctx.translate(ax, ay)
            ctx.rotate(k * math.pi / 2)
            ctx.move_to(3, -8)
            ctx.curve_to(3, -3, 3, -3, 8, -3)
            ctx.restore()
        set_col(ctx, rgb('#e02030'))
        ctx.set_line_width(3.2)
        ctx.stroke()
    if e.get('sweat'):
        sx, sy = HX + 62, HY - 20
        smooth_poly(ctx, [(sx, sy - 12), (sx + 6, sy + 2), (sx, sy + 7), (sx - 6, sy + 2)], tension=0.5)
        fill_stroke(ctx, rgb('#bfe8ff', 0.95), rgb('#3a7ab0'), 1.8)
    if e.get('tear'):
        tx, ty = HX - 6, HY + 30
        smooth_poly(ctx, [(tx, ty - 4), (tx + 5, ty + 6), (tx, ty + 11), (tx - 5, ty + 6)], tension=0.5)
        fill_stroke(ctx, rgb('#bfe8ff', 0.95), rgb('#3a7ab0'), 1.6)
    if e.get('shine'):
        sparkle(ctx, HX + 78, HY - 30, 9, rgb('#fff6b0'))
        sparkle(ctx, HX + 90, HY - 12, 5, rgb('#ffffff'))


def draw_front_hair(ctx, c, e):
    style = c['style']
    col = c['hair']
    line = outline_of(col)
    if style == 'spiky':
        pts = [(HX - 58, HY + 20), (HX - 74, HY - 10), (HX - 60, HY - 30), (HX - 80, HY - 56), (HX - 48, HY - 62),
               (HX - 52, HY - 96), (HX - 20, HY - 76), (HX - 4, HY - 108), (HX + 14, HY - 76), (HX + 46, HY - 96),
               (HX + 44, HY - 62), (HX + 78, HY - 62), (HX + 62, HY - 34), (HX + 80, HY - 14), (HX + 58, HY - 6),
               (HX + 62, HY + 8), (HX + 40, HY - 16), (HX + 34, HY - 2), (HX + 20, HY - 24), (HX + 8, HY - 8),
               (HX - 4, HY - 28), (HX - 16, HY - 6), (HX - 30, HY - 22), (HX - 40, HY + 6), (HX - 48, HY - 10)]
        poly(ctx, pts)
        fill_stroke(ctx, col, line, 2.4)
    else:
        cap = [(HX - 62, HY + 30), (HX - 68, HY - 20), (HX - 48, HY - 60), (HX - 8, HY - 78), (HX + 36, HY - 70),
               (HX + 64, HY - 40), (HX + 70, HY + 0)]
        # fringe tips, right to left
        if style == 'bob':
            fringe = [(HX + 66, HY + 30), (HX + 56, HY - 8), (HX + 44, HY + 0), (HX + 34, HY - 16), (HX + 20, HY - 2),
                      (HX + 8, HY - 18), (HX - 6, HY - 4), (HX - 18, HY - 20), (HX - 34, HY - 4), (HX - 46, HY + 20),
                      (HX - 50, HY + 60), (HX - 62, HY + 72)]
        else:
            fringe = [(HX + 64, HY + 16), (HX + 58, HY - 14), (HX + 48, HY + 2), (HX + 40, HY - 22), (HX + 26, HY - 2),
                      (HX + 16, HY - 26), (HX + 2, HY - 4), (HX - 10, HY - 28), (HX - 22, HY - 6),
                      (HX - 34, HY - 22), (HX - 44, HY + 20), (HX - 52, HY + 70), (HX - 64, HY + 60)]
        smooth_poly(ctx, cap + fringe, tension=0.25)
        fill_stroke(ctx, col, line, 2.4)
        # side locks framing the face
        if style != 'bob':
            smooth_poly(ctx, [(HX + 56, HY - 14), (HX + 68, HY + 30), (HX + 62, HY + 86), (HX + 54, HY + 100),
                              (HX + 52, HY + 60), (HX + 48, HY + 20)], tension=0.4)
            fill_stroke(ctx, col, line, 2.0)
        if style == 'buns':
            for bx, by in ((HX - 52, HY - 64), (HX + 44, HY - 72)):
                circle(ctx, bx, by, 20)
                fill_stroke(ctx, col, line, 2.2)
                ctx.move_to(bx - 10, by - 6)
                ctx.curve_to(bx - 2, by - 14, bx + 8, by - 10, bx + 10, by - 2)
                set_col(ctx, with_alpha(shade(col, 1.5), 0.9))
                ctx.set_line_width(3)
                ctx.stroke()
    # shine band
    ctx.move_to(HX - 46, HY - 44)
    ctx.curve_to(HX - 20, HY - 62, HX + 20, HY - 62, HX + 46, HY - 46)
    set_col(ctx, with_alpha(shade(col, 1.55), 0.85))
    ctx.set_line_width(5)
    ctx.stroke()
    draw_head_acc(ctx, c)


def draw_head_acc(ctx, c):
    acc = c['acc']
    a = c['accent']
    if acc == 'ribbon':
        bx, by = HX - 54, HY - 50
        for dy in (-1, 1):
            smooth_poly(ctx, [(bx, by), (bx - 26, by + dy * 22), (bx - 30, by + dy * 4)], tension=0.3)
            fill_stroke(ctx, a, outline_of(a), 2.0)
        circle(ctx, bx, by, 7)
        fill_stroke(ctx, shade(a, 1.2), outline_of(a), 2.0)
    elif acc == 'headband':
        smooth_poly(ctx, [(HX - 52, HY - 44), (HX - 10, HY - 78), (HX + 40, HY - 70), (HX + 62, HY - 44),
                          (HX + 52, HY - 36), (HX + 30, HY - 58), (HX - 10, HY - 64), (HX - 46, HY - 34)], tension=0.4)
        fill_stroke(ctx, a, outline_of(rgb('#8080a0')), 2.0)
        for k in range(5):
            circle(ctx, HX - 34 + k * 20, HY - 66 + abs(k - 2) * 4, 4)
            set_col(ctx, rgb('#d8d0ec'))
            ctx.fill()
    elif acc == 'headband_band':
        smooth_poly(ctx, [(HX - 64, HY - 26), (HX - 10, HY - 52), (HX + 50, HY - 46), (HX + 70, HY - 22),
                          (HX + 66, HY - 10), (HX + 46, HY - 32), (HX - 10, HY - 38), (HX - 62, HY - 12)], tension=0.3)
        fill_stroke(ctx, a, outline_of(a), 2.0)
        for dy in (0, 1):
            smooth_poly(ctx, [(HX - 62, HY - 20), (HX - 96, HY - 10 + dy * 26), (HX - 88, HY + dy * 20),
                              (HX - 60, HY - 12)], tension=0.3)
            fill_stroke(ctx, a, outline_of(a), 2.0)
    elif acc == 'circlet':
        ctx.move_to(HX - 56, HY - 40)
        ctx.curve_to(HX - 20, HY - 66, HX + 30, HY - 64, HX + 62, HY - 34)
        set_col(ctx, rgb('#c0d8ff'))
        ctx.set_line_width(4)
        ctx.stroke()
        star(ctx, HX + 14, HY - 60, 12, 4.5, 4)
        fill_stroke(ctx, a, outline_of(a), 1.6)
    elif acc == 'horns':
        for hx, hh in ((HX - 34, 1.0), (HX + 30, 0.85)):
            smooth_poly(ctx, [(hx - 10, HY - 60), (hx - 18, HY - 90 * hh - 20), (hx - 6, HY - 100 * hh - 18),
                              (hx + 8, HY - 64)], tension=0.3)
            fill_stroke(ctx, rgb('#2a1a22'), rgb('#0a0408'), 2.0)
            ctx.move_to(hx - 12, HY - 76)
            ctx.line_to(hx - 10, HY - 96 * hh - 6)
            set_col(ctx, rgb('#ff5060', 0.8))
            ctx.set_line_width(2)
            ctx.stroke()
    elif acc == 'hat':
        smooth_poly(ctx, [(HX - 40, HY - 62), (HX - 10, HY - 140), (HX - 60, HY - 178), (HX - 96, HY - 170),
                          (HX - 40, HY - 150), (HX + 40, HY - 64)], tension=0.35)
        fill_stroke(ctx, a, outline_of(a), 2.4)
        ellipse(ctx, HX + 4, HY - 62, 100, 20, -0.08)
        fill_stroke(ctx, a, outline_of(a), 2.4)
        smooth_poly(ctx, [(HX - 42, HY - 74), (HX + 38, HY - 82), (HX + 42, HY - 66), (HX - 40, HY - 58)], tension=0.3)
        fill_stroke(ctx, rgb('#e8d040'), outline_of(rgb('#e8d040')), 1.6)
        sparkle(ctx, HX - 2, HY - 72, 9, rgb('#fff6a0'))


def draw_nocta(ctx, e):
    """The owl spirit: a round feathered body with great eyes, aglow."""
    cx, cy = 128, 210
    radial_glow(ctx, cx, cy, 120, rgb('#a0c8ff', 0.45))
    body = rgb('#7a6ad0')
    # wings
    for side in (-1, 1):
        smooth_poly(ctx, [(cx + side * 50, cy - 10), (cx + side * 104, cy + 10), (cx + side * 96, cy + 70),
                          (cx + side * 60, cy + 60)], tension=0.5)
        fill_stroke(ctx, shade(body, 0.8), outline_of(body), 2.4)
    ellipse(ctx, cx, cy + 10, 72, 80)
    fill_stroke(ctx, body, outline_of(body), 2.6)
    ellipse(ctx, cx, cy + 40, 46, 46)
    fill_stroke(ctx, rgb('#e8e0ff'), None)
    for k in range(3):
        for j in range(3 - (k % 2)):
            x = cx - 20 + j * 20 + (k % 2) * 10
            y = cy + 24 + k * 14
            ctx.move_to(x - 6, y)
            ctx.curve_to(x - 3, y + 5, x + 3, y + 5, x + 6, y)
    set_col(ctx, rgb('#a898e0'))
    ctx.set_line_width(2)
    ctx.stroke()
    # ear tufts
    for side in (-1, 1):
        poly(ctx, [(cx + side * 30, cy - 60), (cx + side * 64, cy - 104), (cx + side * 62, cy - 46)])
        fill_stroke(ctx, body, outline_of(body), 2.4)
    # facial disc and eyes
    for side in (-1, 1):
        circle(ctx, cx + side * 28, cy - 22, 30)
        fill_stroke(ctx, rgb('#f4f0ff'), outline_of(body), 2.0)
        circle(ctx, cx + side * 28 + 4, cy - 20, 18)
        set_col(ctx, rgb('#ffcf40'))
        ctx.fill()
        circle(ctx, cx + side * 28 + 6, cy - 19, 10)
        set_col(ctx, rgb('#1a1030'))
        ctx.fill()
        circle(ctx, cx + side * 28, cy - 26, 5)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
    poly(ctx, [(cx - 8, cy + 2), (cx + 10, cy + 2), (cx + 1, cy + 18)])
    fill_stroke(ctx, rgb('#f0a030'), rgb('#5a3a08'), 2)
    # a small star gem on the brow
    star(ctx, cx, cy - 58, 10, 4, 4)
    fill_stroke(ctx, rgb('#80f0ff'), rgb('#2a6a9a'), 1.6)
    for (x, y, r) in ((cx - 90, cy - 90, 8), (cx + 92, cy - 70, 6), (cx + 70, cy + 110, 7), (cx - 96, cy + 100, 5)):
        sparkle(ctx, x, y, r, rgb('#ffffff', 0.9))


def portrait(folder, expr_name):
    surf, ctx = new_surface(W, H)
    if folder == '02nocta':
        draw_nocta(ctx, EXPR[expr_name])
        return surf
    c = CAST[folder]
    e = EXPR[expr_name]
    draw_back_hair(ctx, c)
    draw_body(ctx, c)
    draw_face_shape(ctx, c)
    draw_features(ctx, c, e)
    draw_front_hair(ctx, c, e)
    # fade the bottom edge so the bust sits softly above the text box
    return surf


def draw_head_only(ctx, folder, expr_name):
    """The portrait's head alone (for small icons)."""
    c = CAST[folder]
    e = EXPR[expr_name]
    draw_back_hair(ctx, c)
    draw_face_shape(ctx, c)
    draw_features(ctx, c, e)
    draw_front_hair(ctx, c, e)


def generate_portraits(img_dir):
    for folder, n in COUNTS:
        for k in range(n):
            name = ORDER6[k]
            save_png(portrait(folder, name), os.path.join(img_dir, 'adv', folder, '%02d.png' % (k + 1)))
