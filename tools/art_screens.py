"""Full-screen pictures and the frame of the game: splash, title, menu items,
game over, the end picture, the ending backgrounds, the text box and the
special-attack cut-in."""
import math
import os

from art_common import (TAU, Rand, circle, ellipse, fancy_text, linear, new_surface, poly,
                        radial_glow, rgb, save_png, set_col, smooth_poly, sparkle, star, text_path)
from art_effects import magic_circle
import art_portraits

SW, SH = 640, 480


def sky(ctx, w, h, stops):
    ctx.set_source(linear(0, 0, 0, h, stops))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def stars(ctx, w, h, n, seed, max_y=None, alpha=0.9):
    r = Rand(seed)
    for _ in range(n):
        x, y = r.uniform(0, w), r.uniform(0, max_y or h)
        s = r.uniform(0.4, 1.6)
        circle(ctx, x, y, s)
        set_col(ctx, (1, 1, 1, alpha * r.uniform(0.4, 1.0)))
        ctx.fill()
    for _ in range(n // 12):
        sparkle(ctx, r.uniform(0, w), r.uniform(0, max_y or h), r.uniform(3, 6), (1, 1, 1, 0.9))


def clouds(ctx, count, seed, y0, y1, puff, col):
    """Rows of overlapping puffs."""
    r = Rand(seed)
    for _ in range(count):
        cx, cy = r.uniform(0, SW), r.uniform(y0, y1)
        for j in range(5):
            ellipse(ctx, cx + j * puff * 0.65 - puff * 1.3, cy + (j % 2) * puff * 0.15, puff, puff * 0.4)
        set_col(ctx, col)
        ctx.fill()


def hills(ctx, w, base, amp, col, seed, step=40):
    r = Rand(seed)
    pts = [(0, SH + 10), (-10, base)]
    x = 0
    while x <= w + step:
        pts.append((x, base - amp * (0.5 + 0.5 * math.sin(x * 0.012 + seed)) - r.uniform(0, amp * 0.3)))
        x += step
    pts.append((w + 10, SH + 10))
    smooth_poly(ctx, pts, tension=0.4)
    set_col(ctx, col)
    ctx.fill()


def tower(ctx, x, base, w, h, col, window):
    poly(ctx, [(x - w / 2, base), (x - w * 0.42, base - h), (x + w * 0.42, base - h), (x + w / 2, base)])
    set_col(ctx, col)
    ctx.fill()
    poly(ctx, [(x - w * 0.55, base - h), (x, base - h - w * 0.9), (x + w * 0.55, base - h)])
    ctx.fill()
    for k in range(int(h // 30)):
        ctx.rectangle(x - 2.5, base - h + 14 + k * 30, 5, 9)
        set_col(ctx, window)
        ctx.fill()


def logo(ctx, x, y, size):
    """The game's name: silver-blue lettering with a gold rim and a rune ring."""
    fill = linear(0, y - size, 0, y + 4, [(0, rgb('#ffffff')), (0.45, rgb('#cfe8ff')), (0.55, rgb('#7fb8ff')),
                                          (1, rgb('#3a70e0'))])
    fancy_text(ctx, 'Grelvane', x, y, size, fill, rgb('#0c1640'), line_w=3.5, family='DejaVu Serif',
               bold=True, italic=True, spacing=1, glow=rgb('#80d0ff', 1.0), shadow=(3, 4, rgb('#000000', 0.4)))
    text_path(ctx, 'Grelvane', x, y, size, 'DejaVu Serif', True, True, 'center', 1)
    set_col(ctx, rgb('#f0c850'))
    ctx.set_line_width(1.2)
    ctx.stroke()


def draw_frima_bust(ctx, x, y, scale, expr='determined', mirror=False):
    ctx.save()
    ctx.translate(x, y)
    if mirror:
        ctx.scale(-scale, scale)
    else:
        ctx.scale(scale, scale)
    ctx.translate(-128, -192)
    surf = art_portraits.portrait('01frima', expr)
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
    ctx.restore()


def rune_backdrop(top, bottom, glow, ring, ring_size, ring_y, ring_alpha, seed):
    """A dark screen with a soft glow and a faint magic circle at its centre."""
    surf, ctx = new_surface(SW, SH)
    sky(ctx, SW, SH, [(0, top), (1, bottom)])
    radial_glow(ctx, 320, ring_y + ring_size / 2, ring_size * 1.1, glow)
    ctx.set_source_surface(magic_circle(ring_size, ring, seed=seed), 320 - ring_size / 2, ring_y)
    ctx.paint_with_alpha(ring_alpha)
    return surf, ctx


def splash():
    surf, ctx = rune_backdrop(rgb('#050814'), rgb('#101a38'), rgb('#3a5ad0', 0.35), rgb('#5a8aff'), 200, 120,
                              0.55, 11)
    # emblem: a stylised Q made of a ring and a comet tail
    ctx.new_path()
    ctx.arc(320, 212, 52, 0, TAU)
    set_col(ctx, rgb('#e8f0ff'))
    ctx.set_line_width(10)
    ctx.stroke()
    ctx.move_to(338, 236)
    ctx.curve_to(360, 262, 384, 276, 410, 276)
    set_col(ctx, rgb('#f0c850'))
    ctx.set_line_width(9)
    ctx.stroke()
    star(ctx, 320, 212, 24, 8, 4, 0)
    set_col(ctx, rgb('#80d0ff'))
    ctx.fill()
    fancy_text(ctx, 'QUENTH', 320, 350, 46, rgb('#f0f4ff'), rgb('#101838'), line_w=2, family='DejaVu Sans',
               bold=True, spacing=14, glow=rgb('#6090ff', 0.8))
    fancy_text(ctx, 'GAME WORKS', 320, 382, 16, rgb('#c8d4f0'), rgb('#101838'), line_w=1, family='DejaVu Sans',
               bold=False, spacing=8)
    return surf


def title_screen():
    surf, ctx = new_surface(SW, SH)
    sky(ctx, SW, SH, [(0, rgb('#0a1238')), (0.55, rgb('#3a3a8a')), (0.8, rgb('#c86a8a')), (1, rgb('#f0b070'))])
    stars(ctx, SW, SH, 140, 5, max_y=280)
    circle(ctx, 520, 110, 46)
    set_col(ctx, rgb('#fff4d8'))
    ctx.fill()
    radial_glow(ctx, 520, 110, 110, rgb('#fff0c0', 0.35))
    # the tower on the horizon
    tower(ctx, 420, 420, 50, 250, rgb('#2a2450'), rgb('#ffd070'))
    hills(ctx, SW, 400, 50, rgb('#2a2a5a'), 3)
    hills(ctx, SW, 440, 40, rgb('#1a1a3a'), 9)
    # the heroine on the right
    draw_frima_bust(ctx, 470, 290, 1.0, 'determined')
    # a panel behind the menu at the left
    ctx.set_source(linear(0, 300, 0, 470, [(0, rgb('#0a1030', 0.0)), (0.2, rgb('#0a1030', 0.55)),
                                           (1, rgb('#0a1030', 0.7))]))
    ctx.rectangle(20, 300, 200, 170)
    ctx.fill()
    logo(ctx, 250, 120, 86)
    fancy_text(ctx, '- the rune gunner -', 262, 160, 18, rgb('#f0e0b0'), rgb('#201030'), line_w=1.5,
               family='DejaVu Serif', bold=False, italic=True, spacing=1)
    return surf


def menu_item(text_ascii, text_jp):
    w, h = 160, 48
    surf, ctx = new_surface(w, h)
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb('#102060', 0)), (0.2, rgb('#102060', 0.8)),
                                       (0.8, rgb('#102060', 0.8)), (1, rgb('#102060', 0))]))
    ctx.rectangle(0, 8, w, 32)
    ctx.fill()
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb('#f0c850', 0)), (0.5, rgb('#f0c850', 1)), (1, rgb('#f0c850', 0))]))
    ctx.rectangle(0, 39, w, 1.5)
    ctx.fill()
    fill = linear(0, 12, 0, 36, [(0, rgb('#ffffff')), (1, rgb('#9fd4ff'))])
    fancy_text(ctx, text_ascii, w / 2, 33, 24, fill, rgb('#0c1640'), line_w=2, family='DejaVu Sans',
               bold=True, spacing=3)
    return surf


