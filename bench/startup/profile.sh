#!/usr/bin/env bash
# Instruction counts of the start-up, phase by phase, for Settings and the bare Qt program:
#   bash bench/startup/profile.sh [build-dir]     (default build/release)
# Runs each probe once under valgrind's callgrind on a virtual X screen with a window manager and
# prints the instructions of the main thread from each moment the probe reports to the next, in
# millions; the other threads (the photograph's decoding, Qt's picture scaling, D-Bus, X events)
# are summed apart. Unlike wall-clock time, these counts hardly change on a busy machine. The
# profiles stay in the printed folder for callgrind_annotate.
set -euo pipefail
. "$(dirname "$0")/../../scripts/deps.sh"
install_missing_packages openbox valgrind
build=${1:-build/release}
if [ "$build" = build/release ] && [ ! -f "$build/CMakeCache.txt" ]; then cmake --preset release >/dev/null; fi
if [ -f "$build/CMakeCache.txt" ]; then cmake --build "$build" --target startup_settings startup_bare >/dev/null; fi
out=$(mktemp -d)

. "$(dirname "$0")/desktop.sh"
start_bench_desktop

for probe in startup_bare startup_settings; do
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/$probe" \
    "$build/bin/$probe" >/dev/null 2>&1
  echo "$probe (millions of instructions)"
  # Each report of the probe closes a part of the main thread's profile (thread 01).
  for part in $(ls "$out/$probe".*-01 | sort -t. -k2 -n); do
    awk '/^desc: Trigger: Client Request:/ { what = $NF } /^totals:/ { printf "  %-18s %8.2f\n", "to " what, $2 / 1e6 }' "$part"
  done
  awk '/^totals:/ { n += $2 } END { printf "  %-18s %8.2f\n", "other threads", n / 1e6 }' \
    $(ls "$out/$probe"-0* | grep -v -- '-01$')
done
echo "profiles in $out"
