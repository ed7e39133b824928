#!/bin/sh
# Builds the static libraries the Windows build links into PREFIX, with
# MinGW-w64, from Debian's own source packages (the versions the Linux build
# uses), so the program needs no DLL beside it. Called by scripts/windows.sh,
# which keys PREFIX by this file and the toolchain file: a change to either
# builds them all again. About three minutes on two cores.
#   sh scripts/windows-libs.sh PREFIX
set -e
prefix="$1"
[ -n "$prefix" ] || { echo "usage: windows-libs.sh PREFIX" >&2; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$here/dist/windows/toolchain.cmake"
triple=x86_64-w64-mingw32
jobs=2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$prefix"
export GRELVANE_WINDOWS_PREFIX="$prefix"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
# The release's own sources: the security archive keeps no sources for some
# of its updates, and the release's are the same code the game is tested on.
fetch() {
  (cd "$work" && apt-get source -q --only-source "$1/bookworm" >"$work/$1.log" 2>&1) ||
    { cat "$work/$1.log" >&2; exit 1; }
  find "$work" -maxdepth 1 -type d -name "$2*" | head -n 1
}

cmake_lib() {
  src="$1"; shift
  cmake -S "$src" -B "$src/build-windows" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 || { tail -n 40 "$src/configure.log" >&2; exit 1; }
  cmake --build "$src/build-windows" -j"$jobs" >"$src/build.log" 2>&1 || { tail -n 40 "$src/build.log" >&2; exit 1; }
  cmake --install "$src/build-windows" >/dev/null
}

# A .pc file for the SDL2 add-ons, whose CMake builds write one only when shared.
pc() {
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 (static)
Version: $2
Requires: sdl2
Requires.private: $3
Libs: -L\${libdir} -l$1
Cflags: -I\${includedir}/SDL2
EOF
}

step() { echo "windows-libs: $1"; }

step zlib
src="$(fetch zlib zlib-)"
(cd "$src" && CHOST=$triple CC=$triple-gcc-posix AR=$triple-ar RANLIB=$triple-ranlib \
   ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
 make -j"$jobs" libz.a >build.log 2>&1 && make install >install.log 2>&1) ||
  { tail -n 40 "$src"/*.log >&2; exit 1; }
# Its Windows name, as the other libraries' CMake scripts look for it.
cp "$prefix/lib/libz.a" "$prefix/lib/libzlib.a"

step libpng
src="$(fetch libpng1.6 libpng1.6-)"
cmake_lib "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

step libjpeg-turbo
src="$(fetch libjpeg-turbo libjpeg-turbo-)"
cmake_lib "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON

step libogg
src="$(fetch libogg libogg-)"
cmake_lib "$src" -DINSTALL_DOCS=OFF

step libvorbis
src="$(fetch libvorbis libvorbis-)"
cmake_lib "$src"

step freetype
src="$(fetch freetype freetype-)"
# zlib from above: without it FreeType compiles its own copy, whose names
# clash with zlib's in one program.
cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

step harfbuzz
src="$(fetch harfbuzz harfbuzz-)"
cmake_lib "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF

step SDL2
src="$(fetch libsdl2 libsdl2-)"
cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
# The game has its own main (kit/windows/files.cpp reads the wide command
# line), and a program chooses for itself whether it has a console.
sed -i -e 's/ -lSDL2main//g' -e 's/ -mwindows//g' -e 's/ -Dmain=SDL_main//g' "$prefix/lib/pkgconfig/sdl2.pc"

step SDL2_image
src="$(fetch libsdl2-image libsdl2-image-)"
cmake_lib "$src" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
pc SDL2_image 2.6.3 "libpng libjpeg"

step SDL2_ttf
src="$(fetch libsdl2-ttf libsdl2-ttf-)"
cmake_lib "$src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
pc SDL2_ttf 2.20.1 "harfbuzz freetype2"

step SDL2_mixer
src="$(fetch libsdl2-mixer libsdl2-mixer-)"
cmake_lib "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
pc SDL2_mixer 2.6.2 "vorbisfile"

# The licences of what the program bundles, for the zip.
mkdir -p "$prefix/licences"
for dir in "$work"/*/; do
  name="$(basename "$dir")"
  [ -f "$dir/debian/copyright" ] && cp "$dir/debian/copyright" "$prefix/licences/$name.txt"
done
step done
