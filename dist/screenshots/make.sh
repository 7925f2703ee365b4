#!/usr/bin/env bash
# Draws the store screenshots the metadata lists (dist/toylaunch.metainfo.xml.in)
# with the game's own --screenshot, at the phone's 1080 x 1920, and makes
# them small (256 colours, then the best PNG compression):
#
#   bash dist/screenshots/make.sh build/default
#
# Needs a display (xvfb-run will do), pngquant and optipng.
set -euo pipefail
build="${1:?usage: make.sh BUILD_DIR}"
game="$(cd "$build" && pwd)/app/toylaunch"
out="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shot() {  # NAME SECONDS ARGS...: the frame at SECONDS of a fresh player's run
  local name="$1" at="$2"
  shift 2
  "$game" "$@" --autoplay --seed 7 --size 1080x1920 --screenshot "$work/$name.png" --at "$at" \
    --data-dir "$work/data-$name" --quiet
  pngquant --quality=70-95 --speed 1 --strip --force --output "$work/$name-small.png" "$work/$name.png"
  optipng -quiet -o5 -strip all "$work/$name-small.png"
  cp "$work/$name-small.png" "$out/$name.png"
  echo "$name.png: $(stat -c %s "$out/$name.png") bytes"
}
# The hero in flight towards the shelves, and the car carousel.
shot flight 9 --scene game --level wall
shot menu 14 --scene MainMenu
