#!/bin/sh
# Installs what the game needs, then builds and runs every test twice: a normal
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer; then
# fuzzes the readers of outside data for a short while. scripts/tsan.sh runs
# the kit's tests and the whole game under ThreadSanitizer.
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
# --- the Windows build (scripts/windows.sh) ----------------------------------------
# Cross-built with MinGW-w64 (the libraries once, cached outside the
# checkout), packed, and tested under Wine: its own tests, and the replay
# tests above run with the Windows program, its traces equal to the Linux
# build's byte for byte.
sh scripts/windows.sh test
echo "all tests passed (normal, sanitized, fuzz and Windows builds)"
