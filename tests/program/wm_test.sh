#!/usr/bin/env bash
# Whole-program tests on a desktop: the built program on an X server of its own, under a window
# manager where one matters (openbox, xfwm4 or mutter), driven from outside as a person would.
#   wm_test.sh <case> [manager]   with SETTINGS, XWIN and FIXTURES set; each case starts its own X
#                                 server; the manager is openbox unless named
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"
readonly WM=${2:-openbox}

readonly POPUP_TITLES=("Buffer Enable" "Interrupt Enable" "Resistor pull Up/Down")
# The board's size and the Buffer circle's middle on it; the board stands centred on the main
# window's outer size.
readonly BOARD_SIZE=(662 261)
readonly BUFFER_CIRCLE_ON_BOARD=(127 17)
# The main window's menu bar, about; the circle is 25 px high, so a few pixels either way do not matter.
readonly MENU_BAR_HEIGHT=24
start_program() {
  launch_program
  main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
  window_id "$HELP_TITLE" >/dev/null || fail "the help window did not open"
  window_id "$CARDS_TITLE" >/dev/null || fail "the installed-cards window did not open"
}

# Presses the help window's Start: the Buffer popup opens, pinned.
start_button() {
  focus "$HELP_TITLE"
  xdotool key Return
  buffer_id=$(window_id "$BUFFER_TITLE") || fail "Start did not open \"$BUFFER_TITLE\""
}

close_start_windows() {
  "$XWIN" close "$HELP_TITLE" 2>/dev/null
  "$XWIN" close "$CARDS_TITLE"
  "$XWIN" gone "$HELP_TITLE" 5000 && "$XWIN" gone "$CARDS_TITLE" 5000 || fail "the start windows did not close"
}

# Sets corner to the top-left corner of the frame of the Buffer popup that Start opens.
buffer_corner() {
  start_program
  start_button
  if wm_running; then wait_until 3000 has_frame_extents "$buffer_id" || fail "$WM announced no frame for the popup"; fi
  read -r bx by _ <<<"$(outer_rect "$buffer_id")"
  corner="$bx $by"
}

