#!/usr/bin/env bash
# The program's windows on a desktop of two monitors, through minimising and reopening, under one
# window manager: one X server and one manager for every case, the program started again for each.
#   windows_test.sh [manager] [case...]   with SETTINGS, XWIN and FIXTURES set; openbox unless named;
#                                        every case unless some are named
# The two monitors are one wide Xvfb screen split with xrandr --setmonitor, which Qt takes as two
# screens: LEFT 1280x1024 at 0,0 and RIGHT 1920x1080 beside it.
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"
readonly WM=${1:-openbox}
shift
readonly LEFT=(0 0 1280 1024)
readonly RIGHT=(1280 0 1920 1080)
readonly BOARD_SIZE=(662 261)
# Each popup's menu key and its place on the board's grid: the panel's layout place less the board's.
readonly POPUPS=("Buffer Enable|b|80|-194" "Interrupt Enable|i|448|-218" "Resistor pull Up/Down|r|312|110")

# Makes the monitors, the one named first primary.
two_monitors() {
  local primary=$1
  xrandr --delmonitor LEFT >/dev/null 2>&1
  xrandr --delmonitor RIGHT >/dev/null 2>&1
  local left="1280/338x1024/270+0+0" right="1920/508x1080/286+1280+0"
  if [ "$primary" = LEFT ]; then
    xrandr --setmonitor '*LEFT' "$left" screen >/dev/null && xrandr --setmonitor RIGHT "$right" none >/dev/null
  else
    xrandr --setmonitor LEFT "$left" screen >/dev/null && xrandr --setmonitor '*RIGHT' "$right" none >/dev/null
  fi || fail "xrandr could not make the monitors"
}

# The program started afresh with the given QT_SCREEN_SCALE_FACTORS (empty: none), its start windows up.
restart_program() {
  stop_program
  QT_SCREEN_SCALE_FACTORS=$1 launch_program
  main_id=$(window_id "$MAIN_TITLE") || fail "no window \"$MAIN_TITLE\""
  help_id=$(window_id "$HELP_TITLE") || fail "the help window did not open"
  cards_id=$(window_id "$CARDS_TITLE") || fail "the installed-cards window did not open"
  # Maximised before the cases look at it; mutter now and then leaves a program started again as it
  # mapped it, which the cases that compare a window with itself do not mind.
  wait_until 10000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || echo "  (the main window is not maximised)"
  wait_until 3000 has_frame_extents "$help_id"
}

# Whether a window's frame lies wholly on a monitor (x y w h).
on_monitor() {
  local x y w h
  read -r x y w h <<<"$(outer_rect "$1")"
  ((x >= $2 && y >= $3 && x + w <= $2 + $4 && y + h <= $3 + $5))
}

# Whether a window's client area lies wholly on a monitor (x y w h): a maximised frame may hang over
# the edge (icewm's borders).
on_monitor_client() {
  local x y w h
  read -r x y w h <<<"$(client_rect "$1")"
  ((x >= $2 && y >= $3 && x + w <= $2 + $4 && y + h <= $3 + $5))
}

# The main window maximised on the other monitor: restored, moved there, maximised again.
move_main_to() {
  local mx=$1 my=$2
  "$XWIN" maximize "$MAIN_TITLE" 0
  wait_until 5000 sh -c "! xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "the main window was not restored"
  xdotool windowmove "$main_id" $((mx + 100)) $((my + 100))
  wait_until 3000 sh -c "xwininfo -id $main_id | grep -q 'Absolute upper-left X: *$((mx + 100))\$'" || fail "the main window did not move to $mx"
  "$XWIN" maximize "$MAIN_TITLE" 1
  wait_until 5000 sh -c "xprop -id $main_id _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the main window was not maximised again"
  wait_until 3000 on_monitor "$main_id" "$mx" "$my" 9999 9999 || fail "the main window is not on the monitor at $mx"
  "$XWIN" ping "$MAIN_TITLE" || fail "the program did not answer"
}

# The rule in the program's pixels on a monitor of the given place, size and scale: the board
# centred on the maximised window (as large as the monitor), the popup at its place on the board's
# grid, kept on the monitor. Prints the frame's left and top in device pixels.
rule_corner() {
  local mx=$1 my=$2 mw=$3 mh=$4 scale=$5 dx=$6 dy=$7 width=$8 height=$9
  awk -v s="$scale" -v mx="$mx" -v my="$my" -v mw="$mw" -v mh="$mh" -v bw="${BOARD_SIZE[0]}" -v bh="${BOARD_SIZE[1]}" \
    -v dx="$dx" -v dy="$dy" -v w="$width" -v h="$height" '
    function round(x) { return int(x + 0.5) }
    function trunc(x) { return x < 0 ? -int(-x) : int(x) }
    function fit(p, size, start, extent) { return p < start ? start : (p + size > start + extent ? start + extent - size : p) }
    BEGIN {
      left = mx + round(s * (trunc((round(mw / s) - bw) / 2) + dx))
      top = my + round(s * (trunc((round(mh / s) - bh) / 2) + dy))
      print fit(left, w, mx, mw), fit(top, h, my, mh)
    }'
}

