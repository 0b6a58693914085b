#!/usr/bin/env bash
# What Orca, the screen reader, says of the program under openbox: the help's text and the installed
# cards read line by line with Down, a value chosen in a drop-down list, walking three circles with
# Tab and the arrow keys, Enter on a circle (the drop-down list's title and value), Down in the list
# (see below), the pressed state of a pinned circle, and Esc (back on the circle); and no error of
# Orca's own on the way. Orca's debug output holds each SPEECH OUTPUT line;
# no sound device is needed. Run under dbus-run-session; see CMakeLists.txt beside this file.
#   orca_test.sh      with SETTINGS set (XWIN and FIXTURES as wm_lib.sh needs them)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../program/wm_lib.sh
. "$here/../program/wm_lib.sh"

SPOKEN="$TMPDIR/orca.out"
orca_pid=""
# Orca goes before script(1), its parent, which then reaps it: an Orca left to a parent that never
# reaps stays a zombie, and a later Orca takes that for another screen reader and will not start.
# Orca shuts down on SIGTERM, which can hang: it gets SIGKILL after 5 s.
stop_orca() {
  [ -n "$orca_pid" ] || return 0
  substep "stopping Orca"
  pkill -P "$orca_pid" 2>/dev/null
  wait_until 5000 sh -c "! kill -0 $orca_pid" || pkill -KILL -P "$orca_pid" 2>/dev/null
  wait "$orca_pid" 2>/dev/null
  orca_pid=""
}
trap '[ -n "${ORCA_KEEP:-}" ] && cp "$SPOKEN" "$ORCA_KEEP"; stop_program; stop_orca; stop_desktop; rm -rf "$TMPDIR"' EXIT

spoken_lines() { grep -a "SPEECH OUTPUT: '" "$SPOKEN" | sed "s/.*SPEECH OUTPUT: '\([^']*\)'.*/\1/"; }

# Waits until Orca has said the text (a whole line, its full stop aside) after the first $1 lines.
said_after() {
  local from=$1 text=$2
  spoken_lines | tail -n +"$((from + 1))" | grep -qxF -e "$text" -e "$text."
}

# Presses a key and waits for a line holding the text to be said after it.
press_and_hear_part() {
  local key=$1 text=$2 from
  from=$(spoken_lines | wc -l)
  xdotool key "$key"
  wait_until 10000 sh -c "$(declare -f spoken_lines); SPOKEN='$SPOKEN'; spoken_lines | tail -n +$((from + 1)) | grep -qF -e '$text'" ||
    fail "after $key Orca said no line with \"$text\"; it said: $(spoken_lines | tail -n +"$((from + 1))" | tr '\n' '|')"
}

# Presses a key up to four times until a line holding the text has been said after the first press.
press_until_part() {
  local key=$1 text=$2 from i
  from=$(spoken_lines | wc -l)
  for i in 1 2 3 4; do
    xdotool key "$key"
    wait_until 3000 sh -c "$(declare -f spoken_lines); SPOKEN='$SPOKEN'; spoken_lines | tail -n +$((from + 1)) | grep -qF -e '$text'" &&
      return 0
  done
  fail "after $key, four times, Orca said no line with \"$text\"; it said: $(spoken_lines | tail -n +"$((from + 1))" | tr '\n' '|')"
}

# What Orca logged as errors: text it could not speak, and exceptions of its own. Not those of a
# desktop without sound or a braille display: Orca logs them, with their tracebacks, as it starts.
orca_errors() {
  awk '/bad content sent to speak\(\)|ERROR: Could not process/ { n++ }
       /^Traceback/ { open = 1; block = ""; next }
       open && /^[^ ]/ { open = 0; if (block !~ /braille\.py|speechd/) n++ }
       open { block = block $0 }
       END { print n + 0 }' "$SPOKEN"
}
orca_error_lines() { grep -a -e "bad content sent to speak()" -e "ERROR: Could not process" -e "Error:" "$SPOKEN" | grep -av -e brlapi -e speechd | tail -3; }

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
# Orca first, as at a blind user's desktop: it hears only the windows that open once it listens, and
# a program started before it was ready had its help window open unheard. Orca writes its debug
# output line by line only to a terminal: it runs on one, which script(1) copies to the file as it
# comes. Its settings start empty, in a folder of its own.
step "starting Orca"
mkdir -p "$TMPDIR/orca-settings"
script -qfec "orca -u '$TMPDIR/orca-settings' --debug-file /dev/stdout" "$SPOKEN" >/dev/null 2>&1 &
orca_pid=$!
wait_until 30000 grep -aq "ORCA: Startup complete" "$SPOKEN" || fail "Orca did not finish starting"
launch_program

