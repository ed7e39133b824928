"""A stage's source, dat/mapsrc/stageN.txt: its solid ground as closed shapes
and its enemies. From it come the terrain segments the game reads
(mapdat/stageNmap.txt) and the enemy placements (csv/stage(N-1).csv); the
stage picture (tools/stage_art.py) is drawn from the same shapes, so every edge
of a shape is one segment and one drawn surface line.

Source lines (a line that starts with white space continues the one above;
'#' starts a comment; coordinates are world pixels, y downwards):

    ground x,y x,y ...   solid below a profile written left to right; the shape
                         is closed straight down to y 1600 at both ends
    roof x,y x,y ...     solid above a profile written left to right; closed
                         straight up to y -320 at both ends
    block x,y x,y ...    any closed shape, corners in order around it
    box x1,y1 x2,y2      a rectangle given by two opposite corners
    A shape may end with @name to be drawn in one of the stage's styles (a log,
    a column, a bookcase...) instead of as plain ground; the style changes the
    picture only.

    enemy b k x y r hp   one enemy: behaviour, picture row, x, base line y,
                         radius, hit points; walkers (behaviours 1, 2, 6 and 8)
                         stand on the terrain and have their base line snapped
                         to the first floor at or below y; the others float and
                         pass through the terrain

A coordinate may be a name for a place the game's code fixes, so the map is
built where the code expects it instead of repeating its number:

    pit1.left pit1.right pit2.left pit2.right   the edges of stage 4's pits

Segments are written the way the terrain queries read them: floors, slopes and
ceilings from left to right, walls (steeper than WALL_DEGREES) from their lower end
to their upper end. Edges nothing can ever reach (wholly below y 1600, above
y -320, or beyond the world's sides) are left out of the map but still drawn.

The limits the game's tables set (segments, placements, behaviours, picture
rows, the frames of each enemy sheet) come from its headers through
tools/game_facts.py. Nothing here depends on the run: the same source gives the
same bytes.

    stage_source.py OUT_DIR [stage ...]   writes only the maps and placements
"""
import math
import os
import sys

import game_facts

WORLD_W = 20480
WORLD_H = 1440
DEEP = 1600       # where ground shapes are closed below the world
HIGH = -320       # where roof shapes are closed above it
REACH = (-64, HIGH, WORLD_W + 64, DEEP)   # edges wholly outside are never touched
# Steeper than this from the horizontal is a wall, in the game as here
# (TERRAIN_WALL_DEGREES, terrain/terrain.h).
WALL_DEGREES = float(game_facts.facts(game_facts.repository()).wall_degrees)
# A standing body's feet probes sit 8 px above its floor and 20 px either side;
# beyond about 22 degrees the uphill one sinks under the line and the downhill
# one loses it, and the body jitters instead of standing.
STEEPEST_FLOOR = 21.5
STEEPEST_CEILING = 46.0
SHALLOWEST_WALL = 80.0  # keep clear of the floor/wall boundary, WALL_DEGREES
WALKER_BEHAVIOURS = (1, 2, 6, 8)
# The last animation frame each behaviour shows: the enemy sheet of its picture
# row must hold every frame it asks for.
BEHAVIOUR_LAST_FRAME = (3, 2, 4, 3, 0, 3, 3, 3, 3, 3, 3, 3)


# ---- the source -----------------------------------------------------------------

class StageSource:
    def __init__(self):
        self.shapes = []    # (kind, [(x, y), ...]) closed, corners in order
        self.enemies = []   # (behaviour, kind, x, y, radius, hp, line)


def _coordinate(text, names, where):
    if text in names:
        value = names[text]
        if value != int(value):
            raise ValueError(f"{where}: {text} is {value}, not a whole pixel")
        return int(value)
    try:
        return int(text)
    except ValueError:
        raise ValueError(f"{where}: '{text}' is neither a number nor one of {', '.join(names)}")


def _point(text, names, where):
    parts = text.split(',')
    if len(parts) != 2:
        raise ValueError(f"{where}: '{text}' is not a point x,y")
    return tuple(_coordinate(p, names, where) for p in parts)


def read_source(path, names):
    """The source at path; names: the values coordinates may name."""
    logical = []
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            if line[0] in ' \t' and logical:
                logical[-1][1] += ' ' + line.strip()
            else:
                logical.append([number, line.strip()])
    source = StageSource()
    for number, line in logical:
        where = f"{os.path.basename(path)}:{number}"
        words = line.split()
        command, args = words[0], words[1:]
        style = command
        if args and args[-1].startswith('@'):
            style = args.pop()[1:]
        if command == 'enemy':
            if len(args) != 6:
                raise ValueError(f"{where}: enemy needs b k x y r hp")
            b, k, x, y, r, hp = (int(a) for a in args)
            source.enemies.append((b, k, x, y, r, hp, where))
            continue
        points = [_point(a, names, where) for a in args]
        if command == 'ground':
            _check_left_to_right(points, where)
            shape = [(points[0][0], DEEP)] + points + [(points[-1][0], DEEP)]
        elif command == 'roof':
            _check_left_to_right(points, where)
            shape = [(points[0][0], HIGH)] + points + [(points[-1][0], HIGH)]
        elif command == 'block':
            if len(points) < 3:
                raise ValueError(f"{where}: a block needs three corners")
            shape = points
        elif command == 'box':
            if len(points) != 2:
                raise ValueError(f"{where}: a box needs two corners")
            (x1, y1), (x2, y2) = points
            x1, x2 = sorted((x1, x2))
            y1, y2 = sorted((y1, y2))
            shape = [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]
        else:
            raise ValueError(f"{where}: unknown command '{command}'")
        shape = _without_repeats(shape)
        source.shapes.append((style, shape, where))
    return source


