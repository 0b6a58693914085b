#!/usr/bin/env bash
# What Orca, the screen reader, says of the program under openbox: walking three circles with Tab
# and the arrow keys, Enter on a circle (the drop-down list's title and value), Down (the new
# value, see below) and Esc (back on the circle). Orca's debug output holds each SPEECH OUTPUT line; no sound
# device is needed. Run under xvfb-run and dbus-run-session; see CMakeLists.txt beside this file.
#   orca_test.sh      with SETTINGS set (XWIN and FIXTURES as wm_lib.sh needs them)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../program/wm_lib.sh
. "$here/../program/wm_lib.sh"

SPOKEN="$TMPDIR/orca.out"
orca_pid=""
trap '[ -n "${ORCA_KEEP:-}" ] && cp "$SPOKEN" "$ORCA_KEEP"; stop_program; [ -n "$orca_pid" ] && kill "$orca_pid" 2>/dev/null; stop_desktop; rm -rf "$TMPDIR"' EXIT

spoken_lines() { grep -a "SPEECH OUTPUT: '" "$SPOKEN" | sed "s/.*SPEECH OUTPUT: '\([^']*\)'.*/\1/"; }

# Waits until Orca has said the text (a whole line, its full stop aside) after the first $1 lines.
said_after() {
  local from=$1 text=$2
  spoken_lines | tail -n +"$((from + 1))" | grep -qxF -e "$text" -e "$text."
}

# Presses a key and waits for each of the texts to be said after it, in any order.
press_and_hear() {
  local key=$1 from text; shift
  from=$(spoken_lines | wc -l)
  xdotool key "$key"
  for text in "$@"; do
    wait_until 10000 said_after "$from" "$text" ||
      fail "after $key Orca did not say \"$text\"; it said: $(spoken_lines | tail -n +"$((from + 1))" | tr '\n' '|')"
  done
}

active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# 0x0*\([0-9a-f]*\).*/\1/p'; }
is_active() { [ "$(active_window)" = "$(printf '%x' "$1")" ]; }

start_x 1280x1024
start_openbox
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
launch_program
# Orca writes its debug output line by line only to a terminal: it runs on one, which script(1)
# copies to the file as it comes. Its settings start empty, in a folder of its own.
mkdir -p "$TMPDIR/orca-settings"
script -qfec "orca -u '$TMPDIR/orca-settings' --debug-file /dev/stdout" "$SPOKEN" >/dev/null 2>&1 &
orca_pid=$!

# The instructions open first, with the focus on Start; Esc there shows the first option's window
# with the focus in its list, and Esc closes it. Then the installed cards may be the active window.
wait_until 20000 said_after 0 "Start push button" || fail "Orca never read the instructions: $(spoken_lines | tr '\n' '|')"
press_and_hear Escape "Buffer Enable combo box" "Always Enabled"
xdotool key Escape
wait_until 10000 is_gone "Buffer Enable" || fail "Esc left the Buffer Enable window open"
cards=$(window_id "$CARDS_TITLE") || fail "no installed-cards window"
main=$(window_id "$MAIN_TITLE") || fail "no main window"
wait_until 5000 is_active "$cards" && xdotool key Escape
wait_until 10000 is_active "$main" || fail "the main window did not become active"

# End and Home: the last and the first circle of the layout.
press_and_hear End "Interrupt Enable, IEN4/INP4 push button"
press_and_hear Home "Buffer Enable, BEN/TST push button"

press_and_hear Tab "Interrupt Enable, IEN0/INP0 push button" "The IEN0/INP0 jumper: interrupts of port 0"
press_and_hear Right "Interrupt Enable, IEN1/INP1 push button"
press_and_hear Left "Interrupt Enable, IEN0/INP0 push button"
press_and_hear Return "Interrupt Enable combo box" "Disabled"
# The new choice reaches Orca as the list's new description. Qt 6.4 sends that event with the list
# itself where the text belongs, so Orca 43 drops it unsaid ("bad content sent to speak()"), and the
# way it says a list's choice needs the selection interface that Qt's bridge has only from 6.5: what
# is checked is that the event with the new value came to Orca while the list had the focus.
from=$(spoken_lines | wc -l)
xdotool key Down
heard_new_value() {
  grep -aq "EVENT MANAGER: object:property-change:accessible-description for \[combo box | Programmable\]" "$SPOKEN"
}
wait_until 10000 heard_new_value || fail "after Down Orca heard of no new value of the list"
press_and_hear Escape "Interrupt Enable, IEN0/INP0 push button"
echo "Orca said what the keys did: $(spoken_lines | wc -l) lines"
