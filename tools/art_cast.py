"""The cast: palettes and builds of the heroine and the bosses, their poses,
and the sprite sheets made from them (128 x 128 cells, facing left)."""
import math
import os

from art_common import (Rand, ellipse, make_sheet, mirrored, new_surface, radial_glow, rgb, save_png,
                        set_col, with_alpha)
from art_figure import Skeleton, draw_figure, draw_ground_shadow, pose

CELL = 128
GROUND = 112.0   # sole line in the cell: the sprite centre stands 48 above it


def base_style(**kw):
    st = dict(
        scale=1.08, torso=25.0, head_r=14.0, thigh=18.0, shin=18.0, uarm=13.5, farm=12.5,
        foot=1.0, chest=9.0, waist=7.0, limb=1.0, arm_w=1.0, boot_h=0.45,
        skin=rgb('#ffe1cf'), eye=rgb('#3a90e0'), hair=rgb('#c8d0e0'), hair_style='long',
        top=rgb('#f4f4fa'), sleeve=rgb('#f4f4fa'), legs=rgb('#2a2a3a'), boots=rgb('#4a3a4a'),
        weapon=None, weapon_col=rgb('#505870'), weapon_glow=rgb('#60f0ff'),
    )
    st.update(kw)
    return st


FRIMA = base_style(
    head_r=15.0, chest=9.5,
    hair=rgb('#d4dbe8'), hair_style='long', hair_len=34, eye=rgb('#2fa8e8'),
    top=rgb('#f2f4fa'), sleeve=rgb('#2f5fd0'), long_sleeve=True, cuff=rgb('#f0c850'),
    coat=rgb('#2f5fd0'), coat_len=30.0, coat_trim=rgb('#f0c850'), coat_lining=rgb('#1a2a78'),
    skirt=9.0, skirt_col=rgb('#26337a'), skirt_trim=rgb('#f0c850'),
    legs=rgb('#2b2b40'), boots=rgb('#27346e'), boot_h=0.5, boot_trim=rgb('#f0c850'),
    belt=rgb('#6a4a30'), collar=rgb('#3a80f0'), gem=rgb('#5ff0ff'),
    head_acc='ribbon', acc_col=rgb('#3a7af0'),
    weapon='pistol', weapon_col=rgb('#4c5470'), weapon_glow=rgb('#5ff4ff'),
)

HONDRA = base_style(
    scale=1.1, chest=12.5, waist=9.5, limb=1.35, arm_w=1.15, torso=26.0, foot=1.15,
    skin=rgb('#e8b088'), hair=rgb('#ff7a1c'), hair_style='spiky', eye=rgb('#e05010'),
    top=rgb('#f08a24'), sleeve=rgb('#e8b088'), legs=rgb('#5a3a28'), boots=rgb('#3a2a22'),
    boot_h=0.55, boot_trim=rgb('#c0c4cc'), belt=rgb('#c0c4cc'), collar=rgb('#ffc060'),
    glove=rgb('#b06020'), weapon='fists', weapon_col=rgb('#a8aeb8'), weapon_glow=rgb('#ffb040'),
    cape=rgb('#c85a18'),
)

GELMINA = base_style(
    hair=rgb('#86d86a'), hair_style='long', hair_len=34, eye=rgb('#f0c020'),
    top=rgb('#2f9a5a'), sleeve=rgb('#2f9a5a'), long_sleeve=True, cuff=rgb('#d8f0a0'),
    skirt=30.0, skirt_long=True, skirt_flare=1.4, skirt_col=rgb('#1f7a48'), skirt_trim=rgb('#d8f0a0'),
    legs=rgb('#203a28'), boots=rgb('#173020'), collar=rgb('#d8f0a0'), gem=rgb('#ffe060'),
    head_acc='hat', acc_col=rgb('#1c6a3c'), acc_col2=rgb('#e8d040'),
    weapon='staff', weapon_col=rgb('#8a5a30'), weapon_glow=rgb('#b8ff70'),
    cape=rgb('#145a34'), hover=True, scale=0.98,
)

DOLCET = base_style(
    hair=rgb('#8c6ad8'), hair_style='bob', eye=rgb('#e040a8'),
    top=rgb('#4c2a7a'), sleeve=rgb('#4c2a7a'), long_sleeve=True, cuff=rgb('#ffffff'),
    skirt=26.0, skirt_long=True, skirt_flare=1.1, skirt_col=rgb('#4c2a7a'), skirt_trim=rgb('#ffffff'),
    apron=rgb('#f6f4ff'), legs=rgb('#2a2036'), boots=rgb('#1e1628'), collar=rgb('#ffffff'),
    head_acc='headband', acc_col=rgb('#ffffff'),
    weapon='knife', weapon_col=rgb('#e8eef8'), weapon_glow=rgb('#e070ff'), afterimage=True,
)

