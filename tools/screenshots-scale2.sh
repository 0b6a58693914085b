#!/usr/bin/env bash
# Takes the board's screenshots on a dense screen (a scale factor of 2 on a 2560 x 1600 virtual
# screen, with a window manager), walking it from the keyboard as a user without a mouse would:
#   bash tools/screenshots-scale2.sh [build-dir]      (default build/release)
# Writes docs/screenshots/board-scale2.png (the board, the second circle focused from the
# keyboard) and docs/screenshots/board-scale2-popup.png (Enter pressed on it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots
. tools/dense_desktop.sh

xdotool windowfocus --sync "$("$xwin" id Setup)"
sleep 0.5
xdotool key Right # from the first circle, which has the focus, to the next one along the card
sleep 0.5
# The board is centred on the maximised window's outer size, so it stands half a caption bar
# below the middle of the client area: its 662 x 261 logical pixels, with a margin.
read -r wx wy ww wh < <(main_window_rect)
left=$((wx + (ww - 1380) / 2)) board_top=$((wy + (wh - 522) / 2 + 46))
import -window root -crop "1380x582+$left+$((board_top - 30))" +repage "$out/board-scale2.png"

xdotool key Return
"$xwin" wait "Interrupt Enable" 5000
sleep 1
# The interrupt popup opens above the board's right half.
import -window root -crop "1380x1100+$left+$((board_top - 520))" +repage "$out/board-scale2-popup.png"
echo "Screenshots in $out"
