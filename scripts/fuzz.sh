#!/bin/sh
# Fuzzes the readers of outside data for as long as asked: builds the
# libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for SECONDS seconds (default 600), one after the
# other:
#
#     sh scripts/fuzz.sh [SECONDS [TARGET ...]]
#
# TARGET is map, placement, script, replay, settings or cp932 (default: all).
# Each run starts from the seed corpus and the regression inputs in
# tests/fuzz/ and from what earlier runs kept in build-fuzz/corpus/TARGET. A
# crash, hang, leak or sanitizer report leaves the input in
# build-fuzz/artifacts/TARGET/ and makes the script fail once every target
# has run; the input belongs in tests/fuzz/regressions/TARGET/ with the fix.
# Clang and the fuzzer runtime come from scripts/install-deps.sh.
set -e
cd "$(dirname "$0")/.."
seconds="${1:-600}"
[ $# -gt 0 ] && shift
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGRELVANE_FUZZ=ON -DGRELVANE_DATA=OFF
fi
cmake --build build-fuzz -j"$(nproc)"
targets="${*:-map placement script replay settings cp932}"
failed=""
for target in $targets; do
  echo "== fuzzing $target for $seconds s"
  sh tests/fuzz/run_fuzzer.sh "$PWD/build-fuzz" "$target" "$seconds" || failed="$failed $target"
done
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed (inputs in build-fuzz/artifacts/)"
  exit 1
fi
echo "fuzzing found nothing in: $targets"
