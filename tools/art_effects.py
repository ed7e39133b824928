"""Shots, effects and the status display: the small pictures of play."""
import math
import os

from art_common import (TAU, circle, ellipse, fancy_text, fill_stroke, linear, make_sheet, mirrored,
                        new_surface, outline_of, poly, radial_glow, rgb, save_png, set_col, shade,
                        smooth_poly, sparkle, star, with_alpha, Rand)
import art_portraits


def save(surf, img_dir, *parts):
    save_png(surf, os.path.join(img_dir, *parts))


# ---- the heroine's shots (drawn flying right, turned to fly left) ------------------

def frima_bullet():
    w, h = 40, 24
    surf, ctx = new_surface(w, h)
    mirrored(ctx, w)
    cy = h / 2
    # streak behind the bolt
    g = linear(2, 0, 30, 0, [(0, rgb('#5ff4ff', 0.0)), (1, rgb('#5ff4ff', 0.8))])
    ctx.set_source(g)
    poly(ctx, [(2, cy - 1.5), (28, cy - 6), (28, cy + 6), (2, cy + 1.5)])
    ctx.fill()
    radial_glow(ctx, 29, cy, 11, rgb('#5ff4ff', 0.9))
    ellipse(ctx, 29, cy, 8.5, 6)
    fill_stroke(ctx, rgb('#bffcff'), rgb('#2a9ad0'), 1.2)
    ellipse(ctx, 30, cy, 4.5, 3)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    return surf


def frima_charge_bullet():
    s = 128
    surf, ctx = new_surface(s, s)
    mirrored(ctx, s)
    cx, cy = 74, 64
    # comet tail
    for k in range(5):
        off = k * 10
        ellipse(ctx, cx - 22 - off, cy, 30 - k * 3, 30 - k * 5)
        set_col(ctx, rgb('#4fd8ff', 0.16))
        ctx.fill()
    radial_glow(ctx, cx, cy, 52, rgb('#3fc8ff', 0.85), mid=(0.55, rgb('#3fa0ff', 0.45)))
    circle(ctx, cx, cy, 30)
    fill_stroke(ctx, rgb('#a8f4ff', 0.95), rgb('#2a7ae0'), 2.5)
    # rune ring
    ctx.save()
    ctx.translate(cx, cy)
    for k in range(8):
        ctx.save()
        ctx.rotate(k * math.pi / 4)
        poly(ctx, [(24, -3), (32, 0), (24, 3)])
        set_col(ctx, rgb('#ffffff', 0.9))
        ctx.fill()
        ctx.restore()
    ctx.restore()
    circle(ctx, cx, cy, 18)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    star(ctx, cx, cy, 44, 8, 4, 0.0)
    set_col(ctx, rgb('#ffffff', 0.7))
    ctx.fill()
    return surf


# ---- enemy and boss shots (drawn pointing along +x; the game rotates them) -------

def orb_bullet(size, core, glow, tail=True):
    surf, ctx = new_surface(size, size)
    c = size / 2
    if tail:
        g = linear(0, 0, c, 0, [(0, with_alpha(glow, 0)), (1, with_alpha(glow, 0.7))])
        ctx.set_source(g)
        poly(ctx, [(1, c - 1), (c, c - size * 0.22), (c, c + size * 0.22), (1, c + 1)])
        ctx.fill()
    radial_glow(ctx, c + 1, c, c - 1, with_alpha(glow, 0.9))
    circle(ctx, c + 1, c, size * 0.24)
    fill_stroke(ctx, core, outline_of(glow), 1.4)
    circle(ctx, c + 2, c - 1, size * 0.1)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    return surf


def scaled_surface(w0, h0, w, h):
    """A w x h surface whose drawing space is the w0 x h0 design box."""
    surf, ctx = new_surface(w, h)
    ctx.scale(w / float(w0), h / float(h0))
    return surf, ctx


def hondra_bullet(w=60):
    """A blazing boulder."""
    s = 48
    surf, ctx = scaled_surface(s, s, w, w)
    c = s / 2
    for k in range(4):
        ellipse(ctx, c - 6 - k * 4, c, 14 - k * 2, 10 - k * 2)
        set_col(ctx, rgb('#ff8a20', 0.35))
        ctx.fill()
    radial_glow(ctx, c + 2, c, 22, rgb('#ffb040', 0.85))
    r = Rand(7)
    pts = []
    for k in range(9):
        a = k * TAU / 9
        rr = 11 + r.uniform(-2, 2)
        pts.append((c + 3 + rr * math.cos(a), c + rr * math.sin(a)))
    smooth_poly(ctx, pts, tension=0.3)
    fill_stroke(ctx, rgb('#8a5a3a'), rgb('#3a1a0a'), 1.6)
    for (dx, dy) in ((-2, -3), (5, 3), (2, -6)):
        ctx.move_to(c + 3 + dx - 3, c + dy)
        ctx.line_to(c + 3 + dx + 2, c + dy + 2)
    set_col(ctx, rgb('#ffd060'))
    ctx.set_line_width(1.6)
    ctx.stroke()
    return surf


