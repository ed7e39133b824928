"""Conversation portraits: 256 x 384 busts on a transparent background, each
character turned three-quarters to the right, one picture per expression."""
import math
import os

from art_common import (circle, ellipse, fill_stroke, linear, new_surface, outline_of, poly,
                        radial_glow, rgb, save_png, set_col, shade, smooth_poly, sparkle, star,
                        with_alpha)

W, H = 256, 384
INK = rgb('#2a1626')

# expression -> face settings
EXPR = {
    'normal':     dict(eyes='open', brow=0.0, mouth='calm', blush=0.3),
    'cool':       dict(eyes='half', brow=0.15, mouth='calm', blush=0.1),
    'smile':      dict(eyes='happy', brow=-0.15, mouth='grin', blush=0.6),
    'smug':       dict(eyes='half', brow=0.3, mouth='smirk', blush=0.2, brow_up=True),
    'laugh':      dict(eyes='happy', brow=-0.3, mouth='laugh', blush=0.7),
    'grin':       dict(eyes='sharp', brow=0.3, mouth='teeth', blush=0.1),
    'angry':      dict(eyes='narrow', brow=0.9, mouth='frown_teeth', blush=0.0, mark=True),
    'surprised':  dict(eyes='wide', brow=-0.8, mouth='o', blush=0.2, sweat=True),
    'sad':        dict(eyes='down', brow=-0.7, mouth='sad', blush=0.1, tear=True),
    'determined': dict(eyes='sharp', brow=0.45, mouth='firm', blush=0.2, shine=True),
    'beaten':     dict(eyes='down', brow=-0.8, mouth='wobble', blush=0.0, tear=True, sweat=True, plaster=True),
    'crying':     dict(eyes='shut', brow=-0.9, mouth='wail', blush=0.8, streams=True),
    'sulking':    dict(eyes='half', brow=0.5, mouth='pout', blush=0.9, look_away=True),
}

# the pictures of each folder, in file order (01.png, 02.png, ...)
SETS = {
    '01frima': ['normal', 'smile', 'angry', 'surprised', 'sad', 'determined'],
    '02nocta': ['normal'],
    '03sceline': ['cool', 'smug', 'sulking'],
    '04vaunra': ['normal', 'laugh', 'angry', 'surprised', 'crying'],
    '05dolcet': ['normal', 'smile', 'beaten'],
    '06gelmi-': ['normal', 'smug', 'angry', 'beaten'],
    '07hondra': ['normal', 'grin', 'angry', 'beaten'],
    '08velpie': ['normal', 'smile', 'surprised'],
}

def P(**kw):
    d = dict(skin=rgb('#ffe3d2'), hair=rgb('#c8d0e0'), eye=rgb('#3a90e0'), style='long',
             outfit=rgb('#2f5fd0'), outfit2=rgb('#f2f4fa'), trim=rgb('#f0c850'), acc=None, accent=None,
             build=1.0, jaw=1.0)
    d.update(kw)
    return d


