#!/bin/sh
# The whole game drawn by the Windows program under Wine (no window): the
# stage pictures streamed and the pictures fetched ahead on the kit's worker
# thread, turned and blended copies, the text. It plays to the end, and its
# trace and its pictures of frames across every stage are the Linux
# build's, byte for byte.
# Usage: drawn.sh GRELVANE_EXE DATA_ROOT REPLAY
#   GRELVANE_LINUX_PROGRAM  the Linux build's grelvane (scripts/windows.sh sets it)
set -e
exe=$1
data=$2
replay=$3
linux=${GRELVANE_LINUX_PROGRAM:?names the Linux build program to compare with}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
frames="300 2000 4000 6000 8000 10000 12000 14000 15400"
shots() { for frame in $frames; do printf ' --screenshot %s:%s-%s.png' "$frame" "$1" "$frame"; done; }
# Both at once: two programs, two cores.
# shellcheck disable=SC2046
wine "$exe" --headless --data "$data" --replay "$replay" --trace windows.jsonl $(shots windows) 2>windows.txt &
windows=$!
# shellcheck disable=SC2046
SDL_VIDEODRIVER=dummy "$linux" --headless --data "$data" --replay "$replay" --trace linux.jsonl $(shots linux) \
  2>linux.txt || { cat linux.txt; exit 1; }
wait $windows || { cat windows.txt; exit 1; }
test -s linux.jsonl
cmp windows.jsonl linux.jsonl
for frame in $frames; do cmp "windows-$frame.png" "linux-$frame.png"; done
echo "drawn on Windows as on Linux: $(wc -l <windows.jsonl) frames, the pictures of frames $frames"