def gelmina_bullet(w=52):
    """A seeking leaf-star."""
    s = 40
    surf, ctx = scaled_surface(s, s, w, w)
    c = s / 2
    radial_glow(ctx, c, c, 19, rgb('#b8ff70', 0.85))
    star(ctx, c, c, 13, 5, 5, math.pi / 2)
    fill_stroke(ctx, rgb('#e8ffb0'), rgb('#3a8a20'), 1.5)
    circle(ctx, c, c, 3.5)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    return surf


def dolcet_bullet(size=(60, 20)):
    """A thrown silver knife."""
    w, h = 48, 16
    surf, ctx = scaled_surface(w, h, *size)
    c = h / 2
    g = linear(0, 0, 18, 0, [(0, rgb('#e070ff', 0.0)), (1, rgb('#e070ff', 0.5))])
    ctx.set_source(g)
    poly(ctx, [(0, c), (18, c - 4), (18, c + 4)])
    ctx.fill()
    ctx.rectangle(8, c - 2, 12, 4)
    fill_stroke(ctx, rgb('#4a2a6a'), rgb('#1a0a2a'), 1.0)
    ctx.rectangle(19, c - 5, 3, 10)
    fill_stroke(ctx, rgb('#e6c25a'), rgb('#5a4010'), 0.8)
    poly(ctx, [(22, c - 3.2), (42, c - 1.2), (46.5, c), (42, c + 1.5), (22, c + 3.2)])
    fill_stroke(ctx, rgb('#eef2fa'), rgb('#4a5270'), 1.1)
    ctx.move_to(24, c - 0.8)
    ctx.line_to(42, c - 0.3)
    set_col(ctx, (1, 1, 1, 1))
    ctx.set_line_width(1)
    ctx.stroke()
    return surf


def vaunra_bullet(w=64):
    """A crimson crescent slash, flying along +x."""
    s = 48
    surf, ctx = scaled_surface(s, s, w, w)
    c = s / 2
    radial_glow(ctx, c + 4, c, 22, rgb('#ff4030', 0.6))
    ctx.new_path()
    ctx.arc(c - 8, c, 22, -1.2, 1.2)
    ctx.arc_negative(c - 14, c, 20, 1.05, -1.05)
    ctx.close_path()
    fill_stroke(ctx, rgb('#ffd0c0'), rgb('#c01020'), 2.0)
    ctx.new_path()
    ctx.arc(c - 8, c, 19, -0.9, 0.9)
    set_col(ctx, (1, 1, 1, 0.9))
    ctx.set_line_width(1.5)
    ctx.stroke()
    return surf


def sceline_bullet(size=(60, 32)):
    """An ice shard."""
    w, h = 44, 24
    surf, ctx = scaled_surface(w, h, *size)
    c = h / 2
    radial_glow(ctx, 28, c, 14, rgb('#80d8ff', 0.7))
    g = linear(0, 0, 18, 0, [(0, rgb('#c0ecff', 0.0)), (1, rgb('#c0ecff', 0.6))])
    ctx.set_source(g)
    poly(ctx, [(0, c), (18, c - 4), (18, c + 4)])
    ctx.fill()
    poly(ctx, [(12, c), (22, c - 7), (41, c), (22, c + 7)])
    fill_stroke(ctx, rgb('#e8f8ff'), rgb('#2a70c0'), 1.3)
    poly(ctx, [(22, c - 7), (41, c), (24, c)])
    set_col(ctx, rgb('#a8dcff'))
    ctx.fill()
    sparkle(ctx, 32, c - 1, 5, rgb('#ffffff'))
    return surf


# ---- status display -----------------------------------------------------------

def bar_strip(core, edge):
    """One unit of a life bar: an 8 px wide horizontal gradient, stretched onto
    a 1 px high strip by the game."""
    surf, ctx = new_surface(8, 4)
    ctx.set_source(linear(0, 0, 8, 0, [(0, edge), (0.35, core), (0.6, shade(core, 1.35)), (1, edge)]))
    ctx.rectangle(0, 0, 8, 4)
    ctx.fill()
    return surf


