#!/usr/bin/env bash
# Keys typed ahead of a menu's opening, on the real program under openbox: with the first option's
# window pinned by Start and the technical-support window opened from the Help menu, the installed
# cards are closed with Esc and Alt+F, then Enter half a second later, must open them again, round
# after round. Esc hands the activation back to the technical-support window, not to the main
# window: the keys reach a window without a menu bar. A last round first activates the main window.
#   typeahead_test.sh [rounds]     with SETTINGS, XWIN and FIXTURES set (see ../program/wm_lib.sh)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../program/wm_lib.sh
. "$here/../program/wm_lib.sh"
rounds=${1:-20}

active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }

# Esc in the active installed-cards window, then Alt+F and, half a second on (a person's pace, not a
# wait for anything), Enter: the installed-cards window must come back.
close_cards_and_type_ahead() {
  local round=$1 main_first=$2
  "$XWIN" nopopup "$program_pid" 3000 || fail "round $round: a menu of the program stayed open"
  wait_until 5000 has_focus "$(window_id "$CARDS_TITLE")" || fail "round $round: the installed cards are not focused"
  xdotool key Escape
  wait_until 5000 is_gone "$CARDS_TITLE" || fail "round $round: Esc left the installed cards open"
  [ "$main_first" = 1 ] && { focus "$MAIN_TITLE" || fail "round $round: the main window did not take the focus"; }
  local typed_in
  typed_in=$(active_title)
  xdotool key alt+f
  sleep 0.5
  xdotool key Return
  "$XWIN" wait "$CARDS_TITLE" 5000 >/dev/null ||
    fail "round $round: Alt+F and Enter typed in \"$typed_in\" did not open the installed cards; active now: \"$(active_title)\""
}

start_x 1280x1024
start_openbox
launch_program
window_id "$CARDS_TITLE" >/dev/null || fail "the installed cards did not open"
focus "$HELP_TITLE" || fail "the help window did not take the focus"
xdotool key Return
window_id "$BUFFER_TITLE" >/dev/null || fail "Start opened no \"$BUFFER_TITLE\""
menu_keys alt+h t
window_id "$TECH_TITLE" >/dev/null || fail "Alt+H, T opened no technical support"
focus "$CARDS_TITLE" || fail "the installed cards did not take the focus"
for ((round = 1; round <= rounds; round++)); do close_cards_and_type_ahead "$round" 0; done
close_cards_and_type_ahead "$((rounds + 1))" 1
echo "Alt+F and Enter typed ahead opened the installed cards $((rounds + 1)) times"
