#!/bin/sh
# The real program under a virtual X display: it must open an X11 window (the
# dummy driver is ruled out), run its frames at the real clock and show the
# frame-rate readout over the splash picture.
# Usage: xvfb_window.sh GRELVANE_BINARY DATA_ROOT
set -e
bin=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$bin" --window --data "$data" --frames 130 --screenshot 125:shot.png
test "$(wc -l < txt.txt)" -eq 130
/usr/bin/python3 - <<'PY'
from PIL import Image
shot = Image.open("shot.png").convert("RGB")
assert shot.size == (640, 480), shot.size
# The splash picture (white) is almost faded in by frame 125.
r, g, b = shot.getpixel((320, 240))
assert min(r, g, b) > 200, ("splash", (r, g, b))
# The readout "[..]" is black text at (0, 464); it appears only once 60
# frames have been measured.
dark = sum(1 for x in range(0, 60) for y in range(464, 480) if max(shot.getpixel((x, y))) < 80)
assert dark >= 15, ("readout pixels", dark)
# Away from the readout the bottom row stays the splash.
r, g, b = shot.getpixel((400, 470))
assert min(r, g, b) > 200, ("beside the readout", (r, g, b))
print("window drawn; readout pixels:", dark)
PY
