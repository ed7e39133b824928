#!/usr/bin/env python3
"""House rules HACKING.md states, read from the sources.

  - The phase is decided in one place: `func_state` is assigned in
    app/main_loop.cpp alone (its handlers, the pause and the start at boot);
    the subsystems report outcomes. Tests set it up as they please.
  - A phase or a state is never a bare number: no `func_state == 30`, no
    `bosses[i].state = 1`; the names carry their numbers (STATE_PLAY_30,
    BOSS_FIGHTING_1).
  - The game tests' shared helpers live in tests/support/: no header stands
    directly in tests/.
  - A source file declares no function for other files: one that others
    call is declared in its header, one that they do not is static.

    house_rules.py REPOSITORY     checks the repository; prints each breach
    house_rules.py --self-test    checks that the rules catch what they must
"""
import os
import re
import sys

from check_support import main, run_cases, sources

GAME_FOLDERS = ('core', 'assets', 'audio', 'terrain', 'player', 'effect', 'enemy', 'boss', 'stage',
                'scene', 'app')
CHECKED_FOLDERS = GAME_FOLDERS + ('kit', 'autoplay', 'bench', 'tests')
DECLARING_FOLDERS = GAME_FOLDERS + ('kit', 'autoplay', 'bench')
PHASE_OWNER = os.path.join('app', 'main_loop.cpp')
PHASE_ASSIGNED = re.compile(r'\bfunc_state\s*=(?!=)')
BARE_NUMBER = re.compile(r'(\bfunc_state|(?:\.|->)state)\s*(==|!=|=)\s*-?\d')
# A function declared (not defined) at file scope, neither static nor a typedef.
FILE_DECLARATION = re.compile(r'^(?!static\b|typedef\b|using\b|return\b|extern\b)[A-Za-z_][\w:<>*& ]*[ *&]'
                              r'[A-Za-z_]\w*\([^;{]*\)\s*(const\s*)?;')


def code_lines(text):
    """(line number, line) with comments and string literals blanked."""
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    for number, line in enumerate(text.split('\n'), 1):
        line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
        yield number, line.split('//')[0]


def breaches(repository):
    found = []
    for folder, path, text in sources(repository, CHECKED_FOLDERS):
        for number, line in code_lines(text):
            where = f"{path}:{number}"
            if folder in GAME_FOLDERS and path != PHASE_OWNER and PHASE_ASSIGNED.search(line):
                found.append(f"{where}: func_state is assigned outside {PHASE_OWNER}")
            if BARE_NUMBER.search(line):
                found.append(f"{where}: a phase or a state written as a bare number")
            if folder in DECLARING_FOLDERS and path.endswith('.cpp') and FILE_DECLARATION.match(line):
                found.append(f"{where}: a function declared in a source file: static, or in its header")
    tests = os.path.join(repository, 'tests')
    if os.path.isdir(tests):
        for name in sorted(os.listdir(tests)):
            if name.endswith('.h'):
                found.append(f"tests/{name}: a shared test header outside tests/support/")
    return found


def check(repository):
    found = breaches(repository)
    for line in found:
        print(line)
    print(f"{len(found)} breaches of the house rules")
    return 1 if found else 0


SELF_TEST_CASES = [
    # what                                    file                    line                                 breaches
    ('the main loop assigns the phase',       'app/main_loop.cpp',    'func_state = STATE_PLAY_30;',       0),
    ('a subsystem assigns the phase',         'boss/boss.cpp',        'func_state = STATE_BOSS_DEFEATED_59;', 1),
    ('a subsystem reads the phase',           'audio/audio.cpp',      'if (func_state == STATE_TITLE_10) {', 0),
    ('a test sets the phase up',              'tests/x_test.cpp',     'func_state = STATE_PLAY_30;',       0),
    ('a bare phase number',                   'autoplay/a.cpp',       'return func_state == 30;',          1),
    ('a bare boss state',                     'tests/x_test.cpp',     'bosses[1].state = 1;',              1),
    ('a named boss state',                    'boss/boss.cpp',        'b->state = BOSS_HURT_2;',           0),
    ('a number in a comment',                 'boss/boss.cpp',        'x = 1;  // b->state = 2 once',      0),
    ('a header directly in tests/',           'tests/helpers.h',      'int x;',                            1),
    ('a function declared in a .cpp',         'app/program.cpp',      'int StartGame();',                  1),
    ('a static one declared ahead',           'app/program.cpp',      'static int StartKit();',            0),
    ('a function declared in a header',       'app/program.h',        'int StartGame(int windowed);',      0),
    ('a call, not a declaration',             'app/program.cpp',      '  StartKit();',                     0),
    ('a header in tests/support/',            'tests/support/h.h',    'int x;',                            0),
]


def self_test():
    return run_cases([(what, {path: line + '\n'}, expected)
                      for what, path, line, expected in SELF_TEST_CASES], breaches)


if __name__ == '__main__':
    sys.exit(main(sys.argv, __doc__, check, self_test))
