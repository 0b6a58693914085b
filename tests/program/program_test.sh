#!/usr/bin/env bash
# Whole-program tests: the built program on a real X server, driven from outside
# as a person would. Run under xvfb-run; see CMakeLists.txt beside this file.
#   program_test.sh <case>     with SETTINGS, XWIN and FIXTURES set
set -uo pipefail

readonly MAIN_TITLE="Setup"
readonly HELP_TITLE="Instructions for Settings utility"
readonly CARDS_TITLE="MZ-Trio/Quad/Quint Cards installed"
readonly POPUP_TITLE="Buffer Enable"
pid=""

fail() {
  echo "FAIL: $*" >&2
  [ -f "$TMPDIR/out.log" ] && sed "s/^/  program: /" "$TMPDIR/out.log" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

start_program() {
  KELDRV_PCI_DUMP="$FIXTURES/two_cards.dump" "$SETTINGS" >"$TMPDIR/out.log" 2>&1 &
  pid=$!
  "$XWIN" wait "$MAIN_TITLE" 15000 || fail "no window \"$MAIN_TITLE\""
}

# Waits for the program to end by itself and sets `code` to its exit code.
# (No command substitution here: only this shell can wait for its child.)
wait_for_exit() {
  local seconds=$1 i
  code=timeout
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; code=$?; pid=""; return 0
    fi
    sleep 0.1
  done
}

focus() {
  local id
  id=$("$XWIN" id "$1") || fail "no window \"$1\" to focus"
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  local i
  for ((i = 0; i < 60; i++)); do
    [ "$(xdotool getwindowfocus)" = "$id" ] && return 0
    sleep 0.05
  done
}

case_close_box() {
  start_program
  "$XWIN" wait "$CARDS_TITLE" 10000 || fail "the installed-cards window did not open"
  "$XWIN" wait "$HELP_TITLE" 10000 || fail "the help window did not open after start"
  "$XWIN" close "$MAIN_TITLE"
  wait_for_exit 10
  [ "$code" = 0 ] || fail "closing \"$MAIN_TITLE\" ended with exit code $code"
}

case_exit_menu() {
  start_program
  "$XWIN" wait "$HELP_TITLE" 10000 || fail "the help window did not open after start"
  focus "$MAIN_TITLE"
  xdotool key alt+f
  "$XWIN" popup "$pid" 10000 || fail "Alt+F opened no menu"
  xdotool key e
  wait_for_exit 10
  [ "$code" = 0 ] || fail "File > Exit ended with exit code $code"
}

case_start_button() {
  start_program
  "$XWIN" wait "$HELP_TITLE" 10000 || fail "the help window did not open after start"
  focus "$HELP_TITLE"
  xdotool key Return
  "$XWIN" wait "$POPUP_TITLE" 10000 || fail "Start did not open \"$POPUP_TITLE\""
  "$XWIN" gone "$HELP_TITLE" 5000 || fail "Start left the help window open"
  "$XWIN" close "$MAIN_TITLE"
  wait_for_exit 10
  [ "$code" = 0 ] || fail "exit code $code"
}

case_needs_driver_library() {
  # The program alone, without libKELDRV.so beside it: the loader must refuse it.
  cp "$SETTINGS" "$TMPDIR/Settings"
  local output code
  output=$("$TMPDIR/Settings" 2>&1); code=$?
  [ "$code" -ne 0 ] || fail "started without its driver library"
  grep -q "error while loading shared libraries: libKELDRV.so" <<<"$output" \
    || fail "unexpected output without the driver library: $output"
}

# The window icon comes in the sizes title bars and task bars draw; larger pictures (the 256-pixel one)
# come from the installed icon theme through the desktop entry: sent with each window they cost
# several milliseconds at start.
case_window_icon() {
  start_program
  local sizes
  sizes=$("$XWIN" icons "$MAIN_TITLE") || fail "the main window has no icon"
  [ "$sizes" = "16x16 32x32 64x64" ] || fail "the main window's icons are $sizes"
  "$XWIN" close "$MAIN_TITLE"
  wait_for_exit 10
  [ "$code" = 0 ] || fail "exit code $code"
}

# Opens a menu of the main window and chooses an entry by keys until the window titled $3 shows.
# Under memcheck the first key may come before the window has taken the focus, so the keys are tried again.
choose_from_menu() {
  local try
  for try in 1 2 3; do
    focus "$MAIN_TITLE"
    xdotool key "$1"
    if "$XWIN" popup "$pid" 20000; then
      xdotool key "$2"
      "$XWIN" wait "$3" 20000 && return 0
    fi
    xdotool key Escape
  done
  return 1
}

# Start, pin a popup, open the help and the installed-cards window, exit: under valgrind's memcheck, with
# no error and no definite leak. Windows appear some twenty times slower there, hence the long waits.
case_memcheck() {
  KELDRV_PCI_DUMP="$FIXTURES/two_cards.dump" valgrind --tool=memcheck --error-exitcode=97 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions="$MEMCHECK_SUPPRESSIONS" --gen-suppressions=all --num-callers=30 --child-silent-after-fork=yes \
    --log-file="$TMPDIR/memcheck.log" "$SETTINGS" >"$TMPDIR/out.log" 2>&1 &
  pid=$!
  "$XWIN" wait "$MAIN_TITLE" 120000 || fail "no window \"$MAIN_TITLE\""
  "$XWIN" wait "$CARDS_TITLE" 60000 || fail "the installed-cards window did not open"
  "$XWIN" wait "$HELP_TITLE" 60000 || fail "the help window did not open after start"
  focus "$HELP_TITLE"
  xdotool key Return
  "$XWIN" wait "$POPUP_TITLE" 60000 || fail "Start did not open \"$POPUP_TITLE\""
  choose_from_menu alt+s i "Interrupt Enable" || fail "Settings > Interrupt Enable opened no popup"
  "$XWIN" close "$CARDS_TITLE"
  "$XWIN" gone "$CARDS_TITLE" 30000 || fail "the installed-cards window did not close"
  choose_from_menu alt+f Return "$CARDS_TITLE" || fail "File > Display ... Cards Installed did not show the window again"
  "$XWIN" close "$MAIN_TITLE"
  wait_for_exit 120
  if [ "$code" != 0 ]; then
    sed 's/^/  memcheck: /' "$TMPDIR/memcheck.log" >&2
    fail "exit code $code under memcheck (97: memcheck found errors)"
  fi
  grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost" "$TMPDIR/memcheck.log"
}

TMPDIR=$(mktemp -d); trap 'rm -rf "$TMPDIR"; [ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT
"case_$1"
echo "PASS: $1"
