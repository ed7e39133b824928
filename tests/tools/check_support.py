"""What the repository checks of tests/tools share: reading the sources of
some folders, and running a check's own cases on trees made for them."""
import os
import tempfile

SOURCE_ENDINGS = ('.cpp', '.cc', '.c', '.h', '.hpp')
SKIPPED_DIRS = {'.git', 'dat', 'fixtures', 'corpus', 'regressions', 'dict', 'node_modules'}


def sources(repository, folders):
    """(folder, path from the repository, text) of every source file below
    each folder, build trees and data left out."""
    for folder in folders:
        for root, dirs, files in os.walk(os.path.join(repository, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('build'))
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(root, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        yield folder, os.path.relpath(path, repository), f.read()


def run_cases(cases, faults):
    """Each case is (what, {path: text}, expected number of faults); the
    check's `faults(root)` runs on a tree holding those files. Returns the
    exit status and prints what failed."""
    failed = 0
    for what, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            found = faults(root)
        if len(found) != expected:
            print(f"FAILED {what}: expected {expected} faults, got {found}")
            failed += 1
    print(f"{len(cases)} cases, {failed} failed")
    return 1 if failed else 0


def main(argv, doc, check, self_test):
    """`SCRIPT REPOSITORY` runs the check, `SCRIPT --self-test` its own cases;
    the exit status says whether they passed."""
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(doc)
        return 2
    return check(argv[1])