def bar_box(w, h, border, frame, inner):
    """The frame around a life bar: the bar itself is drawn inside the border."""
    surf, ctx = new_surface(w, h)
    ctx.rectangle(0, 0, w, h)
    set_col(ctx, frame)
    ctx.fill()
    ctx.rectangle(border, border, w - 2 * border, h - 2 * border)
    set_col(ctx, inner)
    ctx.fill()
    # notches every quarter
    for k in range(1, 4):
        y = border + (h - 2 * border) * k / 4.0
        ctx.rectangle(0, y - 0.5, border, 1)
        set_col(ctx, shade(frame, 1.5))
        ctx.fill()
    return surf


def frima_face():
    """The heroine's head from her portrait, in a round gold-rimmed badge."""
    s = 40
    surf, ctx = new_surface(s, s)
    circle(ctx, 20, 20, 19)
    ctx.set_source(linear(0, 0, 0, 40, [(0, rgb('#3a70e0')), (1, rgb('#14205a'))]))
    ctx.fill()
    ctx.save()
    circle(ctx, 20, 20, 18.2)
    ctx.clip()
    k = 0.2
    ctx.translate(20, 22)
    ctx.scale(-k, k)          # the portrait looks left; turn it back for the badge
    ctx.translate(-124, -135)
    art_portraits.draw_head_only(ctx, '01frima', 'smile')
    ctx.restore()
    circle(ctx, 20, 20, 19)
    set_col(ctx, rgb('#f0c850'))
    ctx.set_line_width(1.6)
    ctx.stroke()
    return surf


def special_icon():
    s = 26
    surf, ctx = new_surface(s, s)
    c = s / 2
    radial_glow(ctx, c, c, 13, rgb('#ffe070', 0.8))
    circle(ctx, c, c, 9.5)
    fill_stroke(ctx, rgb('#3a60e0'), rgb('#f8e8a0'), 1.6)
    star(ctx, c, c, 8, 3.2, 6, 0)
    set_col(ctx, rgb('#fff6c0'))
    ctx.fill()
    circle(ctx, c, c, 2.4)
    set_col(ctx, rgb('#5ff4ff'))
    ctx.fill()
    return surf


# ---- effects ------------------------------------------------------------------

def magic_circle(size=64, col=rgb('#60e0ff'), seed=3):
    """A rune circle; the game spins it and draws it additively."""
    surf, ctx = new_surface(size, size)
    c = size / 2
    R = c - 2
    ctx.set_line_width(2.0)
    set_col(ctx, col)
    circle(ctx, c, c, R)
    ctx.stroke()
    ctx.set_line_width(1.2)
    circle(ctx, c, c, R - 5)
    ctx.stroke()
    circle(ctx, c, c, R * 0.45)
    ctx.stroke()
    # hexagram
    for k in range(2):
        pts = [(c + (R - 5) * math.cos(a), c + (R - 5) * math.sin(a))
               for a in [k * math.pi / 3 + j * TAU / 3 - math.pi / 2 for j in range(3)]]
        poly(ctx, pts)
        ctx.stroke()
    # rune ticks between the rings
    r = Rand(seed)
    for k in range(16):
        a = k * TAU / 16
        x, y = c + (R - 2.5) * math.cos(a), c + (R - 2.5) * math.sin(a)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a + math.pi / 2)
        kind = r.int(0, 2)
        if kind == 0:
            ctx.rectangle(-1.5, -1.5, 3, 3)
        elif kind == 1:
            circle(ctx, 0, 0, 1.4)
        else:
            poly(ctx, [(-1.8, 1.2), (0, -1.6), (1.8, 1.2)])
        ctx.restore()
        ctx.fill()
    radial_glow(ctx, c, c, R * 0.4, with_alpha(col, 0.5))
    return surf


def charged_glow():
    s = 128
    surf, ctx = new_surface(s, s)
    c = s / 2
    radial_glow(ctx, c, c + 4, 60, rgb('#40c8ff', 0.0), mid=(0.6, rgb('#40c8ff', 0.55)))
    radial_glow(ctx, c, c + 4, 44, rgb('#a0f0ff', 0.45))
    for k in range(12):
        a = k * TAU / 12
        ctx.move_to(c + 34 * math.cos(a), c + 4 + 34 * math.sin(a))
        ctx.line_to(c + 56 * math.cos(a), c + 4 + 56 * math.sin(a))
    set_col(ctx, rgb('#c8f8ff', 0.5))
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def charge_particle():
    s = 16
    surf, ctx = new_surface(s, s)
    radial_glow(ctx, 8, 8, 8, rgb('#80f0ff', 1.0))
    sparkle(ctx, 8, 8, 7, rgb('#ffffff', 0.9))
    return surf


