#!/usr/bin/env bash
# The virtual desktop the start-up probes run on, shared by compare.sh and profile.sh (sourced):
# a 1280 x 1024 X screen with openbox, the two-card dump as the bus. STARTUP_DISPLAY=:N picks the
# screen's number (default: a random one from 500 up). Both stop when the calling script ends.
start_bench_desktop() {
  local fixture display
  fixture="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/driver/fixtures/two_cards.dump"
  display=${STARTUP_DISPLAY:-:$((500 + RANDOM % 300))}
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  bench_xvfb=$!
  sleep 1
  export DISPLAY=$display QT_QPA_PLATFORM=xcb KELDRV_PCI_DUMP=$fixture
  openbox >/dev/null 2>&1 &
  bench_wm=$!
  trap 'kill $bench_wm $bench_xvfb 2>/dev/null' EXIT
  sleep 1
}