# Whether a window's client area is exactly the rectangle given (x y w h).
client_rect_is() { [ "$(client_rect "$1")" = "$2 $3 $4 $5" ]; }

near() { local d=$(($1 - $2)); ((d >= -1 && d <= 1)); }

close_windows() {
  local title
  for title in "$@"; do "$XWIN" close "$title" 2>/dev/null; done
  for title in "$@"; do "$XWIN" gone "$title" 5000 || fail "\"$title\" did not close"; done
}

# Each popup opened from the Settings menu stands where the rule puts it on the monitor given.
popups_by_rule() {
  local mx=$1 my=$2 mw=$3 mh=$4 scale=$5 entry title key dx dy id x y w h rx ry
  close_windows "$HELP_TITLE" "$CARDS_TITLE"
  for entry in "${POPUPS[@]}"; do
    IFS='|' read -r title key dx dy <<<"$entry"
    menu_keys alt+s "$key"
    id=$(window_id "$title") || fail "the Settings entry did not open \"$title\""
    wait_until 3000 has_frame_extents "$id" || fail "$WM announced no frame for \"$title\""
    "$XWIN" ping "$MAIN_TITLE" >/dev/null
    read -r x y w h <<<"$(outer_rect "$id")"
    read -r rx ry <<<"$(rule_corner "$mx" "$my" "$mw" "$mh" "$scale" "$dx" "$dy" "$w" "$h")"
    echo "  $title: frame at $x $y (${w}x$h), the rule puts it at $rx $ry"
    near "$x" "$rx" && near "$y" "$ry" || fail "\"$title\"'s frame is at $x $y, the rule puts it at $rx $ry"
  done
}

# With RIGHT primary the first windows open there: the main window, the help centred on it by its
# frame, the installed cards; the technical support, opened from the menu, centred as the help.
case_first_windows() {
  two_monitors RIGHT
  restart_program ""
  local title id
  for id in "$main_id" "$help_id" "$cards_id"; do
    on_monitor_client "$id" "${RIGHT[@]}" || fail "window $(xprop -id "$id" WM_NAME) is at $(outer_rect "$id"), not on the primary monitor RIGHT"
  done
  centred "$help_id" "$HELP_TITLE"
  menu_keys alt+h t
  id=$(window_id "$TECH_TITLE") || fail "the Help menu did not open \"$TECH_TITLE\""
  wait_until 3000 has_frame_extents "$id"
  centred "$id" "$TECH_TITLE"
  popups_by_rule "${RIGHT[@]}" 1
}

# A window's frame centred on the main window's frame, within a pixel.
centred() {
  local mx my mw mh x y w h
  read -r mx my mw mh <<<"$(outer_rect "$main_id")"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  read -r x y w h <<<"$(outer_rect "$1")"
  echo "  $2: frame $x $y ${w}x$h over the main window's $mx $my ${mw}x$mh"
  near $((2 * x + w)) $((2 * mx + mw)) && near $((2 * y + h)) $((2 * my + mh)) \
    || near $((x + w / 2)) $((mx + mw / 2)) && near $((y + h / 2)) $((my + mh / 2)) \
    || fail "\"$2\"'s frame ($x $y ${w}x$h) is not centred on the main window's ($mx $my ${mw}x$mh)"
}

# The main window moved to the second monitor: the popups follow it there, at scale 1 and with
# that monitor at 1.5; moved back to the primary one, they open there as on a single monitor.
case_second_monitor() {
  two_monitors LEFT
  local scale
  for scale in 1 1.5; do
    echo " RIGHT at scale $scale"
    restart_program "LEFT=1;RIGHT=$scale"
    move_main_to "${RIGHT[0]}" "${RIGHT[1]}"
    popups_by_rule "${RIGHT[@]}" "$scale"
  done
  echo " back on LEFT"
  restart_program "LEFT=1;RIGHT=1.5"
  popups_by_rule "${LEFT[@]}" 1
}