def _check_left_to_right(points, where):
    for (xa, _), (xb, _) in zip(points, points[1:]):
        if xb < xa:
            raise ValueError(f"{where}: a profile must run left to right")


def _without_repeats(shape):
    out = []
    for p in shape:
        if not out or out[-1] != p:
            out.append(p)
    if len(out) > 1 and out[0] == out[-1]:
        out.pop()
    return out


# ---- segments -------------------------------------------------------------------

def _edges(shape):
    return [(shape[i], shape[(i + 1) % len(shape)]) for i in range(len(shape))]


def _reachable(a, b):
    x0, y0, x1, y1 = REACH
    if a[1] >= y1 and b[1] >= y1:
        return False
    if a[1] <= y0 and b[1] <= y0:
        return False
    if a[0] <= x0 and b[0] <= x0:
        return False
    if a[0] >= x1 and b[0] >= x1:
        return False
    return True


def steepness(a, b):
    """Degrees from horizontal, 0..90."""
    return math.degrees(math.atan2(abs(b[1] - a[1]), abs(b[0] - a[0])))


def canonical(a, b):
    """The edge as the queries want it: a floor line left to right, a wall from
    its lower end up."""
    if steepness(a, b) > WALL_DEGREES:
        return (a, b) if a[1] > b[1] else (b, a)
    return (a, b) if a[0] < b[0] else (b, a)


def surface_pieces(source):
    """Every edge of every shape as (a, b, role, shape), less the stretches
    where two shapes meet along a horizontal or vertical line: there the solid
    simply continues, so that stretch is no surface at all."""
    pieces = []
    for index, (_, shape, where) in enumerate(source.shapes):
        for a, b in _edges(shape):
            pieces.append([a, b, edge_role(shape, a, b), index, where, _inside_side(shape, a, b)])
    lines = {}
    for piece in pieces:
        a, b = piece[0], piece[1]
        if a[1] == b[1]:
            lines.setdefault(('h', a[1]), []).append(piece)
        elif a[0] == b[0]:
            lines.setdefault(('v', a[0]), []).append(piece)
    cut = {id(p): [] for p in pieces}
    for (axis, _), group in lines.items():
        along = 0 if axis == 'h' else 1
        for i, p in enumerate(group):
            for q in group[i + 1:]:
                if p[3] == q[3]:
                    continue
                lo = max(min(p[0][along], p[1][along]), min(q[0][along], q[1][along]))
                hi = min(max(p[0][along], p[1][along]), max(q[0][along], q[1][along]))
                if hi <= lo:
                    continue
                cut[id(q)].append((lo, hi))
                if p[5] != q[5]:
                    cut[id(p)].append((lo, hi))
    out = []
    for p in pieces:
        a, b = p[0], p[1]
        if not cut[id(p)]:
            out.append((a, b, p[2], p[3], p[4]))
            continue
        along = 0 if a[1] == b[1] else 1
        lo, hi = sorted((a[along], b[along]))
        spans = [(lo, hi)]
        for c0, c1 in cut[id(p)]:
            spans = [r for s0, s1 in spans
                     for r in ((s0, min(s1, c0)), (max(s0, c1), s1)) if r[1] > r[0]]
        for s0, s1 in spans:
            if along == 0:
                out.append(((s0, a[1]), (s1, a[1]), p[2], p[3], p[4]))
            else:
                out.append(((a[0], s1), (a[0], s0), p[2], p[3], p[4]))
    return out


def _inside_side(shape, a, b):
    """Which way from the edge the shape's inside lies, as signs (x, y)."""
    sigma = 1 if signed_area(shape) > 0 else -1   # clockwise: inside on the right
    nx, ny = sigma * (a[1] - b[1]), sigma * (b[0] - a[0])
    return ((nx > 0) - (nx < 0), (ny > 0) - (ny < 0))


def build_segments(source, name, facts):
    segments = []
    for a, b, role, _, where in surface_pieces(source):
        if not _reachable(a, b):
            continue
        s = steepness(a, b)
        steepest = STEEPEST_FLOOR if role == 'floor' else STEEPEST_CEILING
        if steepest < s < SHALLOWEST_WALL:
            raise ValueError(f"{where}: {role} {a}-{b} is {s:.1f} degrees, "
                             f"over {steepest} and not yet a wall")
        segments.append(canonical(a, b))
    if len(segments) > facts.segment_max:
        raise ValueError(f"{name}: {len(segments)} segments, at most {facts.segment_max}")
    return segments


