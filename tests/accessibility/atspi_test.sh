#!/usr/bin/env bash
# The program as a screen reader meets it: started with its accessibility bridge on, in a
# session bus of its own, and read through AT-SPI by atspi_tree.py. Run under xvfb-run and
# dbus-run-session; see CMakeLists.txt beside this file.
#   atspi_test.sh      with SETTINGS and FIXTURES set
set -uo pipefail
here=$(dirname "$0")

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
KELDRV_PCI_DUMP="$FIXTURES/two_cards.dump" "$SETTINGS" >"${TMPDIR:-/tmp}/atspi-settings.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT

# Debian's own interpreter, which the python3-pyatspi package installs into.
/usr/bin/python3 "$here/atspi_tree.py"
code=$?
[ $code -ne 0 ] && sed 's/^/  program: /' "${TMPDIR:-/tmp}/atspi-settings.log" >&2
exit $code
