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

# --- The browser build (scripts/web.sh) -------------------------------------
# emscripten builds the game and its libraries, which come from Debian's own
# source packages (a deb-src entry for the same archive; dpkg-dev unpacks
# them); fontTools cuts the fonts down to the characters the game shows;
# chromium runs the page in the browser test (driven by npm's puppeteer-core,
# which scripts/web.sh installs).
if [ ! -e /etc/apt/sources.list.d/grelvane-deb-src.sources ] &&
   [ -e /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    $SUDO tee /etc/apt/sources.list.d/grelvane-deb-src.sources >/dev/null
  $SUDO apt-get update -q
fi
$SUDO apt-get install -y -q --no-install-recommends \
  emscripten dpkg-dev python3-fonttools chromium
