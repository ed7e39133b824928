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
# GRELVANE_DATA_DIR names another folder holding dat/. The tests compare with
# the Linux build in build/ (GRELVANE_LINUX_BUILD names another).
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
export GRELVANE_WINDOWS_PREFIX="$prefix"

# The data tree is the one the Linux build generated (the same bytes).
data="${GRELVANE_DATA_DIR:-$root/build}"
if [ ! -d "$data/dat" ]; then
  echo "windows: no generated data in $data/dat: build the game first (cmake -S . -B build && cmake --build build)," >&2
  echo "         or name a folder holding dat/ with GRELVANE_DATA_DIR" >&2
  exit 1
fi
tests=OFF
[ "${1:-}" = test ] && tests=ON
# A build configured against other libraries starts afresh.
if [ -f build-windows/CMakeCache.txt ] && ! grep -q "$prefix" build-windows/CMakeCache.txt; then
  rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles
fi
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$root/dist/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELVANE_DATA=OFF -DGRELVANE_DATA_DIR="$data" -DGRELVANE_TESTS=$tests
cmake --build build-windows -j"$(nproc)"

# The zip a player downloads: the program (its debugging symbols left out),
# the data, the fonts, a README and the licences of what is built in.
version="$(sed -n 's/^project(grelvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="grelvane-$version-windows-x64"
stage="build-windows/zip/$name"
rm -rf build-windows/zip "build-windows/$name.zip"
mkdir -p "$stage/fonts" "$stage/licences"
$triple-strip -o "$stage/grelvane.exe" build-windows/grelvane.exe
cp -r "$data/dat" "$stage/"
find "$stage/dat" -name .stamp -delete
cp build-windows/fonts/*.ttf "$stage/fonts/"
sed 's/$/\r/' dist/windows/README.txt >"$stage/README.txt"
cp README.md "$stage/README-game.md"
cp "$prefix"/licences/*.txt "$stage/licences/"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$stage/licences/ipafont.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
(cd build-windows/zip && zip -q -r -X "../$name.zip" "$name")
echo "windows: build-windows/$name.zip ($(du -k "build-windows/$name.zip" | cut -f1) KB)"

[ "${1:-}" = test ] || exit 0

# ---- the tests, under Wine --------------------------------------------------------
# A prefix of the build's own, its server kept up while the tests run (a
# fresh start of Wine per program costs seconds).
export WINEPREFIX="$root/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then wineboot -i >/dev/null 2>&1; fi
wineserver -p || true  # already up: kept as it is
trap 'wineserver -k' EXIT
# Wine's own services started here, not by the first test: ctest waits for
# every process holding a test's output, and they would hold it to the end.
wineboot >/dev/null 2>&1
linux="${GRELVANE_LINUX_BUILD:-$root/build}"
(cd build-windows && GRELVANE_LINUX_PROGRAM="$linux/grelvane" ctest --output-on-failure -j"$(nproc)")
# The Linux build's tests that run the program on replays, with the Windows
# program run beside the Linux one: the test checks the Windows run, and
# fails when its trace differs from the Linux build's by a byte. (Those that
# move the player's folders with XDG variables are left to Linux: Wine sets
# %APPDATA% itself. So is the timings log's processor time: Windows counts a
# thread's time in whole ticks of its clock (10 or 15.6 ms), so a frame's
# share cannot be held to its real time there.)
(cd "$linux" &&
 GRELVANE_TEST_PROGRAM="$root/tests/windows/same_as_linux.sh" GRELVANE_LINUX_PROGRAM="$linux/grelvane" \
 GRELVANE_WINDOWS_PROGRAM="$root/build-windows/grelvane.exe" \
 ctest --output-on-failure -j"$(nproc)" \
   -R '^(FullGame|HondraReplay|EffectsReplay|EnemyReplay|PlayerReplay|SceneReplay|AssistReplay|ReplayConditions|GameOptions|MusicReplay|Program|ProgressOnDisk|Autoplay)\.' \
   -E '^(Program\.TimingsGiveALinePerFrameAndLeaveTheTraceAlone|ProgressOnDisk\.StartStageNeedsTheStageReached)$')
echo "windows: the Windows build's tests passed under Wine"
