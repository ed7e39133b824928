#!/bin/sh
# Installs what the game needs, then builds and runs every test twice: a normal
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer; then
# fuzzes the readers of outside data for a short while; last, the kit's tests
# and the whole game under ThreadSanitizer (scripts/tsan.sh).
set -e
cd "$(dirname "$0")/.."
# --- warnings: every build made here stops at one (a player's build only shows it)
export GRELVANE_WERROR=1
sh scripts/install-deps.sh
jobs="$(nproc)"
# A test that hangs fails after 25 minutes instead of holding the run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --timeout 1500 -j"$jobs")
# The sanitized build reads the data tree the first build generated.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DGRELVANE_SANITIZE=ON \
  -DGRELVANE_DATA=OFF -DGRELVANE_DATA_DIR="$PWD/build"
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure --timeout 1500 -j"$jobs")
# The readers of outside data, fuzzed for a few seconds each (clang, libFuzzer;
# scripts/fuzz.sh runs them for as long as asked).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRELVANE_FUZZ=ON -DGRELVANE_DATA=OFF
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure --timeout 1500 -j"$jobs")
# --- ThreadSanitizer (the kit's threads beside the game's): the kit's tests and
# the full-game replay, drawn and not, in a build of their own (scripts/tsan.sh;
# about 5 minutes of build and 4 of tests on 2 cores)
start=$(date +%s)
sh scripts/tsan.sh
echo "the ThreadSanitizer build and its tests passed in $(( $(date +%s) - start )) s"
# --- end of ThreadSanitizer ---------------------------------------------------

# --- the browser build (scripts/web.sh) ------------------------------------------
# Built with emscripten (its libraries once per machine, into a cache: about 11
# minutes the first time), then played in Debian's chromium: the full-game
# replay headless in the page against the desktop build's trace; the title,
# stage 1 and stage 4 at the page's own pace; the sound after the click, the
# game standing still in a hidden tab, a pad, the page's Options button, and
# the player's files kept across a reload.
start=$(date +%s)
GRELVANE_DATA_DIR="$PWD/build" GRELVANE_DESKTOP_BIN="$PWD/build/grelvane" sh scripts/web.sh test
echo "the browser build and its test passed in $(( $(date +%s) - start )) s"
# --- end of the browser build ----------------------------------------------------

# --- the Windows build (scripts/windows.sh) --------------------------------------
# Cross-built with MinGW-w64 (its libraries once per machine, into a cache:
# about 8 minutes the first time on a busy machine), packed, and tested under
# Wine: its own tests, the whole game drawn against the Linux build's trace
# and pictures, and the replay tests above run with the Windows program, its
# traces equal to the Linux build's byte for byte.
start=$(date +%s)
GRELVANE_DATA_DIR="$PWD/build" GRELVANE_LINUX_BUILD="$PWD/build" sh scripts/windows.sh test
echo "the Windows build and its tests passed in $(( $(date +%s) - start )) s"
# --- end of the Windows build ----------------------------------------------------
echo "all tests passed (normal, sanitized, fuzz, ThreadSanitizer, browser and Windows builds)"
