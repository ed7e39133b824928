#!/usr/bin/env python3
"""The include test: every #include of the repository runs down the layers.

The layers are the line of HACKING.md's Layers section that starts with
`kit <`: folders from the bottom up, `<` between layers, folders that share a
layer separated by spaces. A file of folder F may include

  - headers of F itself, and of any folder on a layer below F's;
  - from kit/: kit/kit.h; in core/, app/ and the top layer also the host's
    side, kit/kit_host.h and kit/replay.h; in the top layer anything;

and nothing else: no folder to the right of its own, no other folder of its
own layer. So no two folders include each other.

    include_layers.py REPOSITORY     checks the repository; prints each include
                                     against the direction and fails on one
    include_layers.py --self-test    checks that the rules catch what they must
"""
import os
import re
import sys

from check_support import main, run_cases, sources

HOST_HEADERS = ('kit/kit_host.h', 'kit/replay.h')
HOST_FOLDERS = ('core', 'app')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_layers(repository):
    """[[folder, ...], ...] from the bottom layer up, as HACKING.md states them."""
    with open(os.path.join(repository, 'HACKING.md'), encoding='utf-8') as f:
        text = f.read()
    section = re.search(r'^## Layers\n(.*?)(?=^## )', text, flags=re.M | re.S)
    if not section:
        raise SystemExit('HACKING.md: no "## Layers" section')
    line = re.search(r'^\s*(kit <.*)$', section.group(1), flags=re.M)
    if not line:
        raise SystemExit('HACKING.md: the Layers section has no line starting "kit <"')
    layers = [layer.split() for layer in line.group(1).split('<')]
    if any(not layer for layer in layers):
        raise SystemExit('HACKING.md: an empty layer in ' + line.group(1))
    return layers


def count_and_faults(repository):
    """(includes read, [fault line, ...])."""
    layers = read_layers(repository)
    rank = {folder: i for i, layer in enumerate(layers) for folder in layer}
    top = len(layers) - 1
    count = 0
    found = []
    for folder, path, text in sources(repository, rank):
        for match in INCLUDE.finditer(text):
            header = match.group(1)
            target = header.split('/')[0] if '/' in header else None
            if target not in rank:
                continue  # beside the file, or under an include folder of its own (tests/support)
            count += 1
            where = f"{path}:{text.count(chr(10), 0, match.start()) + 1}"
            fault = None
            if target == folder:
                continue
            if rank[target] > rank[folder]:
                fault = f"{folder}/ includes {header}, a layer above it"
            elif rank[target] == rank[folder]:
                fault = f"{folder}/ includes {header}, beside it on the same layer"
            elif target == 'kit' and rank[folder] != top and header != 'kit/kit.h':
                if not (folder in HOST_FOLDERS and header in HOST_HEADERS):
                    fault = f"{folder}/ includes {header}: the kit's own insides"
            if fault:
                found.append(f"{where}: {fault}")
    return count, found


def check(repository):
    count, found = count_and_faults(repository)
    for line in found:
        print(line)
    if not count:
        print('no includes found: is this the repository?')
        return 1
    print(f"{count} includes between folders read, {len(found)} against the layers")
    return 1 if found else 0


# ---- the rules' own check ---------------------------------------------------------

SELF_TEST_LAYERS = '# x\n\n## Layers\n\n    kit < core < player < boss < app < bench tests\n\n## Next\n'

SELF_TEST_CASES = [
    # what                                  file                 its include        faults
    ('a clean tree',                        'boss/b.cpp',        'player/p.h',      0),
    ('its own folder',                      'boss/b.cpp',        'boss/b.h',        0),
    ('a subsystem reaching up',             'player/p.cpp',      'boss/b.h',        1),
    ('the core reaching up to app',         'core/c.h',          'app/main.h',      1),
    ('two folders of the top layer',        'bench/x.cpp',       'tests/t.h',       1),
    ('a subsystem into a kit backend',      'player/p.cpp',      'kit/sdl/s.h',     1),
    ('a subsystem into the host side',      'boss/b.cpp',        'kit/kit_host.h',  1),
    ('the core into the host side',         'core/c.h',          'kit/kit_host.h',  0),
    ('a test into a kit backend',           'tests/t.cpp',       'kit/record/r.h',  0),
    ('a header beside the file',            'player/p.cpp',      'p_local.h',       0),
    ('a test helper folder',                'tests/t.cpp',       'support/s.h',     0),
]


def self_test():
    return run_cases([(what, {'HACKING.md': SELF_TEST_LAYERS,
                              path: f'#include <cstdio>\n\n#include "{header}"\n'}, expected)
                      for what, path, header, expected in SELF_TEST_CASES],
                     lambda root: count_and_faults(root)[1])


if __name__ == '__main__':
    sys.exit(main(sys.argv, __doc__, check, self_test))