def game_over():
    surf, ctx = rune_backdrop(rgb('#120408'), rgb('#3a0a18'), rgb('#801028', 0.35), rgb('#ff4060'), 320, 80,
                              0.25, 21)
    fill = linear(0, 200, 0, 260, [(0, rgb('#ffd0d0')), (1, rgb('#e02030'))])
    fancy_text(ctx, 'GAME OVER', 320, 258, 72, fill, rgb('#200008'), line_w=3, family='DejaVu Serif',
               bold=True, spacing=6, glow=rgb('#ff3040', 0.9))
    fancy_text(ctx, 'The rune light fades...', 320, 310, 20, rgb('#f0c0c8'), rgb('#200008'), line_w=1,
               family='DejaVu Serif', bold=False, italic=True)
    return surf


def fin():
    surf, ctx = new_surface(SW, SH)
    sky(ctx, SW, SH, [(0, rgb('#2a3a8a')), (0.5, rgb('#8a7ad0')), (0.85, rgb('#ffb8a0')), (1, rgb('#ffe0b0'))])
    stars(ctx, SW, SH, 60, 17, max_y=180, alpha=0.7)
    hills(ctx, SW, 420, 50, rgb('#5a6ab0'), 4)
    hills(ctx, SW, 450, 30, rgb('#3a4a8a'), 8)
    draw_frima_bust(ctx, 180, 300, 0.9, 'smile', mirror=True)
    ctx.save()
    ctx.translate(470, 300)
    ctx.scale(0.9, 0.9)
    ctx.translate(-128, -192)
    ctx.set_source_surface(art_portraits.portrait('08velpie', 'smile'), 0, 0)
    ctx.paint()
    ctx.restore()
    ctx.save()
    ctx.translate(322, 250)
    ctx.scale(0.38, 0.38)
    ctx.translate(-128, -192)
    ctx.set_source_surface(art_portraits.portrait('02nocta', 'normal'), 0, 0)
    ctx.paint()
    ctx.restore()
    fill = linear(0, 40, 0, 110, [(0, rgb('#ffffff')), (1, rgb('#ffd890'))])
    fancy_text(ctx, 'Fin', 320, 110, 80, fill, rgb('#301848'), line_w=3, family='DejaVu Serif', italic=True,
               glow=rgb('#fff0c0', 1.0))
    fancy_text(ctx, 'Thank you for playing Grelvane', 320, 150, 20, rgb('#fff6e8'), rgb('#301848'), line_w=1.5,
               family='DejaVu Serif', bold=False, italic=True)
    return surf


