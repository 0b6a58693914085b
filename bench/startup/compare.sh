#!/usr/bin/env bash
# Start-up of Settings against a bare Qt program, side by side in one run:
#   bash bench/startup/compare.sh [build-dir] [runs]     (default build/release, 21 runs)
# STARTUP_DISPLAY=:N picks the virtual screen's number (default: a random one from 500 up).
# Runs both on one virtual X screen with a window manager, alternating, and prints medians and
# ratios. The window manager matters: without one nothing is maximised, and each program keeps
# the size it asked for (Settings its layout's 812 x 612, the bare window Qt's small default),
# which skews the memory of their window buffers.
set -euo pipefail
. "$(dirname "$0")/../../scripts/deps.sh"
install_missing_packages openbox
build=${1:-build/release}
runs=${2:-21}
# The probes are built (or brought up to date) first; a folder without a build tree is taken as it is.
if [ "$build" = build/release ] && [ ! -f "$build/CMakeCache.txt" ]; then cmake --preset release >/dev/null; fi
if [ -f "$build/CMakeCache.txt" ]; then cmake --build "$build" --target startup_settings startup_bare startup_launch >/dev/null; fi

. "$(dirname "$0")/desktop.sh"
start_bench_desktop

# One unmeasured start of each first: the first start after a build also pays for reading the
# binaries and for the window manager's first mapping.
"$build/bin/startup_bare" >/dev/null 2>&1
"$build/bin/startup_settings" >/dev/null 2>&1

# Wall-clock figures mean little on a busy machine: say how busy it was.
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$(mktemp)
# The launcher hands each probe the exact moment of its exec.
for ((i = 0; i < runs; i++)); do
  "$build/bin/startup_launch" "$build/bin/startup_bare" 2>/dev/null | sed 's/^/bare /' >>"$results"
  "$build/bin/startup_launch" "$build/bin/startup_settings" 2>/dev/null | sed 's/^/settings /' >>"$results"
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { awk -v who="$1" -v what="$2" '$1 == who && $2 == what { print $3 }' "$results" | median; }

printf '%-22s %12s %12s %8s\n' "median of $runs runs" Settings bare ratio
for what in main_ms application_ms window_built_ms shown_ms first_paint_ms first_paint_rss_kib peak_rss_kib; do
  ours=$(figure settings "$what"); bare=$(figure bare "$what")
  # A probe built before a moment was reported has no figure for it.
  ratio=$(awk -v a="$ours" -v b="$bare" 'BEGIN { if (a == "" || b == "") print "-"; else printf "%.2f", a / b }')
  printf '%-22s %12s %12s %8s\n' "$what" "${ours:--}" "${bare:--}" "$ratio"
done
for what in setup_done_ms help_shown_ms; do
  ours=$(figure settings "$what")
  printf '%-22s %12s %12s %8s\n' "$what" "${ours:--}" "-" "-"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$results"
