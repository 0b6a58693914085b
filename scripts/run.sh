#!/usr/bin/env bash
# Builds the program and runs it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target Settings
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: DISPLAY and WAYLAND_DISPLAY are both unset, so the window has nowhere to open." >&2
  echo "Run it on a virtual screen instead:  xvfb-run -a -s '-screen 0 1280x1024x24' build/release/bin/Settings" >&2
  exit 2
fi
exec build/release/bin/Settings
