#!/bin/sh
# ThreadSanitizer over the threads the kit runs beside the game (music
# decoding, picture fetching, heap warming): the kit's tests and the whole
# game played by its replay, drawn and not. Run after scripts/test.sh, whose
# first build generated the data tree this one reads.
set -e
cd "$(dirname "$0")/.."
jobs="$(nproc)"
# One test at a time: the kit's sound tests listen in real time, and the
# sanitizer slows every thread down.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELVANE_TSAN=ON \
  -DGRELVANE_DATA=OFF -DGRELVANE_DATA_DIR="$PWD/build"
cmake --build build-tsan -j"$jobs" --target sdl_kit_tests game_tests grelvane autoplay
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest --output-on-failure -R '^(SdlKitTests\.AllInOneProcess|FullGame\.)')
