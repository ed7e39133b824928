#!/bin/sh
# Installs every Debian package the game, its data tools and its tests need.
# Run as root (or through sudo). Safe to run again. Clang and its fuzzer
# runtime (libclang-rt-14-dev, Debian 12's clang being 14) build the fuzz targets.
set -e
SUDO=
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake pkg-config git \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev libjpeg-dev \
  libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core xfonts-base \
  libgtest-dev googletest \
  python3 python3-cairo python3-numpy python3-pil vorbis-tools \
  xvfb xauth libgl1-mesa-dri desktop-file-utils appstream \
  clang libclang-rt-14-dev

# --- the data tools' check (Tools.NoUnusedImportsOrUndefinedNames) -------------
# pyflakes reads tools/*.py for unused imports and undefined names.
$SUDO apt-get install -y -q --no-install-recommends python3-pyflakes

# Debian's source packages, for the builds that make their own libraries from
# them: a deb-src entry for the same archive as the binary one.
add_deb_src() {
  src=/etc/apt/sources.list.d/grelvane-deb-src
  if [ ! -e "$src.sources" ] && [ ! -e "$src.list" ]; then
    if [ -e /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src.sources" >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee "$src.list" >/dev/null
    fi
    $SUDO apt-get update -q
  fi
}

# --- the Windows build (scripts/windows.sh) ------------------------------------
# MinGW-w64 cross-compiles the game and the static libraries it links, which
# are built from Debian's own source packages (so apt needs a deb-src entry for
# the same archive as the binary one); Wine runs the result for the tests;
# nasm assembles libjpeg-turbo's SIMD code; zip packs what a player downloads.
if [ "${1:-}" = windows ]; then
  add_deb_src
  $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
    mingw-w64 wine wine64 nasm zip dpkg-dev
fi

# The options screen's tests: a window manager on the virtual X screen, as a
# desktop has one (full screen is asked of it), and real key presses sent to
# the game's window through the X server's test extension.
$SUDO apt-get install -y -q --no-install-recommends openbox libxtst-dev

# --- the browser build (scripts/web.sh) -------------------------------------------
# emscripten builds the game and its libraries, which come from Debian's own
# source packages (dpkg-dev unpacks them); fontTools cuts the fonts down to the
# characters the game shows; chromium runs the page in the browser test, driven
# by npm's puppeteer-core (which scripts/web.sh installs).
if [ "${1:-}" = web ]; then
  add_deb_src
  $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
    emscripten dpkg-dev python3-fonttools chromium
fi
