#!/usr/bin/env bash
# A short random session driven from outside under openbox (the long form is bench/longuse/run.sh):
# the program handles every hover, click, key, menu and window-manager request, opens its
# popups on the way, and still closes normally at the end.
#   longuse_test.sh [actions] [seed]     with SETTINGS, XWIN, LONGUSE and FIXTURES set
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"
actions=${1:-200}
seed=${2:-1}

start_x 1280x1024
start_openbox
launch_program
"$XWIN" wait "$MAIN_TITLE" 20000 >/dev/null || fail "no window \"$MAIN_TITLE\""
report="$TMPDIR/report"
"$LONGUSE" 0 "$actions" "$seed" "$actions" >"$report" || { cat "$report"; fail "the session stopped early"; }
cat "$report"
grep -Eq "^seen ($BUFFER_TITLE|Interrupt Enable|Resistor pull Up/Down)$" "$report" || fail "no popup opened in $actions actions"
kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
"$XWIN" close "$MAIN_TITLE"
wait "$program_pid"
code=$?
program_pid=""
[ "$code" = 0 ] || fail "the program ended with exit code $code after the session"
echo "PASS: $actions random actions"