# The instructions open first, with the focus on Start. Tab goes on to their text, with the caret at
# its start: Down reads on, line by line, past the blank line under the title.
step "the instructions"
wait_until 20000 said_after 0 "Start push button" || fail "Orca never read the instructions: $(spoken_lines | tr '\n' '|')"
press_and_hear_part Tab "Instructions"
press_until_part Down "This program will help you configure"
# Esc there shows the first option's window with the focus in its list. A value chosen in the list's
# drop-down is said as the drop-down closes, and Esc closes the window.
press_and_hear Escape "Buffer Enable combo box" "Always Enabled"
press_and_hear_part alt+Down "List with 2 items"
press_and_hear Down "Software Tristated"
press_and_hear Return "Buffer Enable combo box" "Software Tristated"
xdotool key Escape
wait_until 10000 is_gone "Buffer Enable" || fail "Esc left the Buffer Enable window open"

step "the installed cards"
# The installed cards: the focus on Close, Tab on to the list, which reads from the first card's model on.
cards=$(window_id "$CARDS_TITLE") || fail "no installed-cards window"
main=$(window_id "$MAIN_TITLE") || fail "no main window"
timeout 5 xdotool windowactivate --sync "$cards" 2>/dev/null
wait_until 5000 is_active "$cards" || fail "the installed-cards window did not become active"
press_and_hear_part Tab "MZ-Quad"
press_until_part Down "MZ-Trio"
xdotool key Escape
wait_until 10000 is_active "$main" || fail "the main window did not become active"

step "walking the circles"
# End and Home: the last and the first circle of the layout.
press_and_hear End "Interrupt Enable, IEN4/INP4 check box not checked"
press_and_hear Home "Buffer Enable, BEN/TST check box not checked"

press_and_hear Tab "Interrupt Enable, IEN0/INP0 check box not checked" "The IEN0/INP0 jumper: interrupts of port 0"
press_and_hear Right "Interrupt Enable, IEN1/INP1 check box not checked"
press_and_hear Left "Interrupt Enable, IEN0/INP0 check box not checked"
press_and_hear Return "Interrupt Enable combo box" "Disabled"
popup=$(window_id "Interrupt Enable") || fail "Enter opened no Interrupt Enable window"
step "Down in the closed list"
# Down in the closed list: Qt 6.4 gives Orca nothing it says (a name change and a selection change
# without the selection interface behind it). Orca may log no error for it: the check at the end, once
# Orca has spoken what came after, covers it.
xdotool key Down
heard_new_name() {
  grep -aq "EVENT MANAGER: Dequeued object:property-change:accessible-name \[combo box | Programmable\]" "$SPOKEN"
}
wait_until 10000 heard_new_name || fail "after Down Orca had no word of the list's new choice"

step "the pinned circle"
# Back in the main window while the popup is pinned open: the circle says it is pressed in.
from=$(spoken_lines | wc -l)
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
wait_until 10000 said_after "$from" "Interrupt Enable, IEN0/INP0 check box checked" ||
  fail "Orca did not say the pinned circle is checked: $(spoken_lines | tail -n +"$((from + 1))" | tr '\n' '|')"
timeout 5 xdotool windowactivate --sync "$popup" 2>/dev/null
wait_until 5000 is_active "$popup" || fail "the Interrupt Enable window did not become active again"
press_and_hear Escape "Interrupt Enable, IEN0/INP0 check box not checked"
# F10 opens File with its first entry highlighted, which Orca says; Esc closes the menu, and Esc again
# leaves the menu bar for the circle.
press_and_hear_part F10 "Display MZ-Trio/Quad/Quint Cards Installed"
xdotool key Escape
"$XWIN" nopopup "$program_pid" 3000 || fail "Esc left the menu open"
press_and_hear Escape "Interrupt Enable, IEN0/INP0 check box not checked"
# Technical support opened from the menu and closed again: the focus comes back to the circle that
# had it before the menu was used, and Orca names it.
# Alt+H with H typed once Orca has heard Alt: Qt 6.4 hands each key to the screen reader first and
# takes it back itself when the answer is late, and Orca writing its debug output answers late often
# enough that the two keys of Alt+H typed at once come back out of order now and then (3 of 6 tries,
# none without Orca).
press_and_hear_part Tab "Resistor pull Up/Down, resistor networks check box"
from=$(spoken_lines | wc -l)
xdotool keydown alt
wait_until 10000 sh -c "$(declare -f spoken_lines); SPOKEN='$SPOKEN'; spoken_lines | tail -n +$((from + 1)) | grep -qF 'left alt'" ||
  fail "Orca did not hear Alt go down"
xdotool key h
"$XWIN" popup "$program_pid" 5000 || fail "Alt+H opened no menu"
xdotool keyup alt
press_and_hear_part t "Technical Support"
tech=$(window_id "$TECH_TITLE") || fail "no technical-support window"
wait_until 5000 is_active "$tech" || fail "the technical-support window did not become active"
xdotool key Escape
wait_until 10000 is_gone "$TECH_TITLE" || fail "Esc left the technical-support window open"
from=$(spoken_lines | wc -l)
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
wait_until 10000 said_after "$from" "Resistor pull Up/Down, resistor networks check box not checked" ||
  fail "back in the main window Orca did not name the circle: $(spoken_lines | tail -n +"$((from + 1))" | tr '\n' '|')"
[ "$(orca_errors)" = 0 ] || fail "Orca logged $(orca_errors) errors: $(orca_error_lines)"
echo "Orca said what the keys did: $(spoken_lines | wc -l) lines"
