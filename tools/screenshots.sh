#!/usr/bin/env bash
# Takes the README's screenshots of the real program on a virtual X screen with
# a window manager, so windows carry their usual frames:
#   bash tools/screenshots.sh [build-dir]      (default build/release)
# Writes docs/screenshots/{main-window,help-window,installed-cards}.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots
mkdir -p "$out"

. scripts/deps.sh
install_missing_packages openbox imagemagick
[ -x "$build/bin/Settings" ] || { cmake --preset release >/dev/null && cmake --build --preset release --target Settings xwin; }
xwin="$build/bin/xwin"
[ -x "$xwin" ] || cmake --build "$build" --target xwin

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
KELDRV_PCI_DUMP="$PWD/tests/driver/fixtures/two_cards.dump" "$build/bin/Settings" &
app=$!
trap 'kill $app $wm $xvfb 2>/dev/null' EXIT

"$xwin" wait "Instructions for Settings utility" 15000
sleep 1
import -window root "$out/help-window.png"

# Start opens and pins the first popup; the installed-cards window moves out of the menu bar's way.
xdotool windowmove "$("$xwin" id "MZ-Trio/Quad/Quint Cards installed")" 900 560
xdotool windowfocus --sync "$("$xwin" id "Instructions for Settings utility")"
xdotool key Return
"$xwin" wait "Buffer Enable" 5000
sleep 1
import -window root "$out/main-window.png"

import -window "$("$xwin" id "MZ-Trio/Quad/Quint Cards installed")" -frame "$out/installed-cards.png" 2>/dev/null \
  || import -window "$("$xwin" id "MZ-Trio/Quad/Quint Cards installed")" "$out/installed-cards.png"
echo "Screenshots in $out"