# Motif hints: the functions (close 0x20, minimise 0x08, maximise 0x10) and decorations
# (minimise 0x20, maximise 0x40) the popup asks for.
case_popup_frame() {
  start_x 1280x1024
  start_wm "$WM"
  start_program
  # Placed once, by the frame the manager gives it: the popup never shows first where a frame it
  # had not been told of would put it, to move a moment later. mutter tells a frame 2 px other than
  # the one it then gives a tool window, and the popup is placed again by that one.
  "$XWIN" places "$BUFFER_TITLE" 1500 >"$TMPDIR/places" &
  local watcher=$!
  start_button
  wait "$watcher" || fail "the popup's places could not be watched"
  if [ "$WM" != mutter ]; then
    [ "$(wc -l <"$TMPDIR/places")" -eq 1 ] || fail "the popup moved after it first showed: $(tr '\n' ' ' <"$TMPDIR/places")"
  fi
  local hints functions decorations
  hints=$(xprop -id "$buffer_id" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ,)
  read -r _ functions decorations _ <<<"$hints"
  echo "Motif hints: $hints"
  ((functions & 0x20)) || fail "the popup asks for no close box ($hints)"
  ! ((functions & 0x18 || decorations & 0x60)) || fail "the popup asks for minimise or maximise ($hints)"
  # What the manager allows is what its caption bar shows: openbox keeps minimise and maximise whatever the hints ask.
  local actions
  wait_until 3000 sh -c "xprop -id $buffer_id _NET_WM_ALLOWED_ACTIONS | grep -q =" || fail "$WM announced no actions for the popup"
  actions=$(xprop -id "$buffer_id" _NET_WM_ALLOWED_ACTIONS)
  echo "$actions"
  grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "the popup has no close box: $actions"
  ! grep -Eq '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)\b' <<<"$actions" || fail "the popup has a minimise or maximise box beside its close box: $actions"
  # Transient for the main window: it goes and comes back with it.
  local transient
  transient=$(xprop -id "$buffer_id" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
  [ "$((transient))" = "$main_id" ] || fail "the popup is transient for $transient, not for the main window $main_id"
  # A second pinned popup: both go and come back, still pinned, with the main window, and so do the
  # program's other windows, which stay on top of every other program's.
  menu_keys alt+s i
  window_id "${POPUP_TITLES[1]}" >/dev/null || fail "the Settings entry did not open \"${POPUP_TITLES[1]}\""
  menu_keys alt+h t
  window_id "$TECH_TITLE" >/dev/null || fail "the Help entry did not open \"$TECH_TITLE\""
  local followers=("$BUFFER_TITLE" "${POPUP_TITLES[1]}" "$CARDS_TITLE" "$TECH_TITLE")
  minimise_and_restore "$main_id" "${followers[@]}"
  # Still pinned, not closed: its checked entry closes it (an unchecked one would open it again).
  menu_keys alt+s b
  "$XWIN" gone "$BUFFER_TITLE" 5000 || fail "after coming back the popup's entry was no longer checked"
  menu_keys alt+s b
  buffer_id=$(window_id "$BUFFER_TITLE") || fail "the Settings entry did not open \"$BUFFER_TITLE\" again"
  # Asked to minimise the popup itself, openbox refuses; a manager that minimises it takes the
  # main window along, and restoring that brings the popup back. Either way it is not lost.
  xdotool windowminimize "$buffer_id"
  xdotool windowactivate "$main_id" 2>/dev/null
  "$XWIN" wait "$BUFFER_TITLE" 5000 || fail "the popup asked to minimise did not come back with the main window"
}

# Without a window manager the main window fills the screen; with one, the popup's frame
# stands where the same rule puts it.
case_placement() {
  start_x 1280x1024
  local bare
  buffer_corner
  bare=$corner
  read -r _ _ mw mh <<<"$(client_rect "$main_id")"
  [ "$mw x $mh" = "1280 x 1024" ] || fail "without a window manager the main window is $mw x $mh, not the screen"
  stop_program
  start_wm "$WM"
  buffer_corner
  [ "$corner" = "$bare" ] || fail "under $WM the popup's frame is at $corner, the rule puts it at $bare"
}

# The board stands centred after the window is restored and maximised again: a popup opened
# then stands where it stands at start. Each run shows one outcome, so a few runs are made.
case_recentre() {
  start_x 1280x1024
  start_wm "$WM"
  local centred run round
  buffer_corner
  centred=$corner
  stop_program
  for run in 1 2 3; do
    start_program
    close_start_windows
    maximised_frame=$(xprop -id "$main_id" _NET_FRAME_EXTENTS)
    for round in 1 2; do
      "$XWIN" maximize "$MAIN_TITLE" 0
      wait_until 5000 sh -c "! xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "the main window was not restored"
      "$XWIN" maximize "$MAIN_TITLE" 1
      wait_until 5000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the main window was not maximised"
    done
    wait_until 3000 sh -c "[ \"\$(xprop -id $main_id _NET_FRAME_EXTENTS)\" = \"$maximised_frame\" ]" || fail "the frame did not follow the maximised state"
    menu_keys alt+s b
    buffer_id=$(window_id "$BUFFER_TITLE") || fail "the Settings entry did not open \"$BUFFER_TITLE\""
    wait_until 3000 has_frame_extents "$buffer_id"
    read -r bx by _ <<<"$(outer_rect "$buffer_id")"
    [ "$bx $by" = "$centred" ] || fail "run $run: after maximising again the popup's frame is at $bx $by, at start it is at $centred"
    stop_program
  done
}

case_small_screen() {
  start_x 640x480
  start_wm "$WM"
  start_program
  close_start_windows
  local keys=(b i r) i id x y w h
  for i in 0 1 2; do
    menu_keys alt+s "${keys[$i]}"
    id=$(window_id "${POPUP_TITLES[$i]}") || fail "no popup \"${POPUP_TITLES[$i]}\""
    wait_until 3000 has_frame_extents "$id"
    read -r x y w h <<<"$(outer_rect "$id")"
    echo "${POPUP_TITLES[$i]}: frame $x $y ${w}x$h"
    ((x >= 0 && y >= 0 && x + w <= 640 && y + h <= 480)) || fail "\"${POPUP_TITLES[$i]}\"'s frame $x $y ${w}x$h is not wholly on the 640 x 480 screen"
  done
}

# Hovers the Buffer circle (at circle_x circle_y): its popup opens, and moving into it keeps it
# open until the pointer leaves.
hold_buffer_until_leave() {
  xdotool mousemove "$circle_x" "$circle_y"
  buffer_id=$(window_id "$BUFFER_TITLE") || fail "hovering the Buffer circle did not open its popup"
  wait_until 3000 has_frame_extents "$buffer_id"
  read -r popup_x popup_y popup_w popup_h <<<"$(outer_rect "$buffer_id")"
  xdotool mousemove $((popup_x + popup_w / 2)) $((popup_y + popup_h / 2))
  # Moving in from the circle pins the popup until the pointer leaves, and gives it the focus.
  wait_until 3000 has_focus "$buffer_id" || fail "the popup did not take the focus when the pointer moved in"
  "$XWIN" wait "$BUFFER_TITLE" 0 || fail "the popup closed while the pointer was inside"
}

# A user takes a popup that lingers longer than this after the pointer left it for one left open.
readonly LEAVE_LIMIT_MS=300

case_leave() {
  start_x 1280x1024
  start_wm "$WM"
  start_program
  start_button
  local mx my ow oh
  read -r mx my _ <<<"$(client_rect "$main_id")"
  read -r _ _ ow oh <<<"$(outer_rect "$main_id")"
  circle_x=$((mx + (ow - BOARD_SIZE[0]) / 2 + BUFFER_CIRCLE_ON_BOARD[0]))
  circle_y=$((my + MENU_BAR_HEIGHT + (oh - BOARD_SIZE[1]) / 2 + BUFFER_CIRCLE_ON_BOARD[1]))
  close_start_windows
  "$XWIN" close "$BUFFER_TITLE"
  "$XWIN" gone "$BUFFER_TITLE" 5000 || fail "the popup did not close"
  # Out through the caption bar: the client's leave comes while the pointer is still on the frame,
  # and must not close the popup; leaving the frame then must.
  hold_buffer_until_leave
  xdotool mousemove $((popup_x + popup_w / 2)) $((popup_y + 3))
  "$XWIN" ping "$MAIN_TITLE" || fail "the program did not answer"
  "$XWIN" wait "$BUFFER_TITLE" 0 || fail "the popup closed while the pointer was on its caption bar"
  xdotool mousemove $((popup_x + popup_w / 2)) $((popup_y - 40))
  "$XWIN" gone "$BUFFER_TITLE" "$LEAVE_LIMIT_MS" || fail "the popup was still open ${LEAVE_LIMIT_MS} ms after the pointer left through the caption bar"
  # Out after a drop-down list was opened and dismissed.
  hold_buffer_until_leave
  read -r cx cy _ <<<"$(client_rect "$buffer_id")"
  xdotool mousemove $((cx + 140)) $((cy + 34)) click 1
  "$XWIN" popup "$program_pid" 5000 || fail "the click opened no drop-down list"
  xdotool key Escape
  "$XWIN" nopopup "$program_pid" 5000 || fail "Esc left the drop-down list open"
  "$XWIN" ping "$MAIN_TITLE" || fail "the program did not answer"
  "$XWIN" wait "$BUFFER_TITLE" 0 || fail "dismissing the list closed the popup"
  xdotool mousemove $((popup_x + popup_w + 60)) $((popup_y + 10))
  "$XWIN" gone "$BUFFER_TITLE" "$LEAVE_LIMIT_MS" || fail "the popup was still open ${LEAVE_LIMIT_MS} ms after the pointer left it after the drop-down list"
}

# Minimised by the manager: mutter keeps such a window mapped (it just does not draw it), so what
# tells is the state the manager gives the window.
is_minimised() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
is_restored() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal' && is_viewable "$1"; }

case_menus_restore() {
  start_x 1280x1024
  start_wm "$WM"
  start_program
  local entry title keys
  for entry in "$CARDS_TITLE|alt+f|Return" "$HELP_TITLE|alt+h|o" "$TECH_TITLE|alt+h|t"; do
    IFS='|' read -r title k1 k2 <<<"$entry"
    if [ "$title" = "$TECH_TITLE" ]; then
      menu_keys "$k1" "$k2"
      window_id "$TECH_TITLE" >/dev/null || fail "Technical Support did not open"
    fi
    local id
    id=$(window_id "$title") || fail "no window \"$title\""
    xdotool windowminimize "$id"
    wait_until 5000 is_minimised "$id" || fail "\"$title\" was not minimised"
    menu_keys "$k1" "$k2"
    wait_until 5000 is_restored "$id" || fail "the menu entry left \"$title\" minimised"
  done
}

# Restoring the maximised main window gives it its layout size, also where the manager came after
# the window had taken the whole screen itself (a session that starts programs and manager at once).
readonly LAYOUT_SIZE="812 x 612"
restored_size() {
  "$XWIN" maximize "$MAIN_TITLE" 0
  wait_until 5000 sh -c "! xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "the main window was not restored"
  wait_until 3000 sh -c "xwininfo -id $main_id | grep -q 'Width: ${LAYOUT_SIZE% x*}\$'"
  read -r _ _ w h <<<"$(client_rect "$main_id")"
  size="$w x $h"
}

case_restore_size() {
  start_x 1280x1024
  start_wm "$WM"
  start_program
  restored_size
  [ "$size" = "$LAYOUT_SIZE" ] || fail "restored, the main window is $size, not $LAYOUT_SIZE"
  stop_program
  stop_desktop
  start_x 1280x1024
  launch_program
  main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
  wait_until 5000 sh -c "xwininfo -id $main_id | grep -q 'Width: 1280\$'" || fail "without a manager the main window did not take the screen"
  start_wm "$WM"
  wait_until 5000 has_frame_extents "$main_id" || fail "$WM did not frame the main window"
  wait_until 5000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_VERT" || fail "$WM did not keep the main window maximised"
  restored_size
  [ "$size" = "$LAYOUT_SIZE" ] || fail "restored under a $WM that came later, the main window is $size, not $LAYOUT_SIZE"
}

# Stops the manager started last, and with it what it started (its session bus).
stop_wm() {
  local last=$((${#desktop_pids[@]} - 1))
  pkill -P "${desktop_pids[$last]}" 2>/dev/null
  kill "${desktop_pids[$last]}" 2>/dev/null
  wait "${desktop_pids[$last]}" 2>/dev/null
  unset "desktop_pids[$last]"
}

# The frame's corner of a popup opened from the Settings menu by its key, once framed.
opened_corner() {
  menu_keys alt+s "$2"
  local id
  id=$(window_id "$1") || fail "the Settings entry did not open \"$1\""
  wait_until 3000 has_frame_extents "$id" || fail "$WM announced no frame for \"$1\""
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  outer_rect "$id" | cut -d' ' -f1,2
}

# openbox is killed and the manager named started: the main window, maximised by it, lays itself out
# for the size it now has (a popup opened then stands where it does when the program starts under
# that manager), and a pinned popup keeps its place through the change.
case_manager_swap() {
  start_x 1280x1024
  start_wm openbox
  start_program
  close_start_windows
  menu_keys alt+s b
  local buffer before after swapped fresh
  buffer=$(window_id "$BUFFER_TITLE") || fail "no \"$BUFFER_TITLE\""
  wait_until 3000 has_frame_extents "$buffer"
  before=$(client_rect "$buffer")
  stop_wm
  wait_until 5000 sh -c "xwininfo -children -id $buffer | grep -q 'Parent window id: .*(the root window)'" \
    || fail "openbox's frame stayed around the popup"
  start_wm "$WM"
  wait_until 5000 has_frame_extents "$main_id" || fail "$WM did not frame the main window"
  wait_until 5000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "$WM did not maximise the main window"
  wait_until 5000 has_frame_extents "$buffer" || fail "$WM did not frame \"$BUFFER_TITLE\""
  "$XWIN" ping "$MAIN_TITLE" >/dev/null || fail "the program did not answer under $WM"
  "$XWIN" wmsync || fail "$WM did not answer"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  after=$(client_rect "$buffer")
  echo "$BUFFER_TITLE: client $before under openbox, $after under $WM"
  [ "$after" = "$before" ] || fail "the pinned \"$BUFFER_TITLE\" went from $before to $after as $WM replaced openbox"
  swapped=$(opened_corner "Interrupt Enable" i)
  stop_program
  start_program
  close_start_windows
  fresh=$(opened_corner "Interrupt Enable" i)
  echo "Interrupt Enable: frame at $swapped after the change, at $fresh with the program started under $WM"
  [ "$swapped" = "$fresh" ] \
    || fail "after the change \"Interrupt Enable\" opened at $swapped, not at $fresh: the main window is laid out for another size"
}

case_first_minute() {
  start_x 1280x1024
  start_wm "$WM"
  start_program
  local cards x y mx my
  cards=$(window_id "$CARDS_TITLE")
  read -r x y _ <<<"$(outer_rect "$cards")"
  read -r mx my _ <<<"$(client_rect "$main_id")"
  echo "installed cards at $x $y, main window's client at $mx $my"
  [ "$x" = "$mx" ] || fail "the installed-cards window is at x $x, not at the main window's left $mx"
  # Below the menu bar (about 20 px) and the header line (about 30 px), not far below them.
  ((y >= my + 45 && y <= my + 90)) || fail "the installed-cards window's top $y is not just below the menu bar and header line (client top $my)"
}

step "$1"
"case_$1"
echo "PASS: $1"