CAST = {
    '01frima': P(hair=rgb('#d6dde9'), eye=rgb('#2fa8e8'), style='long', outfit=rgb('#2f5fd0'), wear='coat',
                 outfit2=rgb('#f2f4fa'), trim=rgb('#f0c850'), acc='ribbon', accent=rgb('#3a7af0'),
                 collar=rgb('#3a80f0'), gem=rgb('#5ff0ff')),
    '03sceline': P(hair=rgb('#e6f3ff'), eye=rgb('#3a78f0'), style='twin', outfit=rgb('#3a6ad0'), wear='gothic',
                   outfit2=rgb('#f4f8ff'), trim=rgb('#c0d8ff'), acc='circlet', accent=rgb('#80e0ff'),
                   collar=rgb('#f4f8ff'), gem=rgb('#80e0ff')),
    '04vaunra': P(hair=rgb('#d8283c'), eye=rgb('#ffb020'), style='twin', outfit=rgb('#b81c2c'), wear='gothic',
                  outfit2=rgb('#2a1a22'), trim=rgb('#f0c040'), acc='horns', accent=rgb('#2a1a22'),
                  collar=rgb('#2a1a22'), gem=rgb('#ff6040')),
    '05dolcet': P(hair=rgb('#8c6ad8'), eye=rgb('#e040a8'), style='bob', outfit=rgb('#4c2a7a'), wear='maid',
                  outfit2=rgb('#ffffff'), trim=rgb('#ffffff'), acc='headband', accent=rgb('#ffffff'),
                  collar=rgb('#ffffff'), gem=rgb('#e040a8')),
    '06gelmi-': P(hair=rgb('#86d86a'), eye=rgb('#f0c020'), style='long', outfit=rgb('#2f9a5a'), wear='robe',
                  outfit2=rgb('#d8f0a0'), trim=rgb('#e8d040'), acc='hat', accent=rgb('#1c6a3c'),
                  collar=rgb('#d8f0a0'), gem=rgb('#ffe060')),
    '07hondra': P(hair=rgb('#ff7a1c'), eye=rgb('#e05010'), style='spiky', outfit=rgb('#f08a24'), wear='armor',
                  outfit2=rgb('#5a3a28'), trim=rgb('#c0c4cc'), skin=rgb('#ebb48c'), acc='headband_band',
                  accent=rgb('#c85a18'), build=1.08, jaw=1.1, collar=rgb('#ffc060'), gem=rgb('#ffb040')),
    '08velpie': P(hair=rgb('#ff9ac8'), eye=rgb('#e0508a'), style='buns', outfit=rgb('#ff7ab0'), wear='village',
                  outfit2=rgb('#fff4f8'), trim=rgb('#ffffff'), acc='ribbon', accent=rgb('#ff4a8a'),
                  collar=rgb('#fff4f8'), gem=rgb('#ffe060')),
}

# head geometry: skull centre and radius; drawn looking right, then turned to look left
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


def shoulders_path(ctx, c, top, sw, drop=26):
    smooth_poly(ctx, [(HX - 24, top - 4), (HX - sw, top + drop), (HX - sw - 14, top + 90), (HX - sw - 18, H + 10),
                      (HX + sw + 18, H + 10), (HX + sw + 10, top + 90), (HX + sw, top + drop - 2), (HX + 26, top - 4)],
                tension=0.35)


