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

# The options screen's tests: a window manager on the virtual X screen, as a
# desktop has one (full screen is asked of it), and real key presses sent to
# the game's window through the X server's test extension.
$SUDO apt-get install -y -q --no-install-recommends openbox libxtst-dev
