#!/usr/bin/env bash
# The program's windows on two real outputs (Xorg's dummy driver, as a laptop with an external
# screen): with the main window moved to the second output, the help (F1), a popup opened again and a
# popup opened for the first time stand on that output.
#   outputs_test.sh [manager]   with SETTINGS, XWIN and FIXTURES set; openbox unless named
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"
readonly WM=${1:-openbox}
readonly SECOND=(1280 0 1920 1080)

# Whether a window's frame lies wholly on the rectangle given (x y w h).
on_output() {
  local x y w h
  read -r x y w h <<<"$(outer_rect "$1")"
  ((x >= $2 && y >= $3 && x + w <= $2 + $4 && y + h <= $3 + $5))
}

start_xorg_two_outputs
start_wm "$WM"
launch_program
main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
help_id=$(window_id "$HELP_TITLE") || fail "the help window did not open"
window_id "$CARDS_TITLE" >/dev/null || fail "the installed-cards window did not open"
wait_until 10000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the main window is not maximised"
"$XWIN" close "$HELP_TITLE"
"$XWIN" close "$CARDS_TITLE"
"$XWIN" gone "$HELP_TITLE" 5000 && "$XWIN" gone "$CARDS_TITLE" 5000 || fail "the start windows did not close"
# A popup opened and closed on the first output.
menu_keys alt+s b
buffer_id=$(window_id "$BUFFER_TITLE") || fail "no \"$BUFFER_TITLE\""
wait_until 3000 has_frame_extents "$buffer_id"
echo "$BUFFER_TITLE first at $(outer_rect "$buffer_id")"
menu_keys alt+s b
"$XWIN" gone "$BUFFER_TITLE" 5000 || fail "the checked entry did not close \"$BUFFER_TITLE\""

# The main window restored, moved to the second output and maximised there.
"$XWIN" maximize "$MAIN_TITLE" 0
wait_until 5000 sh -c "! xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "the main window was not restored"
xdotool windowmove "$main_id" $((SECOND[0] + 400)) 100
# The client's place, the frame's or the frame's corner: managers differ in what they move.
moved() { local x; read -r x _ <<<"$(client_rect "$main_id")"; ((x >= SECOND[0])); }
wait_until 3000 moved || fail "the main window did not move: $(client_rect "$main_id")"
"$XWIN" maximize "$MAIN_TITLE" 1
wait_until 5000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the main window was not maximised again"
wait_until 3000 on_output "$main_id" "${SECOND[@]}" || fail "the main window is at $(outer_rect "$main_id"), not on the second output"
"$XWIN" ping "$MAIN_TITLE" >/dev/null || fail "the program did not answer"

focus "$MAIN_TITLE" || fail "the main window did not take the focus"
xdotool key F1
# Qt makes a closed window's native window anew: the help has another id now.
help_id=$(window_id "$HELP_TITLE") || fail "F1 did not show the help window"
wait_until 3000 has_frame_extents "$help_id"
"$XWIN" ping "$MAIN_TITLE" >/dev/null
echo "help at $(outer_rect "$help_id"), main window at $(outer_rect "$main_id")"
wait_until 3000 on_output "$help_id" "${SECOND[@]}" || fail "F1 showed the help at $(outer_rect "$help_id"), not on the main window's output"

for title in "$BUFFER_TITLE" "Interrupt Enable"; do
  menu_keys alt+s "$([ "$title" = "$BUFFER_TITLE" ] && echo b || echo i)"
  id=$(window_id "$title") || fail "no \"$title\""
  wait_until 3000 has_frame_extents "$id"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  echo "$title at $(outer_rect "$id")"
  wait_until 3000 on_output "$id" "${SECOND[@]}" || fail "\"$title\" opened at $(outer_rect "$id"), not on the main window's output"
done
echo "PASS: two outputs under $WM"
