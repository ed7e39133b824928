"""The people of the game as jointed vector figures.

A figure is drawn facing right in a 128 x 128 cell (forward = +x) and the
sheet writer turns it to face left. A pose is a dict of joint angles; every
limb angle is measured from straight down, positive swinging forward. A
style holds one character's palette, build, hair, outfit and weapon.
"""
import math

from art_common import (capsule_path, circle, ellipse, fill_stroke, limb, outline_of, poly,
                        radial_glow, rgb, set_col, shade, smooth_poly, sparkle, star, with_alpha)

LINE = 1.5


def vdir(theta):
    return (math.sin(theta), math.cos(theta))


def add(p, v, k=1.0):
    return (p[0] + v[0] * k, p[1] + v[1] * k)


def rot(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


BASE_POSE = dict(
    x=64.0, y=72.0,          # hip
    lean=0.08, head=0.0,     # torso lean forward, head tilt (rad, + = nod forward)
    nt=0.05, ns=0.0, ft=-0.05, fs=0.0,       # thighs and shins
    nfoot=0.0, ffoot=0.0,                    # extra foot pitch
    nu=0.15, nf=0.3, fu=-0.1, ff=0.1,        # upper arms and forearms
    eyes=1.0, mouth='n', brow=0.0,           # face
    hair=0.3,                # how far the hair streams back (0 still .. 1 full dash)
    bob=0.0,                 # hair/cloth vertical flutter
    flash=False,             # muzzle flash at the weapon
    spin=0.0,                # whole-figure rotation (rad), jump flips
    hurt=False,
    float=False,             # no ground shadow / legs relaxed
    aura=None,
)


def pose(**kw):
    p = dict(BASE_POSE)
    p.update(kw)
    return p


class Skeleton:
    """Joint positions of a posed figure."""

    def __init__(self, st, p):
        s = st['scale']
        self.s = s
        self.hip = (p['x'], p['y'])
        self.lean = p['lean']
        up = (math.sin(p['lean']), -math.cos(p['lean']))
        self.up = up
        self.neck = add(self.hip, up, st['torso'] * s)
        self.shoulder = add(self.neck, up, -3.5 * s)
        head_up = (math.sin(p['lean'] + p['head']), -math.cos(p['lean'] + p['head']))
        self.head_up = head_up
        self.head = add(self.neck, head_up, 12.0 * s * st['head_r'] / 14.0)
        th, sh = st['thigh'] * s, st['shin'] * s
        self.n_knee = add(self.hip, vdir(p['nt']), th)
        self.n_ankle = add(self.n_knee, vdir(p['ns']), sh)
        self.f_knee = add(self.hip, vdir(p['ft']), th)
        self.f_ankle = add(self.f_knee, vdir(p['fs']), sh)
        ua, fa = st['uarm'] * s, st['farm'] * s
        self.n_elbow = add(self.shoulder, vdir(p['nu']), ua)
        self.n_hand = add(self.n_elbow, vdir(p['nf']), fa)
        fsh = add(self.shoulder, (-1.5 * s, 0.5 * s))
        self.f_shoulder = fsh
        self.f_elbow = add(fsh, vdir(p['fu']), ua)
        self.f_hand = add(self.f_elbow, vdir(p['ff']), fa)


# ---- cel shading ---------------------------------------------------------------

def cel(ctx, fill, line, width=LINE, shift=(1.7, -1.3)):
    """Fills the current path in two tones, lit from the front and above, and
    inks its outline: the shadow tone shows along the back and lower edges."""
    path = ctx.copy_path()
    set_col(ctx, shade(fill, 0.76))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.translate(*shift)
    ctx.append_path(path)
    set_col(ctx, fill)
    ctx.fill()
    ctx.restore()
    ctx.append_path(path)
    set_col(ctx, line)
    ctx.set_line_width(width)
    ctx.stroke()


def cel_limb(ctx, p0, p1, r0, r1, fill, line, width=LINE):
    capsule_path(ctx, p0, p1, r0, r1)
    cel(ctx, fill, line, width)


# ---- parts ---------------------------------------------------------------------

def draw_leg(ctx, st, sk, p, near):
    s = sk.s
    knee, ankle = (sk.n_knee, sk.n_ankle) if near else (sk.f_knee, sk.f_ankle)
    shin_a = p['ns'] if near else p['fs']
    dark = 1.0 if near else 0.78
    legwear = shade(st['legs'], dark)
    boot = shade(st['boots'], dark)
    tw = st['limb'] * s
    cel_limb(ctx, sk.hip, knee, 4.6 * tw, 3.8 * tw, legwear, outline_of(legwear), LINE)
    # boot covers the lower shin
    boot_top = add(knee, vdir(shin_a), st['shin'] * s * st['boot_h'])
    cel_limb(ctx, knee if st['boot_h'] <= 0.05 else boot_top, ankle, 3.6 * tw, 3.2 * tw,
         boot if st['boot_h'] > 0.05 else legwear, outline_of(boot), LINE)
    if st['boot_h'] <= 0.05:
        cel_limb(ctx, knee, ankle, 3.7 * tw, 3.1 * tw, legwear, outline_of(legwear), LINE)
    # foot: points along the shin's perpendicular, forward
    fa = shin_a + math.pi / 2 - 0.15 + (p['nfoot'] if near else p['ffoot'])
    toe = add(ankle, (math.sin(fa), math.cos(fa)), 8.5 * s * st['foot'])
    cel_limb(ctx, add(ankle, (math.sin(fa), math.cos(fa)), -1.5 * s), toe, 3.4 * tw, 2.7 * tw,
         boot, outline_of(boot), LINE)
    if st.get('boot_trim'):
        cuff = boot_top if st['boot_h'] > 0.05 else knee
        limb(ctx, add(cuff, vdir(shin_a + math.pi / 2), -3.6 * tw), add(cuff, vdir(shin_a + math.pi / 2), 3.6 * tw),
             1.3, 1.3, shade(st['boot_trim'], dark), None)


def draw_arm(ctx, st, sk, p, near):
    s = sk.s
    sh, el, ha = ((sk.shoulder, sk.n_elbow, sk.n_hand) if near
                  else (sk.f_shoulder, sk.f_elbow, sk.f_hand))
    dark = 1.0 if near else 0.78
    sleeve = shade(st['sleeve'], dark)
    skin = shade(st['skin'], dark)
    aw = st['limb'] * s * st['arm_w']
    cel_limb(ctx, sh, el, 3.9 * aw, 3.3 * aw, sleeve, outline_of(sleeve), LINE)
    fore = shade(st['glove'], dark) if st.get('glove') else skin
    cuff_col = st.get('cuff')
    if st.get('long_sleeve'):
        cel_limb(ctx, el, add(el, (ha[0] - el[0], ha[1] - el[1]), 0.72), 3.4 * aw, 3.6 * aw,
             sleeve, outline_of(sleeve), LINE)
        cel_limb(ctx, add(el, (ha[0] - el[0], ha[1] - el[1]), 0.7), ha, 2.4 * aw, 2.3 * aw,
             fore, outline_of(fore), LINE)
        if cuff_col:
            cpt = add(el, (ha[0] - el[0], ha[1] - el[1]), 0.72)
            circle(ctx, cpt[0], cpt[1], 3.7 * aw)
            fill_stroke(ctx, shade(cuff_col, dark), outline_of(cuff_col), 1.0)
    else:
        cel_limb(ctx, el, ha, 3.0 * aw, 2.5 * aw, fore, outline_of(fore), LINE)
    circle(ctx, ha[0], ha[1], 3.1 * aw)
    fill_stroke(ctx, fore, outline_of(fore), LINE)


def draw_torso(ctx, st, sk, p):
    s = sk.s
    ctx.save()
    ctx.translate(*sk.hip)
    ctx.rotate(sk.lean)
    L = st['torso'] * s
    w = st['chest'] * s
    waist = st['waist'] * s
    # side view: back at -x, chest at +x; origin at the hip, up = -y
    pts = [(-waist * 0.9, 2 * s), (-waist, -L * 0.45), (-w * 0.9, -L * 0.85), (-w * 0.55, -L - 1 * s),
           (w * 0.45, -L - 1 * s), (w * 0.95, -L * 0.7), (waist * 0.9, -L * 0.35), (waist, 2 * s)]
    smooth_poly(ctx, pts, tension=0.6)
    cel(ctx, st['top'], outline_of(st['top']))
    # accent: a sash/belt and a collar
    if st.get('belt'):
        ctx.rectangle(-waist * 1.05, -4 * s, waist * 2.1, 3.2 * s)
        fill_stroke(ctx, st['belt'], outline_of(st['belt']), 1.0)
    if st.get('collar'):
        poly(ctx, [(-w * 0.5, -L - 1.5 * s), (w * 0.55, -L - 1.5 * s), (w * 0.2, -L + 6 * s), (-w * 0.1, -L + 4 * s)])
        fill_stroke(ctx, st['collar'], outline_of(st['collar']), 1.0)
    if st.get('gem'):
        circle(ctx, w * 0.35, -L + 6 * s, 2.0 * s)
        fill_stroke(ctx, st['gem'], outline_of(st['gem']), 1.0)
    if st.get('apron'):
        poly(ctx, [(waist * 0.2, -L * 0.55), (w * 0.85, -L * 0.62), (waist * 1.02, 0), (waist * 0.1, 0)])
        fill_stroke(ctx, st['apron'], outline_of(st['apron']), 1.0)
    ctx.restore()


def draw_skirt(ctx, st, sk, p, front=True):
    sk_len = st.get('skirt')
    if not sk_len:
        return
    s = sk.s
    flare = st.get('skirt_flare', 1.0)
    sway = p['hair'] * 6 + p['bob'] * 2
    ctx.save()
    ctx.translate(*sk.hip)
    ctx.rotate(sk.lean * 0.5)
    wz = st['waist'] * s
    L = sk_len * s
    hem_back = -wz - 6 * s * flare - sway
    hem_front = wz + 5 * s * flare - sway * 0.3
    pts = [(-wz * 1.05, -4 * s), (wz * 1.05, -4 * s), (hem_front, L), (hem_front * 0.3 + hem_back * 0.7 + 2, L + 2 * s),
           (hem_back, L - 1.5 * s)]
    smooth_poly(ctx, pts, tension=0.35)
    col = st['skirt_col']
    cel(ctx, col, outline_of(col))
    if st.get('skirt_trim'):
        ctx.move_to(hem_back, L - 1.5 * s)
        ctx.curve_to(hem_back * 0.4, L + 2.5 * s, hem_front * 0.5, L + 1.5 * s, hem_front, L)
        set_col(ctx, st['skirt_trim'])
        ctx.set_line_width(2.2)
        ctx.stroke()
    if st.get('apron') and front:
        poly(ctx, [(wz * 0.1, -3 * s), (wz * 1.0, -3 * s), (hem_front * 0.95, L * 0.85), (wz * -0.1, L * 0.9)])
        fill_stroke(ctx, st['apron'], outline_of(st['apron']), 1.0)
    ctx.restore()


def draw_coat_back(ctx, st, sk, p):
    if not st.get('coat'):
        return
    s = sk.s
    col = shade(st['coat'], 0.85)
    trail = p['hair']
    L = st['torso'] * s
    clen = st['coat_len'] * s
    w = st['chest'] * s
    flap = p['bob'] * 2.0
    pts = [(-w * 0.85, -L * 0.9), (-w * 0.2, -L * 0.9), (2 * s, -2 * s), (-2 * s - trail * 6, clen * 0.7),
           (-8 * s - trail * 18, clen + flap - trail * 6), (-14 * s - trail * 20, clen - 6 * s + flap - trail * 8),
           (-w * 1.05 - trail * 4, -2 * s)]
    # the tail hangs from the waist: it turns with the body only part of the way
    ctx.save()
    ctx.translate(*sk.hip)
    ctx.rotate(sk.lean * 0.4)
    smooth_poly(ctx, pts, tension=0.4)
    fill_stroke(ctx, col, outline_of(col), LINE)
    if st.get('coat_lining'):
        poly(ctx, [(-2 * s - trail * 6, clen * 0.7), (-8 * s - trail * 18, clen + flap - trail * 6),
                   (-5 * s - trail * 10, clen * 0.75)])
        fill_stroke(ctx, st['coat_lining'], None)
    ctx.restore()


def draw_coat_front(ctx, st, sk, p):
    if not st.get('coat'):
        return
    s = sk.s
    col = st['coat']
    ctx.save()
    ctx.translate(*sk.hip)
    ctx.rotate(sk.lean)
    L = st['torso'] * s
    w = st['chest'] * s
    wz = st['waist'] * s
    # the coat over the back and shoulders, open at the front
    pts = [(-w * 0.95, -L * 0.95), (-w * 0.3, -L - 2.5 * s), (w * 0.35, -L - 1.5 * s), (w * 0.1, -L * 0.5),
           (wz * 0.1, 2 * s), (-wz * 1.1, 3 * s), (-wz * 1.15, -L * 0.4)]
    smooth_poly(ctx, pts, tension=0.5)
    cel(ctx, col, outline_of(col))
    if st.get('coat_trim'):
        ctx.move_to(w * 0.35, -L - 1.5 * s)
        ctx.curve_to(w * 0.2, -L * 0.7, w * 0.15, -L * 0.3, wz * 0.1, 2 * s)
        set_col(ctx, st['coat_trim'])
        ctx.set_line_width(1.8)
        ctx.stroke()
    ctx.restore()


def hair_back(ctx, st, sk, p):
    """Hair that hangs behind the body (drawn before it)."""
    style = st['hair_style']
    s = sk.s
    hx, hy = sk.head
    r = st['head_r'] * s
    trail = p['hair']
    bob = p['bob']
    col = shade(st['hair'], 0.85)
    line = outline_of(st['hair'])
    if style in ('long', 'twin', 'straight'):
        # a fall of hair down the back, in strands whose tips stream behind
        length = st.get('hair_len', 30) * s
        ctx.save()
        ctx.translate(hx, hy)
        ctx.rotate(sk.lean * 0.5)
        pts = [(r * 0.1, -r * 0.95), (-r * 0.8, -r * 0.7), (-r * 1.12, r * 0.1)]
        strands = 4
        for k in range(strands):
            t = k / (strands - 1.0)
            tip = (-r * 0.95 - t * 5 * s - trail * (14 + 8 * t) * s,
                   length * (1.0 - 0.18 * t) - trail * (12 + 8 * t) * s + bob * (1.5 - t))
            pts.append(tip)
            if k < strands - 1:
                pts.append((tip[0] + 4.5 * s + trail * 2, tip[1] - 9 * s))
        pts += [(-r * 0.2, r * 0.9 + length * 0.25), (r * 0.1, r * 0.5)]
        # the outermost strand first, so tips read left to right in order
        smooth_poly(ctx, pts, tension=0.35)
        cel(ctx, col, line, shift=(2.0, -1.5))
        ctx.restore()
    if style == 'twin':
        # two tails from the back of the head, streaming
        for k, (dy, dk) in enumerate(((-r * 0.55, 1.0), (-r * 0.2, 0.85))):
            base = (hx - r * 0.7, hy + dy)
            ln = st.get('tail_len', 34) * s
            end = (base[0] - 8 * s - trail * 20 * s, base[1] + ln - trail * 16 * s + bob * 3)
            mid = ((base[0] + end[0]) / 2 - 7 * s, (base[1] + end[1]) / 2)
            ctx.move_to(base[0] + 3 * s, base[1] - 3 * s)
            ctx.curve_to(mid[0] + 10 * s, mid[1] - 4 * s, end[0] + 6 * s, end[1] - 10 * s, end[0], end[1])
            ctx.curve_to(end[0] - 4 * s, end[1] - 12 * s, mid[0] - 8 * s, mid[1], base[0] - 3 * s, base[1] + 3 * s)
            ctx.close_path()
            fill_stroke(ctx, shade(col, dk), line, LINE)
    if style == 'ponytail':
        base = (hx - r * 0.85, hy - r * 0.35)
        ln = st.get('tail_len', 26) * s
        end = (base[0] - 10 * s - trail * 16 * s, base[1] + ln - trail * 14 * s + bob * 2)
        ctx.move_to(base[0] + 2 * s, base[1] - 4 * s)
        ctx.curve_to(base[0] - 10 * s, base[1] + 2 * s, end[0] + 4 * s, end[1] - 12 * s, end[0], end[1])
        ctx.curve_to(end[0] - 6 * s, end[1] - 10 * s, base[0] - 14 * s, base[1] + 2 * s, base[0] - 2 * s, base[1] + 4 * s)
        ctx.close_path()
        fill_stroke(ctx, col, line, LINE)


def draw_head(ctx, st, sk, p):
    s = sk.s
    hx, hy = sk.head
    r = st['head_r'] * s
    ctx.save()
    ctx.translate(hx, hy)
    ctx.rotate(sk.lean + p['head'])
    ctx.scale(r / 14.0, r / 14.0)
    skin = st['skin']
    # skin: round skull with a soft chin towards the front
    smooth_poly(ctx, [(14, 0), (13, 8), (8, 14.5), (1, 13.5), (-8, 10), (-13.5, 1), (-10, -10), (0, -14), (10, -10)],
                tension=0.55)
    cel(ctx, skin, outline_of(skin), LINE * 14.0 / r, shift=(2.2, -1.2))
    draw_face(ctx, st, p)
    draw_hair_front(ctx, st, p)
    ctx.restore()


def draw_face(ctx, st, p):
    eye = st['eye']
    ink = rgb('#2a1a2e')
    open_ = p['eyes']
    mouth = p['mouth']
    for (ex, ey, rx, ry) in ((4.5, 3.5, 2.9, 4.2), (11.2, 3.2, 1.7, 3.8)):
        if p['hurt']:
            # squeezed shut: > <
            ctx.move_to(ex - rx, ey - 2)
            ctx.line_to(ex + rx * 0.6, ey)
            ctx.line_to(ex - rx, ey + 2)
            set_col(ctx, ink)
            ctx.set_line_width(1.3)
            ctx.stroke()
            continue
        if open_ <= 0.15:
            ctx.move_to(ex - rx, ey + 1)
            ctx.curve_to(ex - rx * 0.3, ey + 2.4, ex + rx * 0.3, ey + 2.4, ex + rx, ey + 1)
            set_col(ctx, ink)
            ctx.set_line_width(1.3)
            ctx.stroke()
            continue
        ry2 = ry * open_
        ellipse(ctx, ex, ey + (ry - ry2) * 0.6, rx, ry2)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
        ellipse(ctx, ex + 0.3, ey + 0.4 + (ry - ry2) * 0.6, rx * 0.85, ry2 * 0.85)
        set_col(ctx, eye)
        ctx.fill()
        ellipse(ctx, ex + 0.4, ey + 1.2 + (ry - ry2) * 0.6, rx * 0.45, ry2 * 0.5)
        set_col(ctx, shade(eye, 0.35))
        ctx.fill()
        circle(ctx, ex - rx * 0.3, ey - ry2 * 0.35 + (ry - ry2) * 0.6, max(rx * 0.3, 0.7))
        set_col(ctx, (1, 1, 1, 0.95))
        ctx.fill()
        # upper lash line
        ctx.move_to(ex - rx - 0.6, ey - ry2 * 0.55 + (ry - ry2) * 0.7)
        ctx.curve_to(ex - rx * 0.3, ey - ry2 - 0.8 + (ry - ry2) * 0.6, ex + rx * 0.5, ey - ry2 - 0.8 + (ry - ry2) * 0.6,
                     ex + rx + 0.5, ey - ry2 * 0.4 + (ry - ry2) * 0.6)
        set_col(ctx, ink)
        ctx.set_line_width(1.5)
        ctx.stroke()
    # brows
    b = p['brow']
    for (bx, by, w) in ((4.5, -2.2, 3.2), (11.0, -2.4, 2.0)):
        ctx.move_to(bx - w, by + b * 0.8)
        ctx.line_to(bx + w, by - b * 1.2)
        set_col(ctx, shade(st['hair'], 0.5))
        ctx.set_line_width(1.0)
        ctx.stroke()
    # blush
    ellipse(ctx, 4.0, 8.8, 2.4, 1.1)
    set_col(ctx, (1.0, 0.45, 0.5, 0.35))
    ctx.fill()
    # mouth
    set_col(ctx, rgb('#8a3040'))
    ctx.set_line_width(1.0)
    if mouth == 'o':
        ellipse(ctx, 9.0, 10.5, 1.4, 1.8)
        set_col(ctx, rgb('#7a2030'))
        ctx.fill()
    elif mouth == 'grit':
        ctx.rectangle(7.2, 9.4, 3.8, 2.2)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill_preserve()
        set_col(ctx, rgb('#7a2030'))
        ctx.stroke()
    elif mouth == 'smile':
        ctx.move_to(7.2, 9.6)
        ctx.curve_to(8.2, 11.4, 10.0, 11.4, 10.8, 9.4)
        ctx.stroke()
    elif mouth == 'shout':
        smooth_poly(ctx, [(7.0, 9.0), (11.0, 8.8), (10.2, 12.4), (8.0, 12.2)], tension=0.5)
        set_col(ctx, rgb('#7a2030'))
        ctx.fill()
    else:
        ctx.move_to(7.8, 10.2)
        ctx.line_to(10.4, 10.0)
        ctx.stroke()


def draw_hair_front(ctx, st, p):
    """Hair cap and fringe in head space (head radius 14, facing +x)."""
    style = st['hair_style']
    col = st['hair']
    line = outline_of(col)
    trail = p['hair']
    if style == 'spiky':
        pts = [(13, -3), (16, -9), (9, -12), (11, -19), (2, -16), (-1, -23), (-6, -16), (-13, -19), (-13, -11),
               (-20 - trail * 3, -8), (-15, -2), (-19 - trail * 3, 3), (-13, 6), (-9, 10), (-6, 2), (-1, -2),
               (3, -3), (6, 1), (8, -4), (11, 1)]
        poly(ctx, pts)
        cel(ctx, col, line, 1.3, shift=(2.0, -2.0))
        ctx.move_to(-4, -12)
        ctx.line_to(4, -13)
        set_col(ctx, shade(col, 1.35))
        ctx.set_line_width(1.6)
        ctx.stroke()
        return
    if style == 'bob':
        pts = [(14.5, 0), (15, -8), (8, -15), (-3, -16.5), (-13, -11), (-16, -1), (-15, 9), (-12, 14),
               (-7, 14), (-6, 5), (-2, -1), (3, -2), (5, 2), (8, -2), (10, 2), (12, -1)]
        smooth_poly(ctx, pts, tension=0.25)
        cel(ctx, col, line, 1.3, shift=(2.0, -2.0))
    else:
        # long hair cap with a pointed fringe
        pts = [(15, 1), (15, -8), (8, -16), (-3, -17.5), (-13, -12), (-17, -2), (-16, 9), (-12, 14), (-8, 12),
               (-6, 4), (-2, -1), (1, 4), (3, -2), (6, 5), (8, -2), (11, 4), (12, -2)]
        smooth_poly(ctx, pts, tension=0.2)
        cel(ctx, col, line, 1.3, shift=(2.0, -2.0))
        # side lock framing the face
        smooth_poly(ctx, [(-3, -2), (-1, 6), (-2, 14), (-4, 17 + p['bob']), (-6, 12), (-6, 4)], tension=0.4)
        fill_stroke(ctx, col, line, 1.1)
    # shine
    ctx.move_to(-8, -11)
    ctx.curve_to(-4, -14, 2, -14.5, 6, -12)
    set_col(ctx, with_alpha(shade(col, 1.5), 0.9))
    ctx.set_line_width(1.8)
    ctx.stroke()
    acc = st.get('head_acc')
    if acc == 'ribbon':
        c = st['acc_col']
        for dy in (-1, 1):
            poly(ctx, [(-12, -10), (-19, -10 + dy * 6), (-18, -10 + dy * 1)])
            fill_stroke(ctx, c, outline_of(c), 1.0)
        circle(ctx, -12, -10, 2.2)
        fill_stroke(ctx, c, outline_of(c), 1.0)
    elif acc == 'headband':
        c = st['acc_col']
        smooth_poly(ctx, [(-9, -12), (0, -17.5), (9, -14), (8, -11), (0, -14), (-8, -9.5)], tension=0.3)
        fill_stroke(ctx, c, outline_of(c), 1.0)
        for k in range(3):
            circle(ctx, -5 + k * 5, -14.5 + abs(k - 1) * 1.2, 1.3)
            set_col(ctx, shade(c, 0.8))
            ctx.fill()
    elif acc == 'hat':
        c = st['acc_col']
        band = st.get('acc_col2', shade(c, 1.4))
        tip = (-24 - trail * 8, -33 + trail * 4)
        smooth_poly(ctx, [(-16, -10), (-8, -17), (2, -19), (8, -15), (6, -12)], tension=0.4, close=False)
        ctx.close_path()
        poly(ctx, [(-9, -14), (1, -17), (-4, -28), tip, (-8, -30)])
        fill_stroke(ctx, c, outline_of(c), 1.2)
        ellipse(ctx, -2, -13.5, 19, 4.2, -0.12)
        fill_stroke(ctx, c, outline_of(c), 1.2)
        poly(ctx, [(-8, -16), (2, -18.5), (2.5, -15.5), (-8, -13)])
        fill_stroke(ctx, band, None)
        sparkle(ctx, -2, -16.5, 2.6, rgb('#fff6a0'))
    elif acc == 'circlet':
        c = st['acc_col']
        ctx.move_to(-10, -11)
        ctx.curve_to(-2, -17, 8, -15, 13, -7)
        set_col(ctx, c)
        ctx.set_line_width(1.8)
        ctx.stroke()
        star(ctx, 6, -14, 3.2, 1.3, 4)
        fill_stroke(ctx, st.get('acc_col2', c), outline_of(c), 0.8)
    elif acc == 'horns':
        c = st['acc_col']
        poly(ctx, [(-2, -15), (-7, -23), (-6, -14)])
        fill_stroke(ctx, c, outline_of(c), 1.0)


def draw_weapon(ctx, st, sk, p):
    kind = st.get('weapon')
    if not kind:
        return
    ha, el = sk.n_hand, sk.n_elbow
    a = math.atan2(ha[1] - el[1], ha[0] - el[0])
    ctx.save()
    ctx.translate(*ha)
    ctx.rotate(a)
    wc = st['weapon_col']
    wl = outline_of(wc)
    if kind == 'pistol':
        # rune pistol: long barrel forward, grip down the hand, glowing rune
        poly(ctx, [(-3, -3.5), (15, -3.5), (15, 0.5), (4, 0.5), (3, 2), (-3, 1)])
        fill_stroke(ctx, wc, wl, 1.2)
        poly(ctx, [(-2, 0), (2, 0), (0.5, 7), (-3.5, 6.5)])
        fill_stroke(ctx, shade(wc, 0.7), wl, 1.2)
        ctx.rectangle(3, -2.4, 7, 1.6)
        set_col(ctx, st['weapon_glow'])
        ctx.fill()
        circle(ctx, 15.5, -1.5, 1.2)
        set_col(ctx, st['weapon_glow'])
        ctx.fill()
        muzzle = (17, -1.5)
    elif kind == 'knife':
        poly(ctx, [(-1, -1.6), (4, -1.6), (4, 1.6), (-1, 1.6)])
        fill_stroke(ctx, rgb('#4a2a5a'), None)
        poly(ctx, [(4, -2.6), (5.5, -2.6), (5.5, 2.6), (4, 2.6)])
        fill_stroke(ctx, rgb('#e6c25a'), None)
        poly(ctx, [(5.5, -1.8), (17, -0.6), (18.5, 0), (5.5, 1.8)])
        fill_stroke(ctx, rgb('#e8eef8'), rgb('#505a78'), 0.9)
        muzzle = (18, 0)
    elif kind == 'staff':
        ctx.rotate(-a - 0.25)
        ctx.move_to(0, 26)
        ctx.line_to(0, -26)
        set_col(ctx, wl)
        ctx.set_line_width(4.2)
        ctx.stroke()
        ctx.move_to(0, 26)
        ctx.line_to(0, -26)
        set_col(ctx, wc)
        ctx.set_line_width(2.4)
        ctx.stroke()
        radial_glow(ctx, 0, -30, 10, with_alpha(st['weapon_glow'], 0.7))
        star(ctx, 0, -30, 6, 2.4, 4)
        fill_stroke(ctx, st['weapon_glow'], outline_of(st['weapon_glow']), 1.0)
        muzzle = (0, -30)
    elif kind == 'sword':
        poly(ctx, [(-4, -1.3), (2, -1.3), (2, 1.3), (-4, 1.3)])
        fill_stroke(ctx, rgb('#3a2020'), None)
        poly(ctx, [(2, -4.5), (4, -4.5), (4, 4.5), (2, 4.5)])
        fill_stroke(ctx, rgb('#f0c040'), rgb('#6a4a10'), 0.8)
        poly(ctx, [(4, -2.4), (26, -1.6), (30, 0), (26, 1.6), (4, 2.4)])
        fill_stroke(ctx, wc, wl, 1.1)
        ctx.move_to(6, 0)
        ctx.line_to(26, 0)
        set_col(ctx, st['weapon_glow'])
        ctx.set_line_width(1.0)
        ctx.stroke()
        muzzle = (30, 0)
    elif kind == 'lance':
        ctx.move_to(-16, 0)
        ctx.line_to(16, 0)
        set_col(ctx, wl)
        ctx.set_line_width(3.8)
        ctx.stroke()
        ctx.move_to(-16, 0)
        ctx.line_to(16, 0)
        set_col(ctx, wc)
        ctx.set_line_width(2.2)
        ctx.stroke()
        poly(ctx, [(14, -4), (28, 0), (14, 4), (17, 0)])
        fill_stroke(ctx, st['weapon_glow'], outline_of(st['weapon_glow']), 1.0)
        muzzle = (28, 0)
    elif kind == 'fists':
        # a heavy gauntlet
        smooth_poly(ctx, [(-5, -5), (5, -6), (8, -2), (8, 3), (4, 6), (-5, 5)], tension=0.5)
        fill_stroke(ctx, wc, wl, 1.3)
        for k in range(3):
            ctx.move_to(3 + k * 1.6, -4.5)
            ctx.line_to(3 + k * 1.6, 4.5)
        set_col(ctx, shade(wc, 0.6))
        ctx.set_line_width(0.9)
        ctx.stroke()
        muzzle = (10, 0)
    else:
        muzzle = (10, 0)
    if p['flash']:
        fx, fy = muzzle
        g = st['weapon_glow']
        radial_glow(ctx, fx + 3, fy, 9, with_alpha(g, 0.9))
        star(ctx, fx + 3, fy, 7, 2.2, 4, 0.4)
        set_col(ctx, (1, 1, 0.95, 0.95))
        ctx.fill()
    ctx.restore()


def draw_ground_shadow(ctx, st, p):
    if p['float']:
        return
    ellipse(ctx, p['x'], 113, 22 * st['scale'], 3.5)
    set_col(ctx, (0, 0, 0, 0.18))
    ctx.fill()


def draw_figure(ctx, st, p):
    """Draws one posed figure, facing right, in the current cell."""
    sk = Skeleton(st, p)
    ctx.save()
    if p['spin']:
        cx, cy = 64, 64
        ctx.translate(cx, cy)
        ctx.rotate(p['spin'])
        ctx.translate(-cx, -cy)
    if p['aura']:
        radial_glow(ctx, 64, 64, 56, with_alpha(p['aura'], 0.45))
    if st.get('wings'):
        draw_wings(ctx, st, sk, p)
    draw_arm(ctx, st, sk, p, near=False)
    draw_coat_back(ctx, st, sk, p)
    if st.get('skirt') and st.get('skirt_long'):
        draw_leg(ctx, st, sk, p, near=False)
        draw_leg(ctx, st, sk, p, near=True)
        draw_skirt(ctx, st, sk, p)
        draw_torso(ctx, st, sk, p)
    else:
        draw_leg(ctx, st, sk, p, near=False)
        draw_torso(ctx, st, sk, p)
        draw_skirt(ctx, st, sk, p)
        draw_leg(ctx, st, sk, p, near=True)
    draw_coat_front(ctx, st, sk, p)
    if st.get('cape'):
        draw_cape(ctx, st, sk, p)
    # long hair lies over the back of the coat
    hair_back(ctx, st, sk, p)
    draw_head(ctx, st, sk, p)
    if st.get('weapon') == 'staff':
        draw_weapon(ctx, st, sk, p)
        draw_arm(ctx, st, sk, p, near=True)
    else:
        draw_arm(ctx, st, sk, p, near=True)
        draw_weapon(ctx, st, sk, p)
    ctx.restore()


def draw_cape(ctx, st, sk, p):
    s = sk.s
    c = st['cape']
    trail = p['hair']
    sh = sk.shoulder
    pts = [(sh[0] + 3 * s, sh[1] - 2 * s), (sh[0] - 7 * s, sh[1] - 1 * s),
           (sh[0] - 14 * s - trail * 14, sh[1] + 20 * s - trail * 10 + p['bob'] * 2),
           (sh[0] - 4 * s - trail * 8, sh[1] + 26 * s - trail * 6), (sh[0] + 1 * s, sh[1] + 8 * s)]
    smooth_poly(ctx, pts, tension=0.4)
    fill_stroke(ctx, c, outline_of(c), LINE)


def draw_wings(ctx, st, sk, p):
    s = sk.s
    c = st['wing_col']
    base = add(sk.shoulder, (-6 * s, 3 * s))
    flap = p['bob']
    for k, dk in ((0, 0.8), (1, 1.0)):
        spread = 1.0 + flap * 0.35 - k * 0.2
        tip = (base[0] - 26 * s * spread, base[1] - 20 * s * spread + k * 6)
        ctx.move_to(*base)
        ctx.curve_to(base[0] - 8 * s, base[1] - 18 * s * spread, tip[0] + 10 * s, tip[1] - 4 * s, tip[0], tip[1])
        ctx.curve_to(tip[0] + 2 * s, tip[1] + 10 * s, base[0] - 20 * s, base[1] + 12 * s, base[0] - 6 * s, base[1] + 10 * s)
        ctx.close_path()
        fill_stroke(ctx, shade(c, dk), outline_of(c), LINE)