def light_frames(facts):
    """The sparkles the special attack scatters, in the sheet's cells (drawn
    for 32 px and scaled to them), one colour a frame in turn."""
    frames, cell_w, cell_h = facts.sheet('dat/img/char/hikari.png')
    cols = [rgb('#ffe060'), rgb('#60f0ff'), rgb('#ff70d0'), rgb('#a0ff80')]

    def frame(ctx, i):
        ctx.scale(cell_w / 32, cell_h / 32)
        col = cols[i % len(cols)]
        radial_glow(ctx, 16, 16, 16, with_alpha(col, 0.95), mid=(0.45, with_alpha(col, 0.6)))
        circle(ctx, 16, 16, 5)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
        star(ctx, 16, 16, 14, 2.2, 4, i * math.pi / 8)
        set_col(ctx, (1, 1, 1, 0.85))
        ctx.fill()
    return make_sheet(frames, cell_w, cell_h, frame)


def ready_label():
    w, h = 256, 64
    surf, ctx = new_surface(w, h)
    band = linear(0, 0, w, 0, [(0, rgb('#102060', 0)), (0.2, rgb('#102060', 0.75)), (0.8, rgb('#102060', 0.75)),
                               (1, rgb('#102060', 0))])
    ctx.set_source(band)
    ctx.rectangle(0, 12, w, 40)
    ctx.fill()
    for y in (12, 51):
        ctx.set_source(linear(0, 0, w, 0, [(0, rgb('#f0c850', 0)), (0.5, rgb('#f0c850', 1)), (1, rgb('#f0c850', 0))]))
        ctx.rectangle(0, y, w, 1.5)
        ctx.fill()
    fill = linear(0, 16, 0, 48, [(0, rgb('#ffffff')), (0.5, rgb('#bff4ff')), (1, rgb('#4fb8ff'))])
    fancy_text(ctx, 'READY', w / 2, 45, 34, fill, rgb('#10205a'), line_w=2.5, family='DejaVu Sans',
               italic=True, spacing=4, glow=rgb('#60e0ff', 1.0))
    return surf


def generate_effects(img_dir, facts):
    char = os.path.join(img_dir, 'char')
    save_png(frima_bullet(), os.path.join(char, 'frima_bullet.png'))
    save_png(frima_charge_bullet(), os.path.join(char, 'frima_tame_bullet.png'))
    save_png(orb_bullet(32, rgb('#ffe0d0'), rgb('#ff4a30')), os.path.join(char, 'enemy_bullet.png'))
    save_png(bar_strip(rgb('#40f0a0'), rgb('#0a7a6a')), os.path.join(char, 'chhp.png'))
    save_png(bar_box(10, 130, 1, rgb('#f0e0a0'), rgb('#101830', 0.7)), os.path.join(char, 'ch_hpbox.png'))
    save_png(bar_strip(rgb('#ff6040'), rgb('#901020')), os.path.join(char, 'bosshp.png'))
    save_png(bar_box(12, 132, 2, rgb('#c0a060'), rgb('#200a10', 0.7)), os.path.join(char, 'boss_hpbox.png'))
    save_png(frima_face(), os.path.join(char, 'frima_kao.png'))
    save_png(special_icon(), os.path.join(char, 'maru9.png'))
    save_png(ready_label(), os.path.join(char, 'ready.png'))
    save_png(magic_circle(), os.path.join(char, 'mahojin.png'))
    save_png(charged_glow(), os.path.join(char, 'frima_tame_eff.png'))
    save_png(charge_particle(), os.path.join(char, 'tame.png'))
    save_png(light_frames(facts), os.path.join(char, 'hikari.png'))
    save_png(hondra_bullet(), os.path.join(img_dir, 'stage1', 'hondra_bullet.png'))
    save_png(gelmina_bullet(), os.path.join(img_dir, 'stage2', 'gelmina_bullet.png'))
    save_png(dolcet_bullet(), os.path.join(img_dir, 'stage3', 'dolcet_bullet.png'))
    save_png(vaunra_bullet(), os.path.join(img_dir, 'stage4', 'vaunra_bullet.png'))
    save_png(sceline_bullet(), os.path.join(img_dir, 'stage4', 'sceline_bullet.png'))
