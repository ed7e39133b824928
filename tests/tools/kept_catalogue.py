#!/usr/bin/env python3
"""The catalogue of kept behaviours (docs/kept.md) against the code and the tests.

Every row of the catalogue's table names its behaviour and the test that pins
it (`Suite.Name`). The check fails when

  - a row's test is not a test of tests/ (renamed or gone),
  - no comment of the game's code marks the behaviour with `(kept: NAME)`,
  - a mark names a behaviour the catalogue does not list,
  - two rows share a name.

    kept_catalogue.py REPOSITORY
"""
import os
import re
import sys

from check_support import sources

CATALOGUE = os.path.join('docs', 'kept.md')
CODE_FOLDERS = ('kit', 'core', 'assets', 'audio', 'terrain', 'player', 'effect', 'enemy', 'boss',
                'stage', 'scene', 'app')
ROW = re.compile(r'^\|\s*`([a-z0-9-]+)`\s*\|.*\|\s*`(\w+)\.(\w+)`\s*\|\s*$')
MARK = re.compile(r'\(kept:\s*([a-z0-9-]+)')
TEST = re.compile(r'\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)')


def check(repository):
    with open(os.path.join(repository, CATALOGUE), encoding='utf-8') as f:
        rows = [ROW.match(line) for line in f]
    rows = [(m.group(1), m.group(2) + '.' + m.group(3)) for m in rows if m]
    problems = []
    if not rows:
        problems.append(f"{CATALOGUE}: no rows read")
    names = [name for name, _ in rows]
    for name in sorted({n for n in names if names.count(n) > 1}):
        problems.append(f"{CATALOGUE}: {name} is listed twice")

    # Parameterised tests are named Prefix/Suite.Name/Param: the suite's own name counts.
    tests = {f"{suite}.{name}" for _, _, text in sources(repository, ('tests',))
             for suite, name in TEST.findall(text)}
    for name, test in rows:
        if test not in tests:
            problems.append(f"{CATALOGUE}: {name}: no test {test} in tests/")

    marked = {}
    for _, path, text in sources(repository, CODE_FOLDERS):
        for mark in MARK.findall(text):
            marked.setdefault(mark, path)
    for name in names:
        if name not in marked:
            problems.append(f"{CATALOGUE}: {name}: no (kept: {name}) in the code points at it")
    for mark, path in sorted(marked.items()):
        if mark not in names:
            problems.append(f"{path}: (kept: {mark}) names no row of {CATALOGUE}")

    for line in problems:
        print(line)
    print(f"{len(rows)} kept behaviours, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