def draw_body(ctx, c):
    b = c['build']
    skin = c['skin']
    wear = c.get('wear', 'coat')
    top = HY + 86
    sw = 92 * b
    # neck
    poly(ctx, [(HX - 14 * b, HY + 40), (HX + 16 * b, HY + 40), (HX + 18 * b, HY + 92), (HX - 16 * b, HY + 92)])
    fill_stroke(ctx, shade(skin, 0.9), outline_of(skin), 2.0)
    o, o2, trim = c['outfit'], c['outfit2'], c['trim']
    if wear == 'coat':
        # white blouse under an open blue coat with a high collar and gold trim
        shoulders_path(ctx, c, top, sw)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        poly(ctx, [(HX - 30, top - 2), (HX + 32, top - 2), (HX + 40, H + 10), (HX - 36, H + 10)])
        fill_stroke(ctx, o2, outline_of(o2), 2.0)
        for side in (-1, 1):
            smooth_poly(ctx, [(HX + side * 28, top - 20), (HX + side * 52, top - 6), (HX + side * 58, top + 40),
                              (HX + side * 42, H + 10), (HX + side * 36, H + 10), (HX + side * 34, top + 30)],
                        tension=0.3)
            fill_stroke(ctx, shade(o, 0.85 if side < 0 else 1.0), outline_of(o), 2.2)
            ctx.move_to(HX + side * 35, top + 30)
            ctx.line_to(HX + side * 39, H + 10)
            set_col(ctx, trim)
            ctx.set_line_width(4)
            ctx.stroke()
        # ribbon tie with the rune gem
        for side in (-1, 1):
            poly(ctx, [(HX + 2, top + 14), (HX + side * 22, top + 4), (HX + side * 20, top + 26)])
            fill_stroke(ctx, c['collar'], outline_of(c['collar']), 1.8)
        for side in (-1, 1):
            poly(ctx, [(HX + 2, top + 16), (HX + side * 12, top + 52), (HX + side * 2, top + 50)])
            fill_stroke(ctx, shade(c['collar'], 0.85), outline_of(c['collar']), 1.8)
        circle(ctx, HX + 2, top + 15, 7)
        fill_stroke(ctx, c['gem'], outline_of(c['gem']), 2.0)
        buttons = [(HX - sw + 26, top + 60), (HX + sw - 22, top + 60)]
        for bx, by in buttons:
            circle(ctx, bx, by, 5)
            fill_stroke(ctx, trim, outline_of(trim), 1.5)
    elif wear == 'armor':
        # a sleeveless orange vest over broad shoulders, steel pauldrons and a scarf
        shoulders_path(ctx, c, top, sw, drop=20)
        fill_stroke(ctx, shade(skin, 0.95), outline_of(skin), 2.4)
        smooth_poly(ctx, [(HX - 50, top + 4), (HX + 52, top + 4), (HX + 70, H + 10), (HX - 70, H + 10)], tension=0.2)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        for side in (-1, 1):
            cx = HX + side * (sw - 14)
            smooth_poly(ctx, [(cx - 30, top + 36), (cx - 24, top + 4), (cx, top - 6), (cx + 24, top + 4),
                              (cx + 30, top + 36), (cx, top + 48)], tension=0.45)
            fill_stroke(ctx, trim, outline_of(trim), 2.4)
            for k in range(2):
                ctx.move_to(cx - 26 + k * 4, top + 20 + k * 12)
                ctx.curve_to(cx - 10, top + 10 + k * 12, cx + 10, top + 10 + k * 12, cx + 26 - k * 4, top + 20 + k * 12)
            set_col(ctx, shade(trim, 0.6))
            ctx.set_line_width(2)
            ctx.stroke()
            circle(ctx, cx, top + 14, 4)
            set_col(ctx, shade(trim, 1.4))
            ctx.fill()
        smooth_poly(ctx, [(HX - 40, top - 14), (HX + 44, top - 14), (HX + 52, top + 14), (HX, top + 26),
                          (HX - 50, top + 14)], tension=0.4)
        fill_stroke(ctx, c['accent'], outline_of(c['accent']), 2.2)
        poly(ctx, [(HX - 30, top + 14), (HX - 44, top + 70), (HX - 24, top + 66), (HX - 16, top + 20)])
        fill_stroke(ctx, shade(c['accent'], 0.85), outline_of(c['accent']), 2.0)
        ctx.rectangle(HX - 60, H - 40, 124, 14)
        fill_stroke(ctx, rgb('#6a4a30'), outline_of(rgb('#6a4a30')), 2.0)
        circle(ctx, HX + 2, H - 33, 9)
        fill_stroke(ctx, c['gem'], outline_of(c['gem']), 2.0)
    elif wear == 'robe':
        # a flowing green robe with a tall stand-up collar
        shoulders_path(ctx, c, top, sw)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        for side in (-1, 1):
            smooth_poly(ctx, [(HX + side * 18, top + 8), (HX + side * 40, top - 40), (HX + side * 64, top - 36),
                              (HX + side * 50, top + 24), (HX + side * 24, top + 34)], tension=0.35)
            fill_stroke(ctx, shade(c['accent'], 1.1 if side > 0 else 0.9), outline_of(c['accent']), 2.2)
        poly(ctx, [(HX - 20, top), (HX + 22, top), (HX + 4, top + 60)])
        fill_stroke(ctx, o2, outline_of(o2), 2.0)
        ctx.move_to(HX + 4, top + 60)
        ctx.line_to(HX + 6, H + 10)
        set_col(ctx, trim)
        ctx.set_line_width(5)
        ctx.stroke()
        for k in range(3):
            star(ctx, HX - 50 + k * 52, top + 110 + (k % 2) * 20, 7, 2.5, 4)
            set_col(ctx, with_alpha(trim, 0.8))
            ctx.fill()
        circle(ctx, HX + 3, top + 56, 8)
        fill_stroke(ctx, c['gem'], outline_of(c['gem']), 2.0)
    elif wear == 'maid':
        # dark dress, white apron with shoulder frills, a frilled collar and a ribbon
        shoulders_path(ctx, c, top, sw * 0.92)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        for side in (-1, 1):
            smooth_poly(ctx, [(HX + side * 30, top + 10), (HX + side * 62, top + 6), (HX + side * 74, top + 30),
                              (HX + side * 48, top + 40)], tension=0.4)
            fill_stroke(ctx, (1, 1, 1, 1), outline_of(rgb('#8080a0')), 2.0)
            poly(ctx, [(HX + side * 30, top + 30), (HX + side * 44, top + 34), (HX + side * 40, H + 10),
                       (HX + side * 28, H + 10)])
            fill_stroke(ctx, (1, 1, 1, 1), outline_of(rgb('#8080a0')), 2.0)
        poly(ctx, [(HX - 34, top + 100), (HX + 36, top + 100), (HX + 40, H + 10), (HX - 38, H + 10)])
        fill_stroke(ctx, (1, 1, 1, 1), outline_of(rgb('#8080a0')), 2.0)
        for k in range(7):
            circle(ctx, HX - 30 + k * 10, top + 100, 5)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
        smooth_poly(ctx, [(HX - 30, top - 6), (HX + 32, top - 6), (HX + 36, top + 10), (HX, top + 18),
                          (HX - 34, top + 10)], tension=0.4)
        fill_stroke(ctx, (1, 1, 1, 1), outline_of(rgb('#8080a0')), 2.0)
        for side in (-1, 1):
            poly(ctx, [(HX + 2, top + 14), (HX + side * 20, top + 4), (HX + side * 18, top + 26)])
            fill_stroke(ctx, c['gem'], outline_of(c['gem']), 1.8)
        circle(ctx, HX + 2, top + 14, 5)
        fill_stroke(ctx, shade(c['gem'], 0.8), outline_of(c['gem']), 1.6)
    elif wear == 'gothic':
        # the twins: a corseted dress with puffed shoulders and lacing
        shoulders_path(ctx, c, top, sw * 0.9)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        for side in (-1, 1):
            ellipse(ctx, HX + side * (sw * 0.9 - 10), top + 30, 26, 22)
            fill_stroke(ctx, shade(o, 1.18), outline_of(o), 2.2)
            for k in range(3):
                ctx.move_to(HX + side * (sw * 0.9 - 10) - 14 + k * 14, top + 12)
                ctx.line_to(HX + side * (sw * 0.9 - 10) - 14 + k * 14 + side * 2, top + 48)
            set_col(ctx, with_alpha(outline_of(o), 0.5))
            ctx.set_line_width(1.6)
            ctx.stroke()
        poly(ctx, [(HX - 34, top - 2), (HX + 36, top - 2), (HX + 30, H + 10), (HX - 28, H + 10)])
        fill_stroke(ctx, o2, outline_of(o2), 2.0)
        for k in range(6):
            y = top + 40 + k * 18
            ctx.move_to(HX - 8, y)
            ctx.line_to(HX + 10, y + 9)
            ctx.move_to(HX + 10, y)
            ctx.line_to(HX - 8, y + 9)
        set_col(ctx, trim)
        ctx.set_line_width(2)
        ctx.stroke()
        smooth_poly(ctx, [(HX - 26, top - 8), (HX + 28, top - 8), (HX + 22, top + 8), (HX, top + 14),
                          (HX - 22, top + 8)], tension=0.4)
        fill_stroke(ctx, trim, outline_of(trim), 1.8)
        circle(ctx, HX + 1, top + 18, 8)
        fill_stroke(ctx, c['gem'], outline_of(c['gem']), 2.0)
    else:
        # village dress: puffy sleeves, a round white collar and a bow
        shoulders_path(ctx, c, top, sw * 0.9)
        fill_stroke(ctx, o, outline_of(o), 2.4)
        for side in (-1, 1):
            ellipse(ctx, HX + side * (sw * 0.9 - 12), top + 30, 26, 22)
            fill_stroke(ctx, shade(o, 1.12), outline_of(o), 2.2)
        for side in (-1, 1):
            smooth_poly(ctx, [(HX, top - 2), (HX + side * 44, top - 4), (HX + side * 50, top + 18),
                              (HX + side * 20, top + 28)], tension=0.5)
            fill_stroke(ctx, o2, outline_of(rgb('#c08090')), 2.0)
        for side in (-1, 1):
            poly(ctx, [(HX + 1, top + 16), (HX + side * 22, top + 6), (HX + side * 20, top + 28)])
            fill_stroke(ctx, c['accent'], outline_of(c['accent']), 1.8)
        circle(ctx, HX + 1, top + 17, 5.5)
        fill_stroke(ctx, shade(c['accent'], 1.2), outline_of(c['accent']), 1.6)
        for k in range(3):
            circle(ctx, HX + 1, top + 60 + k * 30, 4.5)
            fill_stroke(ctx, o2, outline_of(o), 1.4)
    # shading under the chin
    ctx.move_to(HX - 14 * b, HY + 50)
    ctx.curve_to(HX, HY + 62, HX + 8, HY + 62, HX + 16 * b, HY + 48)
    set_col(ctx, with_alpha(shade(skin, 0.6), 0.45))
    ctx.set_line_width(5)
    ctx.stroke()


