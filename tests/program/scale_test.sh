#!/usr/bin/env bash
# Popup placement and the fitted installed-cards window on a scaled screen: the built program on an
# X server of its own under a window manager, whose frames are drawn in device pixels and not scaled.
# Each popup's frame must stand where the placement rule puts it, in the program's own pixels times
# the scale, and a popup the screen fit moves must touch the screen's edge.
#   scale_test.sh <scale> [manager]   a QT_SCALE_FACTOR such as 1.25, or dpi<N> for Xft.dpi set with
#                                     xrdb; under openbox unless another manager is named
# with SETTINGS, XWIN and FIXTURES set.
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"

readonly SCREEN=(1280 1024)
readonly BOARD_SIZE=(662 261)
# Each popup's menu key and its place on the board's grid: the panel's layout place less the
# board's (96, 242).
readonly POPUPS=("Buffer Enable|b|80|-194" "Interrupt Enable|i|448|-218" "Resistor pull Up/Down|r|312|110")
# How far the frame may stand from where the rule puts it: logical positions land on whole device
# pixels only at whole scales.
readonly TOLERANCE=1

# Makes the screen scaled the way the case asks: Qt's own factor, or the desktop's font DPI.
scale_screen() {
  case "$1" in
    dpi*)
      xrdb -merge <<<"Xft.dpi: ${1#dpi}" || fail "xrdb could not set Xft.dpi"
      scale=$(awk -v dpi="${1#dpi}" 'BEGIN { print dpi / 96 }')
      ;;
    *) export QT_SCALE_FACTOR=$1 scale=$1 ;;
  esac
}

# The rule in the program's pixels, times the scale: the board centred on the maximised window
# (as large as the screen), the popup at its place on the board's grid, then kept on the screen.
# Prints the frame's left and top in device pixels.
rule_corner() {
  local dx=$1 dy=$2 width=$3 height=$4
  awk -v s="$scale" -v sw="${SCREEN[0]}" -v sh="${SCREEN[1]}" -v bw="${BOARD_SIZE[0]}" -v bh="${BOARD_SIZE[1]}" \
    -v dx="$dx" -v dy="$dy" -v w="$width" -v h="$height" '
    function round(x) { return int(x + 0.5) }
    function trunc(x) { return x < 0 ? -int(-x) : int(x) }
    function fit(p, size, screen) { return p < 0 ? 0 : (p + size > screen ? screen - size : p) }
    BEGIN {
      left = round(s * (trunc((round(sw / s) - bw) / 2) + dx))
      top = round(s * (trunc((round(sh / s) - bh) / 2) + dy))
      print fit(left, w, sw), fit(top, h, sh)
    }'
}

# Opens a popup from the main window's Settings menu by its key once the menu shows; the key may
# come before the main window has the focus, so it is tried again.
open_from_settings_menu() {
  local title=$1 key=$2 try
  for try in 1 2 3; do
    focus_main
    "$XWIN" nopopup "$program_pid" 3000 || { xdotool key Escape; continue; }
    xdotool key alt+s
    "$XWIN" popup "$program_pid" 2000 || continue
    xdotool key "$key"
    "$XWIN" wait "$title" 2000 && return 0
  done
  return 1
}
focus_main() {
  timeout 5 xdotool windowactivate --sync "$main_id" 2>/dev/null
  wait_until 3000 sh -c "[ \"\$(xdotool getwindowfocus)\" = $main_id ]"
}

near() { local d=$(($1 - $2)); ((d >= -TOLERANCE && d <= TOLERANCE)); }

start_x "${SCREEN[0]}x${SCREEN[1]}"
scale_screen "$1"
start_wm "${2:-openbox}"
launch_program
main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
cards_id=$(window_id "$CARDS_TITLE") || fail "the installed-cards window did not open"
window_id "$HELP_TITLE" >/dev/null || fail "the help window did not open"
# The installed-cards window keeps the size it was fitted to (a 313 x 130 client area), scaled.
read -r fitted_w fitted_h <<<"$(awk -v s="$scale" 'BEGIN { print int(313 * s + 0.5), int(130 * s + 0.5) }')"
fitted_cards() { read -r _ _ w h <<<"$(client_rect "$cards_id")"; near "$w" "$fitted_w" && near "$h" "$fitted_h"; }
wait_until 3000 fitted_cards || fail "the installed-cards window is $(client_rect "$cards_id" | cut -d' ' -f3,4), not fitted to $fitted_w $fitted_h"
"$XWIN" close "$HELP_TITLE"
"$XWIN" close "$CARDS_TITLE"
"$XWIN" gone "$HELP_TITLE" 5000 && "$XWIN" gone "$CARDS_TITLE" 5000 || fail "the start windows did not close"

kept=0
for entry in "${POPUPS[@]}"; do
  IFS='|' read -r title key dx dy <<<"$entry"
  open_from_settings_menu "$title" "$key" || fail "the Settings entry did not open \"$title\""
  id=$("$XWIN" id "$title")
  wait_until 3000 sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q =" || fail "openbox announced no frame for \"$title\""
  read -r x y w h <<<"$(outer_rect "$id")"
  read -r rx ry <<<"$(rule_corner "$dx" "$dy" "$w" "$h")"
  echo "$title: client $(client_rect "$id"), frame extents $(frame_extents "$id")"
  echo "$title: frame at $x $y (${w}x$h), the rule puts it at $rx $ry"
  near "$x" "$rx" && near "$y" "$ry" || fail "\"$title\"'s frame is at $x $y, the rule puts it at $rx $ry"
  ((x >= 0 && y >= 0 && x + w <= SCREEN[0] && y + h <= SCREEN[1])) || fail "\"$title\"'s frame is not wholly on the screen"
  # Where the screen fit moved a popup, its frame touches that edge.
  if ((ry == 0)); then ((y == 0)) || fail "\"$title\" is kept on the screen at the top, yet its frame's top is $y"; kept=1; fi
  if ((rx + w == SCREEN[0])); then
    ((x + w == SCREEN[0])) || fail "\"$title\" is kept on the screen at the right, yet its right edge is $((x + w))"
    kept=1
  fi
done
echo "a popup kept on the screen by the fit: $kept"
echo "PASS: $1"
