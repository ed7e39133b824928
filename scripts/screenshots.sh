#!/bin/sh
# Takes the README's pictures from the real game with --screenshot, headless
# and seeded, so the same build gives the same pictures:
#   docs/title.png docs/conversation.png docs/stage.png
#       docs/screenshots/start.replay: the game from the start, its opening
#       conversation read page by page, a little of the first stage
#   docs/english-conversation.png docs/english-pause.png
#       the same replay in English at the assist speed 70: the opening
#       conversation, and the pause menu that names the speed
#   docs/options.png docs/english-options.png
#       the options screen (--options-screenshot, as F1 opens it) over the
#       title in Japanese, and over the pause menu in English
#   docs/boss.png docs/special.png
#       tests/replays/full-game.txt (the autoplayer's run through the whole
#       game): the first boss's fight, and the special attack thrown in it
# When the full-game replay is remade, its frames move: find the first fight
# (func_state 50 at stage_index 0) and the special attack (special.active) in
# its trace and set the two frame numbers below again.
# Usage: sh scripts/screenshots.sh [BUILD_DIR]   (default: build, built first)
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/grelvane
test -x "$game" && test -d "$build/dat" || { echo "build the game first: $game, $build/dat" >&2; exit 1; }

"$game" --headless --data "$build" --replay docs/screenshots/start.replay \
  --screenshot 200:docs/title.png --screenshot 480:docs/conversation.png \
  --screenshot 1380:docs/stage.png --options-screenshot 200:docs/options.png
"$game" --headless --data "$build" --replay docs/screenshots/start.replay --lang en --speed 70 \
  --screenshot 480:docs/english-conversation.png --screenshot 2000:docs/english-pause.png \
  --options-screenshot 2000:docs/english-options.png
"$game" --headless --data "$build" --replay tests/replays/full-game.txt --frames 3250 \
  --screenshot 3146:docs/special.png --screenshot 3245:docs/boss.png
echo "pictures written: docs/title.png docs/conversation.png docs/stage.png docs/english-conversation.png" \
  "docs/english-pause.png docs/options.png docs/english-options.png docs/boss.png docs/special.png"