def face_path(ctx, c):
    j = c['jaw']
    smooth_poly(ctx, [(HX - 54, HY - 10), (HX - 52, HY - 44), (HX - 20, HY - 62), (HX + 24, HY - 60),
                      (HX + 54, HY - 34), (HX + 62, HY + 2), (HX + 56, HY + 34 * j), (HX + 34, HY + 58 * j),
                      (HX + 18, HY + 66 * j), (HX - 8, HY + 56 * j), (HX - 36, HY + 38), (HX - 50, HY + 16)],
                tension=0.5)


def draw_face_shape(ctx, c):
    skin = c['skin']
    # ear on the far (left) side of the skull
    ellipse(ctx, HX - 50, HY + 14, 9, 14, -0.2)
    fill_stroke(ctx, shade(skin, 0.93), outline_of(skin), 2.0)
    face_path(ctx, c)
    fill_stroke(ctx, skin, outline_of(skin), 2.4)
    draw_hair_shadow(ctx, c)


def eye_shape(ctx, c, ex, ey, w, h, mode, look=(0.0, 0.0)):
    """One large eye; w, h its half sizes."""
    iris = c['eye']
    if mode in ('happy', 'shut'):
        # closed: an arch when happy, a pinched line when crying
        bend = -0.6 if mode == 'happy' else 0.35
        ctx.move_to(ex - w, ey + 2)
        ctx.curve_to(ex - w * 0.5, ey + h * bend, ex + w * 0.5, ey + h * bend, ex + w, ey + 2)
        set_col(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
        if mode == 'shut':
            ctx.move_to(ex + w, ey + 2)
            ctx.line_to(ex + w + 6, ey - 3)
            ctx.set_line_width(2.4)
            ctx.stroke()
        return
    open_ = {'open': 1.0, 'narrow': 0.55, 'wide': 1.1, 'down': 0.6, 'sharp': 0.78, 'half': 0.62}[mode]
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
    # upper lid shadow; a heavy lid for the half-closed look
    ctx.rectangle(ex - w - 2, top - 2, 2 * w + 4, hh * (0.5 if mode == 'half' else 0.28))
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
    if e.get('look_away'):
        look = (-0.9, 0.3)
    # near eye (left) is bigger than the far eye (right)
    eyes = ((HX + 2, HY + 12, 17, 19), (HX + 46, HY + 10, 10, 18))
    for ex, ey, w, h in eyes:
        eye_shape(ctx, c, ex, ey, w, h, mode, look)
    # brows
    b = e['brow']
    bc = shade(c['hair'], 0.55)
    for (ex, ey, w, h), far in zip(eyes, (False, True)):
        by = ey - h - 8 - (4 if mode == 'wide' else 0)
        inner = (ex + w * (0.9 if not far else -0.6), by + b * 8 - 2)
        outer = (ex - w * (1.0 if not far else -1.1), by - b * 3 + (2 if b < 0 else 0))
        if far:
            inner, outer = (ex - w * 0.8, by + b * 8 - 2), (ex + w * 1.1, by - b * 3)
            if e.get('brow_up'):
                inner, outer = (ex - w * 0.8, by - 4), (ex + w * 1.1, by - 10)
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
    elif m == 'smirk':
        ctx.move_to(mx - 8, my + 1)
        ctx.curve_to(mx - 2, my + 3, mx + 4, my + 1, mx + 9, my - 5)
        set_col(ctx, mouth_col)
        ctx.set_line_width(2.6)
        ctx.stroke()
    elif m in ('laugh', 'wail'):
        if m == 'laugh':
            pts = [(mx - 13, my - 4), (mx + 13, my - 5), (mx + 8, my + 12), (mx - 6, my + 13)]
        else:
            pts = [(mx - 9, my + 1), (mx + 10, my), (mx + 12, my + 14), (mx - 10, my + 15)]
        smooth_poly(ctx, pts, tension=0.5)
        fill_stroke(ctx, rgb('#8a2a3a'), INK, 2.0)
        ellipse(ctx, mx, my + 9, 6, 3)
        set_col(ctx, rgb('#ff8a9a'))
        ctx.fill()
        if m == 'laugh':
            ctx.rectangle(mx - 9, my - 3.5, 18, 3)
            set_col(ctx, (1, 1, 1, 1))
            ctx.fill()
    elif m == 'teeth':
        smooth_poly(ctx, [(mx - 12, my - 3), (mx + 12, my - 5), (mx + 9, my + 6), (mx - 8, my + 6)], tension=0.4)
        fill_stroke(ctx, (1, 1, 1, 1), INK, 2.0)
        ctx.move_to(mx - 10, my + 1)
        ctx.line_to(mx + 10, my)
        for k in range(3):
            ctx.move_to(mx - 5 + k * 5, my - 4)
            ctx.line_to(mx - 5 + k * 5, my + 5)
        set_col(ctx, INK)
        ctx.set_line_width(1.1)
        ctx.stroke()
    elif m == 'wobble':
        ctx.move_to(mx - 9, my + 2)
        for k in range(1, 7):
            ctx.line_to(mx - 9 + k * 3, my + 2 + (2.2 if k % 2 else -1.2))
        set_col(ctx, mouth_col)
        ctx.set_line_width(2.2)
        ctx.stroke()
    elif m == 'pout':
        ctx.move_to(mx - 5, my + 2)
        ctx.curve_to(mx - 2, my - 2, mx + 1, my + 4, mx + 5, my + 1)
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
    if e.get('streams'):
        for tx, w in ((HX - 4, 7), (HX + 48, 4)):
            smooth_poly(ctx, [(tx - w, HY + 18), (tx + w, HY + 18), (tx + w * 0.8, HY + 60), (tx, HY + 70),
                              (tx - w * 0.8, HY + 60)], tension=0.4)
            fill_stroke(ctx, rgb('#bfe8ff', 0.9), rgb('#3a7ab0'), 1.6)
    if e.get('plaster'):
        ctx.save()
        ctx.translate(HX + 52, HY + 26)
        ctx.rotate(0.5)
        ctx.rectangle(-11, -4.5, 22, 9)
        fill_stroke(ctx, rgb('#f8e0c0'), rgb('#a07a50'), 1.6)
        ctx.move_to(-3, -4.5)
        ctx.line_to(-3, 4.5)
        ctx.move_to(3, -4.5)
        ctx.line_to(3, 4.5)
        set_col(ctx, rgb('#c8a070'))
        ctx.set_line_width(1)
        ctx.stroke()
        ctx.restore()
    if e.get('shine'):
        sparkle(ctx, HX + 78, HY - 30, 9, rgb('#fff6b0'))
        sparkle(ctx, HX + 90, HY - 12, 5, rgb('#ffffff'))


def hair_front_path(ctx, c):
    """The outline of the hair cap and fringe."""
    style = c['style']
    if style == 'spiky':
        pts = [(HX - 58, HY + 20), (HX - 74, HY - 10), (HX - 60, HY - 30), (HX - 80, HY - 56), (HX - 48, HY - 62),
               (HX - 52, HY - 96), (HX - 20, HY - 76), (HX - 4, HY - 108), (HX + 14, HY - 76), (HX + 46, HY - 96),
               (HX + 44, HY - 62), (HX + 78, HY - 62), (HX + 62, HY - 34), (HX + 80, HY - 14), (HX + 58, HY - 6),
               (HX + 62, HY + 8), (HX + 40, HY - 16), (HX + 34, HY - 2), (HX + 20, HY - 24), (HX + 8, HY - 8),
               (HX - 4, HY - 28), (HX - 16, HY - 6), (HX - 30, HY - 22), (HX - 40, HY + 6), (HX - 48, HY - 10)]
        poly(ctx, pts)
        return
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


def draw_hair_shadow(ctx, c):
    """The shade the fringe casts on the forehead (drawn under the eyes)."""
    ctx.save()
    face_path(ctx, c)
    ctx.clip()
    ctx.translate(3, 9)
    hair_front_path(ctx, c)
    set_col(ctx, with_alpha(shade(c['skin'], 0.78), 0.9))
    ctx.fill()
    ctx.restore()


def draw_front_hair(ctx, c, e):
    style = c['style']
    col = c['hair']
    line = outline_of(col)
    hair_front_path(ctx, c)
    set_col(ctx, col)
    ctx.fill_preserve()
    # strands: darker sweeps from the crown towards the fringe
    ctx.save()
    ctx.clip()
    for k in range(7):
        x = HX - 54 + k * 18
        ctx.move_to(HX - 6 + (k - 3) * 6, HY - 76)
        ctx.curve_to(x - 4, HY - 50, x + 2, HY - 30, x - 2 + (k % 2) * 4, HY - 4)
    set_col(ctx, with_alpha(shade(col, 0.72), 0.7))
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.restore()
    hair_front_path(ctx, c)
    set_col(ctx, line)
    ctx.set_line_width(2.4)
    ctx.stroke()
    if style != 'spiky':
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
    """A bust looking left, like all the game's character art: the scene
    player flips the left-hand slot so the two speakers face each other."""
    surf, ctx = new_surface(W, H)
    ctx.translate(W, 0)
    ctx.scale(-1, 1)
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
    return surf


def draw_head_only(ctx, folder, expr_name):
    """The portrait's head alone (for small icons)."""
    c = CAST[folder]
    e = EXPR[expr_name]
    draw_back_hair(ctx, c)
    draw_face_shape(ctx, c)
    draw_features(ctx, c, e)
    draw_front_hair(ctx, c, e)


def generate_portraits(img_dir, facts):
    """Every character's pictures, into the folders the game reads (kPortraitFolders)."""
    drawn = [(folder, len(names)) for folder, names in SETS.items()]
    if drawn != list(facts.portrait_folders):
        raise ValueError(f"scene/scene.h: kPortraitFolders {list(facts.portrait_folders)} "
                         f"is not what the portraits draw: {drawn}")
    for folder, names in SETS.items():
        for k, name in enumerate(names):
            save_png(portrait(folder, name), os.path.join(img_dir, 'adv', folder, '%02d.png' % (k + 1)))
