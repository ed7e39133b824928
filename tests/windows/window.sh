#!/bin/sh
# The Windows program in a real window, under Wine on a virtual X screen:
# the title screen shows. The picture is read back from the X server (not
# the game's own --screenshot), so what is checked is what reached the
# display through Wine's window and renderer.
# Usage: window.sh GRELVANE_EXE DATA_ROOT [SAVE_PNG]
set -e
exe=$1
data=$2
save=${3:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf 'seed 1\n1 -\n1 shot\n1200 -\n' >title.replay
cat >check.py <<'PY'
import json, sys, time
from PIL import ImageGrab
# Wait until the game has shown the title for two seconds of its frames.
deadline = time.time() + 120
while time.time() < deadline:
    try:
        lines = open("trace.jsonl").read().splitlines()
    except OSError:
        lines = []
    at_title = [l for l in lines[:-1] if '"func_state":10' in l]
    if len(at_title) > 120:
        break
    time.sleep(0.5)
else:
    sys.exit("the title was not reached in two minutes")
shot = ImageGrab.grab().convert("RGB")
box = shot.point(lambda v: 255 if v > 16 else 0).getbbox()
assert box, "the screen is black"
if len(sys.argv) > 1 and sys.argv[1]:
    shot.crop(box).save(sys.argv[1])
w, h = box[2] - box[0], box[3] - box[1]
# The window is 640 x 480 (scale 1); the title picture fills it.
assert 600 <= w <= 660 and 440 <= h <= 500, ("lit area", box)
area = shot.crop(box)
colours = len(set(area.resize((160, 120)).getdata()))
assert colours > 50, ("colours in the window", colours)
print("title shown in a window at", box, "with", colours, "colours")
PY
# A Wine of its own: the shared one's desktop was started without a display.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}-window"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  trap "wineserver -k" EXIT
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  wine "$1" --window --data "$2" --replay title.replay --trace trace.jsonl --trace-only func_state &
  game=$!
  status=0
  /usr/bin/python3 check.py "$3" || status=1
  kill $game 2>/dev/null || true
  wait $game 2>/dev/null || true
  exit $status' sh "$exe" "$data" "$save"
