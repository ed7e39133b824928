#!/bin/sh
# The browser build, made here with emscripten:
#   sh scripts/web.sh          install what it needs, build the libraries (once,
#                              into a cache outside the checkout) and the game
#                              into build-web/: the page, its script, the wasm
#                              and the data
#   sh scripts/web.sh serve    the same, then serve build-web/ on 127.0.0.1
#   sh scripts/web.sh test     the same, then the browser test (chromium)
# The libraries are kept in ${GRELVANE_CACHE:-~/.cache/grelvane}/web/KEY, KEY
# taken from their recipe (scripts/web-libs.sh and emscripten's version), so a
# change to either builds them again. The generated data tree comes from the
# Linux build in build/ (built for it when missing) unless GRELVANE_DATA_DIR
# names another folder holding dat/. GRELVANE_WEB_PORT picks the port served.
set -e
cd "$(dirname "$0")/.."
root="$PWD"
what="${1:-build}"
case "$what" in build|serve|test) ;; *) echo "usage: web.sh [serve|test]" >&2; exit 2 ;; esac
# What the build needs (install-deps.sh's own part for it), installed when
# something is missing: apt takes a while, and its lock may be another's.
if ! command -v emcc >/dev/null || [ ! -x /usr/bin/chromium ] || ! command -v dpkg-source >/dev/null ||
   ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null ||
   ! ls /etc/apt/sources.list.d/grelvane-deb-src.* >/dev/null 2>&1; then
  sh scripts/install-deps.sh web >/dev/null
fi

# emscripten's own scripts find their modules through NODE_PATH on a machine
# whose node is not Debian's.
export NODE_PATH=/usr/share/nodejs
cache="${GRELVANE_CACHE:-$HOME/.cache/grelvane}/web"
key="$( (cat scripts/web-libs.sh; emcc --version | head -n 1) | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ ! -f "$prefix/.complete" ]; then
  echo "web: building the libraries into $prefix (a few minutes, once)"
  rm -rf "$prefix" "$cache/work"
  start=$(date +%s)
  sh scripts/web-libs.sh "$prefix" "$cache/work"
  rm -rf "$cache/work"
  touch "$prefix/.complete"
  echo "web: libraries built in $(( $(date +%s) - start )) s"
  # Older recipes' builds are of no more use.
  for old in "$cache"/*; do
    case "$old" in "$prefix"|"$cache/npm") ;; *) rm -rf "$old" ;; esac
  done
fi

# The browser test's driver: npm's puppeteer-core (it brings no browser of its
# own; the test points it at Debian's chromium).
npm_dir="$cache/npm"
if [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ] ||
   ! cmp -s tests/web/package.json "$npm_dir/package.json"; then
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The data tree: the Linux build's, generated there when it is missing.
data="${GRELVANE_DATA_DIR:-$root/build}"
if [ ! -f "$data/dat/.stamp" ]; then
  echo "web: generating the data tree in $data"
  cmake -S . -B "$data" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$data" -j2 --target gamedata
fi

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGRELVANE_WEB_LIBS="$prefix" -DGRELVANE_DATA=OFF -DGRELVANE_DATA_DIR="$data" \
  -DGRELVANE_TESTS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" >/dev/null
cmake --build build-web -j"${GRELVANE_JOBS:-2}" --target web_page

case "$what" in
  serve)
    port="${GRELVANE_WEB_PORT:-8642}"
    echo "web: point a browser at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
    ;;
  test)
    # The desktop program the page's trace is held against: the Linux build's.
    desktop="${GRELVANE_DESKTOP_BIN:-$root/build/grelvane}"
    [ -x "$desktop" ] || { echo "web: $desktop is missing: build the Linux build first" >&2; exit 1; }
    exec node tests/web/browser_test.js --modules "$npm_dir/node_modules" --page build-web \
      --desktop "$desktop" --data "$data" --replay tests/replays/full-game.txt --shots build-web/shots
    ;;
esac
echo "web: the page is in build-web/ (sh scripts/web.sh serve to play it here)"
