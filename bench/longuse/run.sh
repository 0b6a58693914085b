#!/usr/bin/env bash
# Resident memory of Settings under long random use, on a virtual screen under openbox:
#   bash bench/longuse/run.sh [build-dir] [actions] [seed]     (default build/release, 5000, 1)
# LONGUSE_EVERY=N samples every N actions (default 500); LONGUSE_PAUSE_MS=N rests N ms after
# each action, for the pace of a person (default 0); LONGUSE_WRAP="heaptrack -o FILE" (or
# "valgrind --tool=massif ...") runs the program under a profiler. Prints the resident memory
# at each sample and whether the figure after the last action is within 3 MB of the one after
# 1,000 (exit code 1 when not).
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/deps.sh"
install_missing_packages openbox libxtst-dev
# deps.sh stops at the first failing command; here a failure is reported (fail) and the desktop
# stopped on the way out, which a stop on the program's own exit status would cut short.
set +e
build=${1:-build/release}
actions=${2:-5000}
seed=${3:-1}
every=${LONGUSE_EVERY:-500}

cmake --build "$build" --target Settings longuse xwin >&2 || exit 1
SETTINGS="$build/bin/Settings"
XWIN="$build/bin/xwin"
LONGUSE="$build/bin/longuse"
FIXTURES="$root/tests/driver/fixtures"
source "$root/tests/program/wm_lib.sh"

start_x 1280x1024
start_openbox
# shellcheck disable=SC2086 # the wrapper is a command line of its own
KELDRV_PCI_DUMP="$FIXTURES/two_cards.dump" ${LONGUSE_WRAP:-} "$SETTINGS" >>"$PROGRAM_LOG" 2>&1 &
program_pid=$!
"$XWIN" wait "$MAIN_TITLE" 30000 >/dev/null || fail "no window \"$MAIN_TITLE\""

samples="$TMPDIR/samples"
echo "Settings ($build), $actions random actions, seed $seed, on $DISPLAY under openbox"
"$LONGUSE" 0 "$actions" "$seed" "$every" "${LONGUSE_PAUSE_MS:-0}" | tee "$samples" | awk '
  BEGIN { printf "%7s %9s   %s\n", "actions", "resident", "of which heap and other private, files, shared (window buffers)" }
  $1 == "actions" { printf "%7d %6.1f MB   %.1f + %.1f + %.1f MB\n", $2, $4 / 1024, $6 / 1024, $8 / 1024, $10 / 1024; fflush(); next }
  { print "  " $0 }'
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "the run stopped early"

# Closed as a person closes it, so that a profiler writes its whole record.
"$XWIN" close "$MAIN_TITLE"
wait "$program_pid"
code=$?
program_pid=""
[ "$code" = 0 ] || fail "the program ended with exit code $code"

at() { awk -v n="$1" '$1 == "actions" && $2 == n { print $4 }' "$samples"; }
first=$(at 1000)
last=$(at "$actions")
if [ -n "$first" ] && [ -n "$last" ] && [ "$actions" -gt 1000 ]; then
  growth=$((last - first))
  printf 'from 1,000 to %d actions: %+.1f MB\n' "$actions" "$(awk -v k="$growth" 'BEGIN { print k / 1024 }')"
  ((growth <= 3072)) || { echo "more than 3 MB" >&2; exit 1; }
fi