VAUNRA = base_style(
    hair=rgb('#d8283c'), hair_style='twin', hair_len=26, tail_len=38, eye=rgb('#ffb020'),
    top=rgb('#b81c2c'), sleeve=rgb('#2a1a22'), legs=rgb('#2a1a22'), boots=rgb('#6a1420'),
    skirt=10.0, skirt_col=rgb('#2a1a22'), skirt_trim=rgb('#ff5060'), boot_trim=rgb('#f0c040'),
    belt=rgb('#f0c040'), collar=rgb('#2a1a22'), gem=rgb('#ff6040'),
    head_acc='horns', acc_col=rgb('#2a1a22'),
    weapon='sword', weapon_col=rgb('#f2d8d8'), weapon_glow=rgb('#ff5a3a'),
    cape=rgb('#7a1020'),
)

SCELINE = base_style(
    hair=rgb('#e4f2ff'), hair_style='twin', hair_len=26, tail_len=38, eye=rgb('#3a78f0'),
    top=rgb('#f4f8ff'), sleeve=rgb('#3a6ad0'), long_sleeve=True, cuff=rgb('#f4f8ff'),
    legs=rgb('#f0f4fc'), boots=rgb('#3a6ad0'), skirt=10.0, skirt_col=rgb('#3a6ad0'),
    skirt_trim=rgb('#f4f8ff'), boot_trim=rgb('#f4f8ff'), belt=rgb('#3a6ad0'), collar=rgb('#3a6ad0'),
    gem=rgb('#80e0ff'), head_acc='circlet', acc_col=rgb('#c0d8ff'), acc_col2=rgb('#80e0ff'),
    weapon='lance', weapon_col=rgb('#d0d8e8'), weapon_glow=rgb('#80d8ff'),
    cape=rgb('#bcd4f4'),
)


# ---- poses -----------------------------------------------------------------------

def grounded(st, p, lift=0.0):
    """Moves the pose up or down so that the lower foot rests on the ground."""
    sk = Skeleton(st, p)
    low = max(sk.n_ankle[1], sk.f_ankle[1]) + 3.5 * st['scale']
    p['y'] += GROUND - low - lift
    return p


def aim_arm(p, shoot, flash=True, st=None):
    if shoot and st is not None and st.get('weapon') in ('sword', 'lance'):
        p['x'] -= 7       # room for the long blade in front
    if shoot:
        # elbow a little bent, so the weapon and its flash stay inside the cell
        p['nu'] = 1.2
        p['nf'] = 1.52
        p['flash'] = flash
    return p


def run_pose(st, i, n=6, shoot=False, heavy=False):
    ph = 2 * math.pi * i / n
    amp = 0.5 if heavy else 0.6
    nt = amp * math.sin(ph)
    ft = -nt
    nb = 0.15 + 1.0 * max(0.0, math.cos(ph))
    fb = 0.15 + 1.0 * max(0.0, -math.cos(ph))
    p = pose(lean=0.2 if not heavy else 0.16, nt=nt, ns=nt - nb, ft=ft, fs=ft - fb,
             nu=-0.7 * math.sin(ph), nf=-0.7 * math.sin(ph) + 1.3,
             fu=0.7 * math.sin(ph), ff=0.7 * math.sin(ph) + 1.3,
             hair=0.45, bob=math.sin(2 * ph), head=-0.05, mouth='n')
    if st.get('weapon') == 'pistol' and not shoot:
        # the heroine keeps her pistol up and ready while running
        p['nu'] = 0.55 - 0.25 * math.sin(ph)
        p['nf'] = 1.45
    aim_arm(p, shoot, flash=(i % 2 == 0), st=st)
    return grounded(st, p, lift=1.5 * abs(math.sin(ph)))


def dash_pose(st, i, n=4, shoot=False):
    ph = 2 * math.pi * i / n
    nt = 0.85 * math.sin(ph)
    ft = -nt
    nb = 0.3 + 1.1 * max(0.0, math.cos(ph))
    fb = 0.3 + 1.1 * max(0.0, -math.cos(ph))
    p = pose(lean=0.5, nt=nt + 0.15, ns=nt + 0.15 - nb, ft=ft + 0.15, fs=ft + 0.15 - fb,
             nu=-1.3, nf=-0.9, fu=-1.5, ff=-1.0, head=-0.35,
             hair=1.0, bob=math.sin(2 * ph) * 1.5, mouth='grit' if shoot else 'n', brow=0.8)
    aim_arm(p, shoot, flash=(i % 2 == 0), st=st)
    if shoot:
        p['nu'] = math.pi / 2 - 0.45
        p['nf'] = math.pi / 2 - 0.5
    p['lines'] = 101 + i
    p['ghosts'] = st.get('afterimage', False)
    return grounded(st, p, lift=2.0 * abs(math.sin(ph)))


