#!/bin/sh
# A long soak run: the seeded random player drives the real game on the
# shipped data for FRAMES frames (default 1000000) under AddressSanitizer and
# UndefinedBehaviorSanitizer. It fails on any sanitizer report or leak, any
# debug text or message box, a trace line that is not valid, or the program
# ending on its own; it prints what the player went through every 100000
# frames.
#
#     sh scripts/soak.sh [FRAMES [SEED [--nodraw]]]
#
# Reads the data tree of the normal build (build/dat, made by
# scripts/test.sh); GRELVANE_DATA_DIR names another directory holding dat/.
set -e
cd "$(dirname "$0")/.."
frames="${1:-1000000}"
seed="${2:-1}"
draw="${3:-}"
data="${GRELVANE_DATA_DIR:-$PWD/build}"
if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DGRELVANE_SANITIZE=ON \
    -DGRELVANE_DATA=OFF -DGRELVANE_DATA_DIR="$data"
fi
cmake --build build-sanitize -j"$(nproc)" --target soak
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  build-sanitize/tests/soak "$frames" --seed "$seed" --data "$data" $draw
