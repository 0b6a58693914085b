# The program on a dense screen, as the sharpness benchmark and the scale-2 screenshots see it:
# QT_SCALE_FACTOR=2 (DENSE_SCALE, a whole number) on a virtual screen of 1280 x 800 logical pixels
# (2560 x 1600 at 2) under openbox, with the two-card dump, its help and installed-cards windows
# minimised so the board lies bare. Sourced from the repository's root with `build` set; afterwards
# `xwin` is the window helper, `scale` the scale factor and `main_window_rect` prints the main
# window's left, top, width and height. Everything it started stops when the script exits.
. scripts/deps.sh
install_missing_packages openbox imagemagick xdotool x11-utils
xwin="$build/bin/xwin"
[ -x "$xwin" ] || cmake --build "$build" --target xwin

# The server picks a free display and reports it once it accepts clients.
display_report=$(mktemp)
scale=${DENSE_SCALE:-2}
Xvfb -displayfd 3 -screen 0 $((1280 * scale))x$((800 * scale))x24 -nolisten tcp -noreset 3>"$display_report" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$display_report"' EXIT
for _ in $(seq 100); do grep -q '[0-9]' "$display_report" && break; sleep 0.1; done
export DISPLAY=":$(tr -dc '0-9' <"$display_report")"
openbox >/dev/null 2>&1 &
wm=$!
QT_SCALE_FACTOR=$scale KELDRV_PCI_DUMP="$PWD/tests/driver/fixtures/two_cards.dump" "$build/bin/Settings" >/dev/null 2>&1 &
app=$!
trap 'kill $app $wm $xvfb 2>/dev/null; rm -f "$display_report"' EXIT

"$xwin" wait "Instructions for Settings utility" 15000
"$xwin" wait "MZ-Trio/Quad/Quint Cards installed" 15000
for title in "Instructions for Settings utility" "MZ-Trio/Quad/Quint Cards installed"; do
  xdotool windowminimize --sync "$("$xwin" id "$title")"
done

main_window_rect() {
  xwininfo -id "$("$xwin" id Setup)" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
