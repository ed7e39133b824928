#!/bin/sh
# Runs one libFuzzer target of the fuzz build for SECONDS seconds, starting
# from the seed corpus and the regression inputs in the repository and from
# what earlier runs kept in BUILD/corpus/TARGET (new inputs go there). A
# crash, hang (an input taking over 10 s), leak or sanitizer report leaves the
# input in BUILD/artifacts/TARGET/ and fails. The game's own output is closed
# off; libFuzzer's and the sanitizers' reports still show.
#
#     run_fuzzer.sh BUILD TARGET SECONDS
set -e
build=$1
target=$2
seconds=$3
source="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
dirs="$build/corpus/$target"
for dir in "$source/corpus/$target" "$source/regressions/$target"; do
  [ -d "$dir" ] && dirs="$dirs $dir"
done
# The tokens of the target's format, where it has a dictionary.
dict=""
[ -f "$source/dict/$target.dict" ] && dict="-dict=$source/dict/$target.dict"
# shellcheck disable=SC2086  # the folders are split on purpose
exec "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/$target/" $dict $dirs