def stop_pose(st, i):
    p = pose(lean=0.04, nt=0.16, ns=0.08, ft=-0.14, fs=-0.06,
             nu=0.12 + 0.04 * i, nf=0.45 + 0.05 * i, fu=-0.18, ff=0.05,
             hair=0.08 + 0.06 * i, bob=-1.0 * i, eyes=1.0 if i == 0 else 0.12, mouth='n')
    if st.get('weapon') == 'pistol':
        p['nu'] = 0.25
        p['nf'] = 1.2 + 0.06 * i
    if st.get('weapon') == 'staff':
        p['nu'] = 0.35
        p['nf'] = 1.4
    grounded(st, p)
    p['y'] += 1.0 * i          # breathing: settle a pixel on the second frame
    return p


def jump_pose(st, shoot=False):
    p = pose(lean=0.12, nt=1.1, ns=0.1, ft=-0.15, fs=-0.9, nu=2.3, nf=2.6, fu=-0.9, ff=-0.4,
             hair=0.25, bob=-2.0, head=0.05, mouth='o' if not shoot else 'grit', float=True)
    if st.get('weapon') in ('sword', 'lance'):
        p['nu'], p['nf'] = 1.9, 2.2
    aim_arm(p, shoot, st=st)
    p['y'] = 70.0
    return p


def shot_pose(st):
    p = pose(lean=0.02, nt=0.35, ns=0.15, ft=-0.3, fs=-0.2, fu=-0.3, ff=0.3,
             hair=0.2, mouth='grit', brow=0.7, head=0.0)
    aim_arm(p, True, st=st)
    return grounded(st, p)


def damage_pose(st):
    p = pose(lean=-0.35, head=-0.35, nt=0.45, ns=0.05, ft=-0.1, fs=-0.5, nu=-0.9, nf=-0.2,
             fu=-1.2, ff=-0.6, hair=-0.3, bob=2.0, hurt=True, mouth='o')
    return grounded(st, p)


def float_pose(st, i, cast=False, hurt=False):
    """The flying sorceress: drifting, legs tucked under her dress."""
    ph = math.pi * i
    p = pose(lean=0.05, nt=0.25, ns=-0.15, ft=0.05, fs=-0.35, nu=0.5, nf=1.5, fu=-0.2, ff=0.3,
             nfoot=0.5, ffoot=0.5, hair=0.15 + 0.1 * i, bob=math.cos(ph) * 1.5, float=True, mouth='smile',
             eyes=1.0)
    p['y'] = 74.0 - 2.0 * i
    if cast:
        p.update(nu=1.95, nf=2.3, fu=0.9, ff=1.3, mouth='shout', brow=0.8, flash=True)
    if hurt:
        p.update(lean=-0.3, head=-0.3, nu=-0.8, nf=-0.2, fu=-1.1, ff=-0.6, hurt=True, mouth='o', hair=-0.3)
    return p


# ---- sheets ---------------------------------------------------------------------

def speed_lines(ctx, p, seed):
    """Streaks trailing behind a dashing figure."""
    r = Rand(seed)
    for k in range(5):
        y = 40 + k * 14 + r.uniform(-4, 4)
        x0 = p['x'] - 28 - r.uniform(0, 8)
        ln = r.uniform(12, 22)
        ctx.move_to(x0, y)
        ctx.line_to(x0 - ln, y)
        set_col(ctx, (1, 1, 1, 0.55))
        ctx.set_line_width(1.6)
        ctx.stroke()


def hover_disc(ctx, st, p):
    """The rune disc a flying character stands on."""
    sk = Skeleton(st, p)
    y = max(sk.n_ankle[1], sk.f_ankle[1]) + 6
    x = p['x']
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1.0, 0.45)
    radial_glow(ctx, 0, 0, 30, with_alpha(st['weapon_glow'], 0.6))
    ctx.restore()
    ellipse(ctx, x, y, 24, 5.5)
    set_col(ctx, with_alpha(st['weapon_glow'], 0.9))
    ctx.set_line_width(1.6)
    ctx.stroke()
    ellipse(ctx, x, y, 16, 3.5)
    ctx.set_line_width(1.0)
    ctx.stroke()


