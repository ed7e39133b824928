#!/bin/sh
# Installs what the game needs, builds it with its data, and starts it.
# Any arguments are passed to the game (see README).
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGRELVANE_TESTS=OFF
cmake --build build -j"$(nproc)"
cd build
exec ./grelvane "$@"
