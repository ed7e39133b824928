#!/bin/sh
# The maps and enemy placements depend on nothing but their sources: two runs
# with different string hashing, building the stages in opposite orders, must
# write the same bytes.
# Usage: stage_data_same.sh REPOSITORY
set -e
repo=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
PYTHONHASHSEED=1 /usr/bin/python3 -B "$repo/tools/stage_source.py" "$dir/a" 1 2 3 4 > /dev/null
PYTHONHASHSEED=2 /usr/bin/python3 -B "$repo/tools/stage_source.py" "$dir/b" 4 3 2 1 > /dev/null
test "$(find "$dir/a" -type f | wc -l)" -eq 8
diff -r "$dir/a" "$dir/b"
echo "maps and placements: the same bytes on both runs"
