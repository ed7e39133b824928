#!/bin/sh
# The Windows program with its data, settings and log in folders whose names
# no code page holds (a game folder in Japanese with an emoji, a player
# called Jürgen, a user folder in Japanese): it finds its data, reads the
# settings (a line it cannot use is named, path and all) and keeps what it
# says on stderr in the log too.
# Wine sets %APPDATA% and %LOCALAPPDATA% from its own registry for a program
# started from Linux, so cmd, a Windows program, sets them for the game.
# Usage: player_folders.sh GRELVANE_EXE FIXTURE_ROOT
set -e
exe=$1
fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
game="$dir/ゲーム🎮"
roaming="$dir/Jürgen/Roaming"
local="$dir/ユーザー/Local"
mkdir -p "$game" "$roaming/grelvane"
cp -r "$fixture/dat" "$game/"
printf '[display]\nscale = 9\n' >"$roaming/grelvane/settings.ini"
windows() { printf 'Z:%s' "$1" | tr / '\\'; }
cd "$dir"
wine cmd /c "set APPDATA=$(windows "$roaming")&& set LOCALAPPDATA=$(windows "$local")&& \
$(windows "$exe") --headless --nodraw --data $(windows "$game") --frames 30 --trace trace.jsonl" 2>err.txt
test "$(wc -l <trace.jsonl)" -eq 30
grep -q "Jürgen/Roaming/grelvane/settings.ini line 2 ignored" err.txt || { cat err.txt; exit 1; }
grep -q "Jürgen/Roaming/grelvane/settings.ini line 2 ignored" "$local/grelvane/grelvane.log" ||
  { echo "no log in $local/grelvane"; ls -R "$dir"; exit 1; }
echo "data, settings and log found under $dir"