# left top width height of every window named, one line each.
places() {
  local title
  local id
  for title in "$@"; do
    # xwininfo with no id would wait for a click
    if id=$("$XWIN" id "$title" 2>/dev/null); then echo "$title: $(outer_rect "$id")"; else echo "$title: not shown"; fi
  done
}

# Returns once the manager has handled every request so far, where it can say so: fluxbox answers
# no request for a frame, and there the places that stop changing stand for it.
manager_done() {
  [ "$WM" = fluxbox ] || "$XWIN" wmsync
}

# The places once they stop changing: what a manager does with a window it maps again, and the
# program's answer to it, come within a few round trips.
settled_places() {
  local last now i
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  last=$(places "$@")
  for i in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    now=$(places "$@")
    [ "$now" = "$last" ] && break
    last=$now
  done
  echo "$now"
}

# Three minimise and restore cycles of the main window leave every window where it was, the focus on
# the main window, and the pinned popups shown and pinned.
case_minimise_restore() {
  two_monitors LEFT
  restart_program ""
  menu_keys alt+h t
  window_id "$TECH_TITLE" >/dev/null || fail "the Help menu did not open \"$TECH_TITLE\""
  menu_keys alt+s b
  window_id "$BUFFER_TITLE" >/dev/null || fail "no \"$BUFFER_TITLE\""
  menu_keys alt+s i
  window_id "Interrupt Enable" >/dev/null || fail "no \"Interrupt Enable\""
  local windows=("$HELP_TITLE" "$CARDS_TITLE" "$TECH_TITLE" "$BUFFER_TITLE" "Interrupt Enable")
  local before after cycle title
  # The installed-cards window follows the main window at start, and moves only when it moves: with
  # the manager done with every request so far (the main window's maximising among them), the places
  # that then stop changing are the ones to compare with.
  manager_done || fail "$WM did not answer"
  before=$(settled_places "$MAIN_TITLE" "${windows[@]}")
  for cycle in 1 2 3; do
    ROUND="cycle $cycle: " minimise_and_restore "$main_id" "${windows[@]}"
    after=$(settled_places "$MAIN_TITLE" "${windows[@]}")
    # The windows shown again leave the focus to the main window (under kwin one that took it hid
    # the popups, as tool windows of a window not active).
    has_focus "$main_id" || fail "cycle $cycle: the focus went to $(xprop -id "$(xdotool getwindowfocus)" WM_NAME)"
    [ "$after" = "$before" ] || fail "cycle $cycle moved windows:
before:
$before
after:
$after"
  done
  echo "$after"
  # Still pinned: their checked entries close them.
  menu_keys alt+s b
  "$XWIN" gone "$BUFFER_TITLE" 5000 || fail "after coming back \"$BUFFER_TITLE\" was no longer pinned"
}

# Five closings and reopenings leave a popup where the user left it.
case_reopen() {
  two_monitors LEFT
  restart_program ""
  close_windows "$HELP_TITLE" "$CARDS_TITLE"
  menu_keys alt+s b
  local id before after cycle
  id=$(window_id "$BUFFER_TITLE") || fail "no \"$BUFFER_TITLE\""
  wait_until 3000 has_frame_extents "$id"
  xdotool windowmove "$id" 500 400
  wait_until 3000 sh -c "xwininfo -id $id | grep -q 'Absolute upper-left X: *500\$'" || fail "the popup did not move"
  before=$(settled_places "$BUFFER_TITLE" | cut -d' ' -f3-)
  for cycle in 1 2 3 4 5; do
    menu_keys alt+s b
    "$XWIN" gone "$BUFFER_TITLE" 5000 || fail "cycle $cycle: the checked entry did not close the popup"
    menu_keys alt+s b
    id=$(window_id "$BUFFER_TITLE") || fail "cycle $cycle: the entry did not open the popup again"
    wait_until 3000 has_frame_extents "$id"
    after=$(settled_places "$BUFFER_TITLE" | cut -d' ' -f3-)
    [ "$after" = "$before" ] || fail "cycle $cycle: the popup came back at $after, it was left at $before"
  done
  echo "  $BUFFER_TITLE: $after after five reopenings"
}