def ending_back(n):
    surf, ctx = new_surface(SW, SH)
    if n == 1:
        # the tower's top at dawn, the storm breaking up
        sky(ctx, SW, SH, [(0, rgb('#243a80')), (0.5, rgb('#c07ab0')), (0.8, rgb('#ffb080')), (1, rgb('#ffe0a0'))])
        radial_glow(ctx, 470, 330, 220, rgb('#fff0b0', 0.6))
        clouds(ctx, 7, 31, 40, 220, 40, rgb('#fff0f4', 0.35))
        hills(ctx, SW, 380, 40, rgb('#6a5aa0'), 2)
        # parapet of the tower in front
        ctx.rectangle(0, 400, SW, 80)
        set_col(ctx, rgb('#4a4070'))
        ctx.fill()
        for k in range(9):
            ctx.rectangle(k * 76, 370, 44, 34)
            set_col(ctx, rgb('#5a5080'))
            ctx.fill()
            ctx.rectangle(k * 76, 370, 44, 4)
            set_col(ctx, rgb('#8a80b0'))
            ctx.fill()
    else:
        # the forest meadow where the journey began, in soft afternoon light
        sky(ctx, SW, SH, [(0, rgb('#6ab8f0')), (0.6, rgb('#c8ecff')), (1, rgb('#f8fff0'))])
        clouds(ctx, 6, 41, 30, 160, 36, (1, 1, 1, 0.8))
        r = Rand(43)
        hills(ctx, SW, 330, 60, rgb('#6aa0c8'), 6)
        hills(ctx, SW, 380, 50, rgb('#4aa060'), 12)
        hills(ctx, SW, 430, 30, rgb('#3a8a48'), 14)
        for k in range(40):
            x, y = r.uniform(0, SW), r.uniform(400, 478)
            circle(ctx, x, y, 2.5)
            set_col(ctx, [rgb('#ffffff'), rgb('#ffe060'), rgb('#ff90c0')][k % 3])
            ctx.fill()
    return surf


