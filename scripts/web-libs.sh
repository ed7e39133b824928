#!/bin/sh
# The libraries of the browser build, from Debian's own source packages, built
# static with emscripten into PREFIX (include/ and lib/). scripts/web.sh runs
# this once per recipe: the folder it builds into is named after a hash of this
# file and of the emscripten version, so a changed recipe builds anew and an
# unchanged one is reused.
#
#   sh scripts/web-libs.sh PREFIX WORK
#
# WORK holds the sources and the build folders while it runs.
set -e
prefix="$1"
work="$2"
[ -n "$prefix" ] && [ -n "$work" ] || { echo "usage: web-libs.sh PREFIX WORK" >&2; exit 2; }
jobs="${GRELVANE_JOBS:-2}"
mkdir -p "$prefix" "$work"
prefix="$(cd "$prefix" && pwd)"
work="$(cd "$work" && pwd)"

# The node on these machines may not be Debian's: emscripten's own scripts
# find their modules through NODE_PATH, and CMake's checks that run a test
# program run it under node without its fetch (which breaks emscripten 3.1.6's
# loader).
export NODE_PATH=/usr/share/nodejs
emulator="/usr/bin/node;--no-experimental-fetch"

# Every library: static, optimised, found by the next one in PREFIX.
configure() {
  src="$1"; shift
  emcmake cmake -S "$src" -B "$work/build-$(basename "$src")" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/configure-$(basename "$src").log" 2>&1 ||
    { tail -40 "$work/configure-$(basename "$src").log"; exit 1; }
}
build() {
  cmake --build "$work/build-$(basename "$1")" -j"$jobs" >"$work/build-$(basename "$1").log" 2>&1 ||
    { tail -40 "$work/build-$(basename "$1").log"; exit 1; }
  cmake --install "$work/build-$(basename "$1")" >/dev/null
}
library() {
  echo "web-libs: $1"
  src="$(ls -d "$work"/src/"$1"-[0-9]*/ | head -1)"
  src="${src%/}"
  shift
  configure "$src" "$@"
  build "$src"
}

# The sources, with Debian's patches applied.
mkdir -p "$work/src"
(cd "$work/src" &&
 apt-get source -q libogg libvorbis libjpeg-turbo freetype harfbuzz \
   libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer >"$work/source.log" 2>&1) ||
  { tail -20 "$work/source.log"; exit 1; }

library libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
library libvorbis -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"
library libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
library freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Without threads: harfbuzz's own locks are left out.
library harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="-DHB_NO_MT" -DCMAKE_C_FLAGS="-DHB_NO_MT"
library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
library libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF
library libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
library libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
echo "web-libs: done in $prefix"
