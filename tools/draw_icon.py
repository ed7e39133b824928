"""Draws the game's icon for desktop menus: the heroine taking aim, over a
round night-blue badge with a gold rim, at each size an icon theme wants.

Every size is drawn afresh from the vectors (cairo) rather than shrunk from
the largest, so the small ones stay crisp; nothing is random, so the bytes are
the same on every run.

    python3 tools/draw_icon.py OUT_DIR
writes OUT_DIR/NxN/apps/org.grelvane.Grelvane.png for each size.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from art_cast import CELL, FRIMA, figure_cell, shot_pose  # noqa: E402
from art_common import new_surface, rgb, save_png  # noqa: E402

APP_ID = 'org.grelvane.Grelvane'
SIZES = (16, 24, 32, 48, 64, 128, 256)
DESIGN = 256.0  # the icon is laid out on a 256 x 256 square


def draw_badge(ctx):
    c, r = DESIGN / 2, DESIGN / 2 - 8
    sky = cairo.LinearGradient(0, 8, 0, DESIGN - 8)
    sky.add_color_stop_rgba(0, *rgb('#3a66d8'))
    sky.add_color_stop_rgba(1, *rgb('#101a48'))
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source(sky)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb('#f0c850'))
    ctx.set_line_width(10)
    ctx.stroke()


def draw_heroine(ctx):
    """The shot pose's sprite cell, enlarged so that she fills the badge."""
    ctx.save()
    ctx.arc(DESIGN / 2, DESIGN / 2, DESIGN / 2 - 13, 0, 2 * math.pi)
    ctx.clip()
    zoom = 2.15
    ctx.translate(DESIGN / 2 - zoom * CELL / 2 + 6, DESIGN / 2 - zoom * 62)
    ctx.scale(zoom, zoom)
    figure_cell(FRIMA, shot_pose(FRIMA))(ctx)
    ctx.restore()


def draw_icon(size):
    surf, ctx = new_surface(size, size)
    ctx.scale(size / DESIGN, size / DESIGN)
    draw_badge(ctx)
    draw_heroine(ctx)
    return surf


def generate(out_dir):
    for size in SIZES:
        save_png(draw_icon(size), os.path.join(out_dir, '%dx%d' % (size, size), 'apps', APP_ID + '.png'))


if __name__ == '__main__':
    generate(sys.argv[1])