def textbox():
    w, h = 560, 100
    surf, ctx = new_surface(w, h)
    ctx.new_path()
    r = 12
    ctx.arc(r + 2, r + 2, r, math.pi, 1.5 * math.pi)
    ctx.arc(w - r - 2, r + 2, r, 1.5 * math.pi, TAU)
    ctx.arc(w - r - 2, h - r - 2, r, 0, 0.5 * math.pi)
    ctx.arc(r + 2, h - r - 2, r, 0.5 * math.pi, math.pi)
    ctx.close_path()
    ctx.set_source(linear(0, 0, 0, h, [(0, rgb('#18205a')), (1, rgb('#070a24'))]))
    ctx.fill_preserve()
    set_col(ctx, rgb('#f0c850'))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.rectangle(12, 28, w - 24, 1.2)
    ctx.set_source(linear(12, 0, w - 12, 0, [(0, rgb('#80b0ff', 0.0)), (0.1, rgb('#80b0ff', 0.8)),
                                             (0.6, rgb('#80b0ff', 0.3)), (1, rgb('#80b0ff', 0.0))]))
    ctx.fill()
    for x in (8, w - 8):
        star(ctx, x, h / 2, 6, 2, 4)
        set_col(ctx, rgb('#f0c850'))
        ctx.fill()
    return surf


def cutin():
    w, h = 640, 180
    surf, ctx = new_surface(w, h)
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb('#0a1a60')), (0.5, rgb('#2a5ad0')), (1, rgb('#0a1a60'))]))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    # speed lines
    r = Rand(51)
    for k in range(40):
        y = r.uniform(0, h)
        x = r.uniform(-100, w)
        ln = r.uniform(80, 260)
        ctx.rectangle(x, y, ln, r.uniform(1, 3))
        set_col(ctx, (1, 1, 1, r.uniform(0.1, 0.4)))
        ctx.fill()
    mc = magic_circle(240, rgb('#80e0ff'), seed=61)
    ctx.set_source_surface(mc, 400, -30)
    ctx.paint_with_alpha(0.5)
    # the heroine's face, close up
    ctx.save()
    ctx.rectangle(0, 0, w, h)
    ctx.clip()
    ctx.translate(500, 80)
    ctx.scale(1.55, 1.55)
    ctx.translate(-128, -150)
    ctx.set_source_surface(art_portraits.portrait('01frima', 'determined'), 0, 0)
    ctx.paint()
    ctx.restore()
    for y in (3, h - 5):
        ctx.rectangle(0, y, w, 2)
        set_col(ctx, rgb('#f0c850'))
        ctx.fill()
    fill = linear(0, 60, 0, 120, [(0, rgb('#ffffff')), (1, rgb('#9fe8ff'))])
    fancy_text(ctx, 'RUNE BURST!', 190, 110, 44, fill, rgb('#0a1240'), line_w=3, family='DejaVu Sans',
               italic=True, spacing=2, glow=rgb('#80e0ff', 1.0))
    return surf


def generate_screens(img_dir):
    title = os.path.join(img_dir, 'title')
    save_png(splash(), os.path.join(title, 'quenth.png'), opaque=True)
    save_png(title_screen(), os.path.join(title, 'main.png'), opaque=True)
    save_png(menu_item('START', 'はじめる'), os.path.join(title, 'start.png'))
    save_png(menu_item('END', 'おわる'), os.path.join(title, 'end.png'))
    save_png(game_over(), os.path.join(title, 'gameover.png'), opaque=True)
    save_png(fin(), os.path.join(title, 'fin.png'), opaque=True)
    adv = os.path.join(img_dir, 'adv')
    save_png(ending_back(1), os.path.join(adv, 'back1.png'), opaque=True)
    save_png(ending_back(2), os.path.join(adv, 'back2.png'), opaque=True)
    save_png(textbox(), os.path.join(adv, 'adv_textbox.png'))
    save_png(cutin(), os.path.join(img_dir, 'char', 'cutin.png'))