def write_map(segments, path):
    with open(path, 'w', newline='\n') as f:
        for (x1, y1), (x2, y2) in segments:
            f.write(f"{x1}, {y1}, {x2}, {y2}\n")


def floor_at_or_below(segments, x, y):
    """The highest floor line at x whose height is y or more (None if none)."""
    best = None
    for (x1, y1), (x2, y2) in segments:
        if steepness((x1, y1), (x2, y2)) > WALL_DEGREES or not (x1 < x < x2):
            continue
        cy = y1 + (y2 - y1) * (x - x1) / (x2 - x1)
        if cy >= y - 0.5 and (best is None or cy < best):
            best = cy
    return best


# ---- placements -----------------------------------------------------------------

PLACEMENT_HEADER = (
    "behaviour,image_kind,x,base_y,radius,hp,ignores_terrain,spare,shot_pattern\n"
    "# one enemy a row: behaviour 0-11; picture row 0-2; centre x; base line y "
    "(the centre is radius+10 above it); hit radius; hit points; 1 = passes "
    "through the terrain; unused; shot pattern\n")


def row_frames(facts, stage, k):
    """Frames of picture row k in the stage: its enemy sheet's, or 1 for a
    picture the game loads whole."""
    form = facts.sheet(f"dat/img/stage{stage}/enemy0{k + 1}.png")
    return form[0] if form else 1


def placement_rows(source, segments, stage, facts):
    if len(BEHAVIOUR_LAST_FRAME) != facts.behaviours:
        raise ValueError(f"the game has {facts.behaviours} behaviours, "
                         f"BEHAVIOUR_LAST_FRAME lists {len(BEHAVIOUR_LAST_FRAME)}")
    rows = []
    for b, k, x, y, r, hp, where in source.enemies:
        if not (0 <= b < facts.behaviours and 0 <= k < facts.picture_rows):
            raise ValueError(f"{where}: behaviour 0..{facts.behaviours - 1} "
                             f"and picture row 0..{facts.picture_rows - 1}")
        frames = row_frames(facts, stage, k)
        if BEHAVIOUR_LAST_FRAME[b] >= frames:
            raise ValueError(f"{where}: behaviour {b} shows frame {BEHAVIOUR_LAST_FRAME[b]}, "
                             f"row {k} has {frames} frames")
        if b in WALKER_BEHAVIOURS:
            base = floor_at_or_below(segments, x, y)
            if base is None:
                raise ValueError(f"{where}: no floor under the walker at x {x}")
            rows.append((b, k, x, int(round(base)), r, hp, 0))
        else:
            rows.append((b, k, x, y, r, hp, 1))
    if len(rows) > facts.placement_rows:
        raise ValueError(f"stage {stage}: more than {facts.placement_rows} enemies")
    return rows


def write_placements(rows, path):
    with open(path, 'w', newline='\n') as f:
        f.write(PLACEMENT_HEADER)
        for b, k, x, y, r, hp, through in rows:
            f.write(f"{b},{k},{x},{y},{r},{hp},{through},0,0\n")



def signed_area(shape):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in _edges(shape))


def edge_role(shape, a, b):
    """'floor' (solid below), 'ceiling' (solid above) or 'wall'."""
    if steepness(a, b) > WALL_DEGREES:
        return 'wall'
    # With y downwards a positive area runs clockwise on the screen, which puts
    # the inside on the right of each edge: below an edge that runs rightwards.
    rightwards = b[0] > a[0]
    inside_below = rightwards == (signed_area(shape) > 0)
    return 'floor' if inside_below else 'ceiling'



# ---- the whole stage ------------------------------------------------------------

def source_path(source_dir, stage):
    return os.path.join(source_dir, 'dat', 'mapsrc', f"stage{stage}.txt")


def build_stage_data(stage, source_dir, out_dir):
    """Reads the stage's source, writes its map and placements; returns the
    source and the numbers of segments and enemies."""
    facts = game_facts.facts(source_dir)
    name = f"stage{stage}"
    source = read_source(source_path(source_dir, stage), facts.names())
    segments = build_segments(source, name, facts)
    os.makedirs(os.path.join(out_dir, 'mapdat'), exist_ok=True)
    write_map(segments, os.path.join(out_dir, 'mapdat', f"{name}map.txt"))
    rows = placement_rows(source, segments, stage, facts)
    os.makedirs(os.path.join(out_dir, 'csv'), exist_ok=True)
    write_placements(rows, os.path.join(out_dir, 'csv', f"stage{stage - 1}.csv"))
    return source, len(segments), len(rows)


if __name__ == '__main__':
    # stage_source.py OUT_DIR [stage ...]: the maps and placements alone, quick
    # to remake while working on a map.
    chosen = tuple(int(a) for a in sys.argv[2:]) or (1, 2, 3, 4)
    for number in chosen:
        _, count, enemies = build_stage_data(number, game_facts.repository(), sys.argv[1])
        print(f"stage {number}: {count} segments, {enemies} enemies")