# A pinned popup the manager minimised on its own: its checked Settings entry shows it again, still
# pinned, where it was; the entry then closes it. The keys go to the main window without asking the
# manager to activate it: xfwm4 shows an activated window's minimised transients again itself.
case_minimised_popup() {
  two_monitors LEFT
  restart_program ""
  close_windows "$HELP_TITLE" "$CARDS_TITLE"
  menu_keys alt+s b
  local id before
  id=$(window_id "$BUFFER_TITLE") || fail "no \"$BUFFER_TITLE\""
  wait_until 3000 has_frame_extents "$id"
  before=$(settled_places "$BUFFER_TITLE")
  xdotool windowminimize "$id"
  wait_until 5000 sh -c "! xwininfo -id $id | grep -q IsViewable" || fail "$WM did not minimise the popup"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  has_focus "$main_id" || xdotool windowfocus "$main_id"
  wait_until 3000 has_focus "$main_id" || fail "the main window did not take the focus"
  is_viewable "$id" && fail "the popup came back before the Settings entry was chosen"
  menu_keys_to_focus alt+s b
  wait_until 5000 is_viewable "$id" || fail "the checked Settings entry did not show the minimised popup again"
  [ "$(settled_places "$BUFFER_TITLE")" = "$before" ] || fail "shown again, the popup went from $before to $(places "$BUFFER_TITLE")"
  menu_keys alt+s b
  "$XWIN" gone "$BUFFER_TITLE" 5000 || fail "shown again, the popup was no longer pinned: its entry did not close it"
  echo "  shown again at $before"
}

# The help window minimised on its own comes back from F1, where it was, each time. Minimised is
# told by the window's state: mutter, compositing, keeps a minimised window mapped.
is_iconic() { xprop -id "$1" WM_STATE | grep -q 'state: Iconic'; }
is_shown() { xprop -id "$1" WM_STATE | grep -q 'state: Normal' && is_viewable "$1"; }
case_help_again() {
  two_monitors LEFT
  restart_program ""
  local before round
  before=$(settled_places "$HELP_TITLE")
  for round in 1 2 3; do
    xdotool windowminimize "$help_id"
    wait_until 5000 is_iconic "$help_id" || fail "round $round: $WM did not minimise the help window"
    focus "$MAIN_TITLE" || fail "round $round: the main window did not take the focus"
    is_iconic "$help_id" || fail "round $round: the help window came back before F1"
    xdotool key F1
    wait_until 5000 is_shown "$help_id" || fail "round $round: F1 left the help window minimised"
    [ "$(settled_places "$HELP_TITLE")" = "$before" ] || fail "round $round: the help window went from $before to $(places "$HELP_TITLE")"
  done
  echo "  back three times at $before"
}

# The top-level window (a manager's frame, or the window itself) that holds a window.
toplevel_of() {
  local w=$1 info
  while info=$(xwininfo -children -id "$w") && ! grep -q 'Parent window id: .*(the root window)' <<<"$info"; do
    w=$(awk '/Parent window id/ {print $4}' <<<"$info")
  done
  echo "$w"
}

# Whether window $1 is stacked above window $2, by the server's order of the top-level windows
# (xwininfo lists them top first): a manager's own list may leave out its layers, as fluxbox's does.
stacked_above() {
  local first second order
  first=$(printf '0x%x' "$(toplevel_of "$1")") second=$(printf '0x%x' "$(toplevel_of "$2")")
  order=$(xwininfo -root -children | awk '/children:/ {f = 1; next} f {print $1}')
  [ "$(grep -n -x -e "$first" -e "$second" <<<"$order" | head -1 | cut -d: -f2)" = "$first" ]
}

# A popup stays above another program's active window, and a request to maximise it changes nothing.
case_above() {
  two_monitors LEFT
  restart_program ""
  close_windows "$HELP_TITLE" "$CARDS_TITLE"
  menu_keys alt+s b
  local id other before
  id=$(window_id "$BUFFER_TITLE") || fail "no \"$BUFFER_TITLE\""
  wait_until 3000 has_frame_extents "$id"
  before=$(settled_places "$BUFFER_TITLE")
  xmessage -geometry 600x500+300+100 "another program" &
  desktop_pids+=($!)
  other=$(window_id xmessage) || fail "the other program's window did not show"
  timeout 5 xdotool windowactivate --sync "$other" 2>/dev/null
  wait_until 3000 has_focus "$other" || fail "the other program's window did not take the focus"
  wait_until 2000 sh -c "xprop -id $id _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" \
    || fail "$WM gave the popup no ABOVE state: $(xprop -id "$id" _NET_WM_STATE)"
  wait_until 2000 stacked_above "$id" "$other" || fail "the active window of another program covers the popup"
  # The popup alone: the main window stays under the other program (fluxbox lifted it too).
  stacked_above "$other" "$main_id" || fail "the main window went above the other program's active window"
  "$XWIN" maximize "$BUFFER_TITLE" 1
  "$XWIN" ping "$MAIN_TITLE" >/dev/null
  [ "$(settled_places "$BUFFER_TITLE")" = "$before" ] || fail "asked to maximise, the popup went from $before to $(places "$BUFFER_TITLE")"
  # The other program goes, so that the manager is the last of the desktop again.
  kill "${desktop_pids[-1]}" 2>/dev/null
  wait "${desktop_pids[-1]}" 2>/dev/null
  unset "desktop_pids[-1]"
}

