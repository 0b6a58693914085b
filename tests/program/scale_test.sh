#!/usr/bin/env bash
# Popup placement and window sizes on a scaled screen: the built program on an X server of its own
# under a window manager, whose frames are drawn in device pixels and not scaled. Each popup's frame
# must stand where the placement rule puts it, in the program's own pixels times the scale, and a
# popup the screen fit moves must touch the screen's edge. Every window has its size in the
# program's pixels times the scale, rounded to the device pixel as Qt rounds it: no manager may
# round it to a coarser step.
#   scale_test.sh <scale> [manager] [sizes]   a QT_SCALE_FACTOR such as 1.25, or dpi<N> for Xft.dpi
#                                     set with xrdb; under openbox unless another manager is named;
#                                     with "sizes", the windows' sizes alone, not the popups' places
# with SETTINGS, XWIN and FIXTURES set.
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"

readonly SCREEN=(1280 1024)
readonly BOARD_SIZE=(662 261)
# Each popup's menu key, its place on the board's grid (the panel's layout place less the board's
# (96, 242)) and its client size in the program's pixels.
readonly POPUPS=("Buffer Enable|b|80|-194|217|190" "Interrupt Enable|i|448|-218|209|278"
  "Resistor pull Up/Down|r|312|110|353|217")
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

# A size in the program's pixels on the device, as Qt rounds it: half a pixel up.
scaled() { awk -v s="$scale" -v w="$1" -v h="$2" 'BEGIN { print int(w * s + 0.5), int(h * s + 0.5) }'; }

# The size the program asked for a window, in device pixels: what Qt wrote in its size hints.
asked_size() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*user specified size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p'; }

# Valid size hints: ICCCM has no negative size (Qt scales its unset base size, -1, to -2 at 1.5).
valid_hints() {
  local hints
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  ! grep -q -- ' -[0-9]' <<<"$hints" || fail "$2's size hints are not valid:
$hints"
}

# The user resizes a window just after it opened (by an even size: at 2 the step is two device pixels,
# one of the program's): the size holds once the program has handled the manager's notice and the
# manager whatever the program asked after it.
user_resize_holds() {
  local id=$1 title=$2 x y w h
  read -r x y w h <<<"$(client_rect "$id")"
  xdotool windowsize "$id" $((w + 32)) $((h + 18))
  wait_until 3000 sh -c "xwininfo -id $id | grep -q 'Width: $((w + 32))\$'" || fail "\"$title\" never held the size the user gave it: $WM did not give it, or the program took it back at once"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null || fail "the program did not answer"
  "$XWIN" wmsync || fail "$WM did not answer"
  read -r _ _ now_w now_h <<<"$(client_rect "$id")"
  ((now_w == w + 32 && now_h == h + 18)) || fail "the user made \"$title\" $((w + 32))x$((h + 18)) just after it opened, and it went back to ${now_w}x$now_h"
  echo "$title: the user's $((w + 32))x$((h + 18)) holds"
}

WM=${2:-openbox}
start_x "${SCREEN[0]}x${SCREEN[1]}"
scale_screen "$1"
start_wm "${2:-openbox}"
launch_program
main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
cards_id=$(window_id "$CARDS_TITLE") || fail "the installed-cards window did not open"
help_id=$(window_id "$HELP_TITLE") || fail "the help window did not open"
# The installed-cards window keeps the size it was fitted to (a 313 x 130 client area), scaled.
read -r fitted_w fitted_h <<<"$(scaled 313 130)"
fitted_cards() { read -r _ _ w h <<<"$(client_rect "$cards_id")"; ((w == fitted_w && h == fitted_h)); }
wait_until 3000 fitted_cards || fail "the installed-cards window is $(client_rect "$cards_id" | cut -d' ' -f3,4), not fitted to $fitted_w $fitted_h"
# The help window's size follows the screen's: it has whole the one the program asked for.
read -r help_w help_h <<<"$(asked_size "$help_id")"
[ -n "$help_w" ] || fail "the help window's size hints name no size"
help_sized() { read -r _ _ w h <<<"$(client_rect "$help_id")"; ((w == help_w && h == help_h)); }
wait_until 3000 help_sized || fail "the help window is $(client_rect "$help_id" | cut -d' ' -f3,4), not the $help_w $help_h asked"
for id in "$main_id" "$help_id" "$cards_id"; do valid_hints "$id" "window $id"; done
user_resize_holds "$help_id" "the help window"
"$XWIN" close "$HELP_TITLE"
"$XWIN" close "$CARDS_TITLE"
"$XWIN" gone "$HELP_TITLE" 5000 && "$XWIN" gone "$CARDS_TITLE" 5000 || fail "the start windows did not close"

kept=0
for entry in "${POPUPS[@]}"; do
  IFS='|' read -r title key dx dy width height <<<"$entry"
  open_from_settings_menu "$title" "$key" || fail "the Settings entry did not open \"$title\""
  id=$("$XWIN" id "$title")
  wait_until 3000 sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q =" || fail "openbox announced no frame for \"$title\""
  read -r x y w h <<<"$(outer_rect "$id")"
  read -r rx ry <<<"$(rule_corner "$dx" "$dy" "$w" "$h")"
  echo "$title: client $(client_rect "$id"), frame extents $(frame_extents "$id")"
  echo "$title: frame at $x $y (${w}x$h), the rule puts it at $rx $ry"
  read -r want_w want_h <<<"$(scaled "$width" "$height")"
  popup_sized() { read -r _ _ cw ch <<<"$(client_rect "$id")"; ((cw == want_w && ch == want_h)); }
  wait_until 2000 popup_sized ||
    fail "\"$title\" is $(client_rect "$id" | cut -d' ' -f3,4), not its ${width}x$height scaled: ${want_w}x$want_h"
  valid_hints "$id" "\"$title\""
  # Once, on the first popup, while it is new.
  [ -z "${resized:-}" ] && user_resize_holds "$id" "$title" && resized=1
  [ "${3:-}" = sizes ] && continue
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
