#!/usr/bin/env bash
# Sharpness of the board on a dense screen, from a screenshot of the real program:
#   bash bench/sharpness/measure.sh [build-dir] [screenshot.png]     (default build/release)
#   DENSE_SCALE=3 bash bench/sharpness/measure.sh                    (another whole scale factor)
# Runs the program at QT_SCALE_FACTOR=2 (or DENSE_SCALE) on a virtual screen of 1280 x 800 logical
# pixels under a window manager, moves its other windows off the board, takes a screenshot and
# prints the mean absolute difference between neighbouring pixels (grey levels, across and down)
# over the middle of the board. A softer picture has smaller steps between neighbours.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
shot=${2:-$(mktemp --suffix=.png)}
. tools/dense_desktop.sh
sleep 1 # the main window repaints what the other windows covered
import -window root "$shot"

# The middle 540 x 180 logical pixels of the board, which is centred on the maximised window.
read -r wx wy ww wh < <(main_window_rect)
crop_w=$((540 * scale)) crop_h=$((180 * scale))
crop_x=$((wx + (ww - crop_w) / 2)) crop_y=$((wy + (wh - crop_h) / 2))
convert "$shot" -crop "${crop_w}x${crop_h}+${crop_x}+${crop_y}" -colorspace gray -depth 8 gray:- |
  /usr/bin/python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
p = sys.stdin.buffer.read()
total = count = 0
for y in range(h):
    row = p[y * w:(y + 1) * w]
    total += sum(abs(row[x + 1] - row[x]) for x in range(w - 1))
    count += w - 1
    if y + 1 < h:
        below = p[(y + 1) * w:(y + 2) * w]
        total += sum(abs(below[x] - row[x]) for x in range(w))
        count += w
print("sharpness %.3f (mean neighbour difference over %dx%d device pixels of the board)" % (total / count, w, h))
' "$crop_w" "$crop_h"
echo "crop ${crop_w}x${crop_h}+${crop_x}+${crop_y} of $shot"
