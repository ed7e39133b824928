#!/bin/sh
# cmake --install into a fresh prefix: the tree a desktop expects, passed by
# the desktop's own validators; an icon drawn the same on every run; and the
# installed program, started from a folder that has no data, finds its own.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR DATA_ROOT (the folder holding dat/)
set -e
build=$1
source=$2
data=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
id=org.grelvane.Grelvane
cmake --install "$build" --prefix "$prefix" >/dev/null

test -x "$prefix/bin/grelvane"
test -f "$prefix/share/grelvane/dat/mapdat/stage1map.txt"
test ! -e "$prefix/share/grelvane/dat/.stamp"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# The icon: each size a square PNG of that size, the same bytes when drawn again.
/usr/bin/python3 -B "$source/tools/draw_icon.py" "$root/again"
/usr/bin/python3 - "$prefix/share/icons/hicolor" "$root/again" "$id" <<'PY'
import os, sys
from PIL import Image
installed, again, app = sys.argv[1:]
sizes = sorted(int(d.split('x')[0]) for d in os.listdir(installed))
assert sizes == [16, 24, 32, 48, 64, 128, 256], sizes
for s in sizes:
    path = os.path.join(installed, '%dx%d' % (s, s), 'apps', app + '.png')
    icon = Image.open(path)
    assert icon.format == 'PNG' and icon.size == (s, s), (path, icon.size)
    # a badge with the heroine on it: opaque in the middle, clear in the corners
    rgba = icon.convert('RGBA')
    assert rgba.getpixel((s // 2, s // 2))[3] == 255, path
    assert rgba.getpixel((0, 0))[3] == 0, path
    with open(path, 'rb') as a, open(os.path.join(again, '%dx%d' % (s, s), 'apps', app + '.png'), 'rb') as b:
        assert a.read() == b.read(), ('drawn differently', path)
print('icons:', sizes)
PY

# Started from an empty folder, the installed program finds its data: no file
# is missing, and the splash at frame 150 is the very picture the program
# shows when told where the build's data is.
mkdir "$root/elsewhere"
cd "$root/elsewhere"
"$prefix/bin/grelvane" --headless --frames 151 --screenshot 150:splash.png --trace trace.jsonl 2>err.txt
if grep -v '^grelvane: headless run, sound is off$' err.txt; then exit 1; fi
if grep -v '"msgbox":\[\]' trace.jsonl | head -1 | grep .; then exit 1; fi
"$prefix/bin/grelvane" --headless --frames 151 --screenshot 150:built.png --data "$data" 2>/dev/null
cmp splash.png built.png
/usr/bin/python3 - <<'PY'
from PIL import Image
shot = Image.open('splash.png').convert('L')
lit = sum(1 for v in shot.getdata() if v > 40)
assert lit > 10000, ('splash not shown', lit)
print('installed program found its data; splash pixels lit:', lit)
PY
