#!/bin/sh
# The Windows build, cross-compiled here with MinGW-w64:
#   sh scripts/windows.sh          install what it needs, build the libraries
#                                  (once, into a cache outside the checkout),
#                                  cross-build grelvane.exe and autoplay.exe into
#                                  build-windows/ and pack the player's zip there
#   sh scripts/windows.sh test     the same, then the tests under Wine
# The libraries are kept in ${GRELVANE_CACHE:-~/.cache/grelvane}/windows/KEY,
# KEY taken from their recipe (scripts/windows-libs.sh, the toolchain file and
# the compiler's version), so a change to any of them builds them again.
# The generated data tree comes from the Linux build in build/ unless
# GRELVANE_DATA_DIR names another folder holding dat/.
set -e
cd "$(dirname "$0")/.."
root="$PWD"
sh scripts/install-deps.sh windows
triple=x86_64-w64-mingw32

key="$( (cat scripts/windows-libs.sh dist/windows/toolchain.cmake; $triple-g++-posix --version | head -n 1) |
        sha256sum | cut -c1-16)"
cache="${GRELVANE_CACHE:-$HOME/.cache/grelvane}/windows"
prefix="$cache/$key"
if [ ! -f "$prefix/.complete" ]; then
  echo "windows: building the libraries into $prefix"
  rm -rf "$prefix"
  sh scripts/windows-libs.sh "$prefix"
  touch "$prefix/.complete"
  # Older recipes' builds are of no more use.
  for old in "$cache"/*; do [ "$old" = "$prefix" ] || rm -rf "$old"; done
fi
echo "$prefix"
