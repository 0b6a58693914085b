#!/usr/bin/env bash
# Start-up of Settings against a bare Qt program, side by side in one run:
#   bash bench/startup/compare.sh [build-dir] [runs]     (default build/release, 15 runs)
# Runs both on one virtual X screen, alternating, and prints medians and ratios.
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
fixture="$(cd "$(dirname "$0")/../.." && pwd)/tests/driver/fixtures/two_cards.dump"

display=:$((500 + RANDOM % 300))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb KELDRV_PCI_DUMP=$fixture

results=$(mktemp)
for ((i = 0; i < runs; i++)); do
  "$build/bin/startup_bare" 2>/dev/null | sed 's/^/bare /' >>"$results"
  "$build/bin/startup_settings" 2>/dev/null | sed 's/^/settings /' >>"$results"
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { awk -v who="$1" -v what="$2" '$1 == who && $2 == what { print $3 }' "$results" | median; }

printf '%-22s %12s %12s %8s\n' "median of $runs runs" Settings bare ratio
for what in first_paint_ms peak_rss_kib; do
  ours=$(figure settings "$what"); bare=$(figure bare "$what")
  printf '%-22s %12s %12s %8s\n' "$what" "$ours" "$bare" "$(awk -v a="$ours" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
done
for what in setup_done_ms help_shown_ms; do
  printf '%-22s %12s %12s %8s\n' "$what" "$(figure settings "$what")" "-" "-"
done
rm -f "$results"