# The manager exits and another starts: the main window fills its monitor while none runs, and the
# next manager frames the open popups, placed meanwhile without frames, with their whole frames on
# the screen (captions were 20 px above it under openbox).
case_manager_returns() {
  two_monitors LEFT
  restart_program ""
  close_windows "$HELP_TITLE" "$CARDS_TITLE"
  menu_keys alt+s b
  window_id "$BUFFER_TITLE" >/dev/null || fail "no \"$BUFFER_TITLE\""
  menu_keys alt+s i
  window_id "Interrupt Enable" >/dev/null || fail "no \"Interrupt Enable\""
  local last=$((${#desktop_pids[@]} - 1)) title id
  pkill -P "${desktop_pids[$last]}" 2>/dev/null
  kill "${desktop_pids[$last]}" 2>/dev/null
  wait "${desktop_pids[$last]}" 2>/dev/null
  unset "desktop_pids[$last]"
  # Without a manager the popups lose their frames: the server gives them back to the root window.
  id=$("$XWIN" id "$BUFFER_TITLE")
  wait_until 5000 sh -c "xwininfo -children -id $id | grep -q 'Parent window id: .*(the root window)'" \
    || fail "the manager's frame stayed around the popup"
  "$XWIN" ping "$MAIN_TITLE" >/dev/null || fail "the program did not answer without a manager"
  # Maximised still, the main window takes its monitor again, as at a start without a manager
  # (openbox gives it back its restored size as it goes).
  wait_until 3000 client_rect_is "$main_id" "${LEFT[@]}" \
    || fail "without a manager the main window is at $(client_rect "$main_id"), not on the whole monitor (${LEFT[*]})"
  start_wm "$WM"
  for title in "$BUFFER_TITLE" "Interrupt Enable"; do
    id=$("$XWIN" id "$title") || fail "\"$title\" is gone"
    wait_until 3000 has_frame_extents "$id" || fail "$WM did not frame \"$title\" again"
    wait_until 3000 on_monitor "$id" "${LEFT[@]}" || fail "\"$title\"'s frame is at $(outer_rect "$id"), not whole on the screen"
  done
  settled_places "$BUFFER_TITLE" "Interrupt Enable"
}

# The screen shrinks from 1280x1024 to 800x600 under open windows: every one stays whole on it.
case_shrink() {
  xrandr --delmonitor LEFT >/dev/null 2>&1
  xrandr --delmonitor RIGHT >/dev/null 2>&1
  xrandr --setmonitor '*BIG' 1280/338x1024/270+0+0 screen >/dev/null || fail "xrandr could not make the 1280x1024 monitor"
  restart_program ""
  menu_keys alt+s r
  window_id "Resistor pull Up/Down" >/dev/null || fail "no \"Resistor pull Up/Down\""
  menu_keys alt+s i
  window_id "Interrupt Enable" >/dev/null || fail "no \"Interrupt Enable\""
  local windows=("$HELP_TITLE" "$CARDS_TITLE" "Resistor pull Up/Down" "Interrupt Enable") title
  xrandr --delmonitor BIG >/dev/null
  xrandr --setmonitor '*SMALL' 800/203x600/152+0+0 screen >/dev/null || fail "xrandr could not make the 800x600 monitor"
  xrandr --fb 800x600 2>/dev/null
  wait_until 5000 on_monitor_client "$main_id" 0 0 800 600 || fail "the main window did not follow the screen: $(client_rect "$main_id")"
  for title in "${windows[@]}"; do
    wait_until 3000 on_monitor "$("$XWIN" id "$title")" 0 0 800 600 \
      || fail "\"$title\" is at $(outer_rect "$("$XWIN" id "$title")"), not whole on the 800x600 screen"
  done
  settled_places "${windows[@]}"
  xrandr --delmonitor SMALL >/dev/null
  xrandr --fb 3200x1080 2>/dev/null
}

start_x 3200x1080
start_wm "$WM"
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(first_windows second_monitor minimise_restore help_again reopen above manager_returns shrink)
for case in "${cases[@]}"; do
  step "$case under $WM"
  "case_$case"
done
echo "PASS: ${cases[*]} under $WM"