def figure_cell(st, p):
    def draw(ctx, _i=0):
        mirrored(ctx, CELL)
        if p.get('lines'):
            speed_lines(ctx, p, p['lines'])
        if p.get('ghosts'):
            # afterimages of a blink-fast dash
            for k, a in ((2, 0.18), (1, 0.32)):
                ctx.push_group()
                ctx.translate(-11 * k, 0)
                draw_figure(ctx, st, p)
                ctx.pop_group_to_source()
                ctx.paint_with_alpha(a)
        if st.get('hover'):
            hover_disc(ctx, st, p)
        else:
            draw_ground_shadow(ctx, st, p)
        draw_figure(ctx, st, p)
    return draw


def write_sheet(path, st, poses):
    surf = make_sheet(len(poses), CELL, CELL, lambda ctx, i: figure_cell(st, poses[i])(ctx))
    save_png(surf, path)


def write_single(path, st, p):
    surf, ctx = new_surface(CELL, CELL)
    figure_cell(st, p)(ctx)
    save_png(surf, path)


def _game_path(img_dir, path):
    """A picture's path as the game names it ('dat/img/...')."""
    return 'dat/img/' + os.path.relpath(path, img_dir).replace(os.sep, '/')


def _frames(facts, img_dir, path):
    """The frame count the game cuts the sheet at `path` into; its cells must
    be the figure cell."""
    game_path = _game_path(img_dir, path)
    form = facts.sheet(game_path)
    if form is None or form[1:] != (CELL, CELL):
        raise ValueError(f"{game_path}: the game cuts no sheet of {CELL} px cells from it")
    return form[0]


def write_character(img_dir, folder, prefix, st, names, facts, heavy=False):
    """names: which pictures this character has: keys of the tables below;
    the sheets get the frame counts the game cuts them into."""
    makers = {
        'run': lambda n: [run_pose(st, i, n=n, heavy=heavy) for i in range(n)],
        'runshot': lambda n: [run_pose(st, i, n=n, shoot=True, heavy=heavy) for i in range(n)],
        'dash': lambda n: [dash_pose(st, i, n=n) for i in range(n)],
        'dashshot': lambda n: [dash_pose(st, i, n=n, shoot=True) for i in range(n)],
        'stop': lambda n: [stop_pose(st, i) for i in range(n)],
    }
    singles = {
        'jump': lambda: jump_pose(st),
        'jump1': lambda: jump_pose(st),
        'jumpshot': lambda: jump_pose(st, shoot=True),
        'shot': lambda: shot_pose(st),
        'damage': lambda: damage_pose(st),
    }
    for name in names:
        path = os.path.join(img_dir, folder, '%s_%s.png' % (prefix, name))
        if name in makers:
            write_sheet(path, st, makers[name](_frames(facts, img_dir, path)))
        else:
            write_single(path, st, singles[name]())


def write_gelmina(img_dir, facts):
    st = GELMINA
    folder = os.path.join(img_dir, 'stage2')
    stop = os.path.join(folder, 'gelmina_stop.png')
    write_sheet(stop, st, [float_pose(st, i) for i in range(_frames(facts, img_dir, stop))])
    write_single(os.path.join(folder, 'gelmina_shot.png'), st, float_pose(st, 0, cast=True))
    write_single(os.path.join(folder, 'gelmina_damage.png'), st, float_pose(st, 0, hurt=True))


def generate_cast(img_dir, facts):
    write_character(img_dir, 'char', 'frima', FRIMA,
                    ['run', 'dash', 'stop', 'dashshot', 'jump', 'jumpshot', 'shot', 'damage'], facts)
    write_character(img_dir, 'stage1', 'hondra', HONDRA,
                    ['run', 'dash', 'stop', 'runshot', 'dashshot', 'jump', 'jumpshot', 'shot', 'damage'],
                    facts, heavy=True)
    write_gelmina(img_dir, facts)
    write_character(img_dir, 'stage3', 'dolcet', DOLCET,
                    ['run', 'dash', 'stop', 'runshot', 'dashshot', 'jump1', 'jumpshot', 'shot', 'damage'],
                    facts)
    write_character(img_dir, 'stage4', 'vaunra', VAUNRA,
                    ['run', 'dash', 'stop', 'dashshot', 'jump1', 'jumpshot', 'shot', 'damage'], facts)
    write_character(img_dir, 'stage4', 'sceline', SCELINE,
                    ['run', 'dash', 'stop', 'jump1', 'jumpshot', 'shot', 'damage'], facts)
