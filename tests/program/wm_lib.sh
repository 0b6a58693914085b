#!/usr/bin/env bash
# Shared steps of the whole-program tests that need a desktop: an X server of their own,
# a window manager on it, and waiting for windows and their properties instead of sleeping.
# Sourced; the caller sets SETTINGS (the program), XWIN (the xwin helper) and FIXTURES (the
# driver's dumps). The program and the desktop stop, and the scratch folder goes, when the test ends.

# The program's window titles.
readonly MAIN_TITLE="Setup"
readonly HELP_TITLE="Instructions for Settings utility"
readonly TECH_TITLE="Technical Support"
readonly CARDS_TITLE="MZ-Trio/Quad/Quint Cards installed"
readonly BUFFER_TITLE="Buffer Enable"

desktop_pids=()
program_pid=""
TMPDIR=$(mktemp -d)
PROGRAM_LOG="$TMPDIR/program.log"

# Milliseconds since the epoch, without a process of its own.
now_ms() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((t / 1000))
}
TEST_STARTED_MS=$(now_ms)

# Names the step the test is at, with the seconds since it started: a test stopped at its time limit
# shows in its output where it was, and a failure names its step.
CURRENT_STEP="start"
STEP_BASE=""
print_step() {
  local ms=$(($(now_ms) - TEST_STARTED_MS))
  printf '[%d.%01d s] %s\n' $((ms / 1000)) $((ms % 1000 / 100)) "$*"
}
step() {
  STEP_BASE=$*
  CURRENT_STEP=$*
  print_step "$*"
}
# A part of the current step (the shared starts below): named within it.
substep() {
  CURRENT_STEP=${STEP_BASE:+$STEP_BASE: }$*
  print_step "  $*"
}

fail() {
  echo "FAIL (at step: $CURRENT_STEP): $*" >&2
  [ -n "${PROGRAM_LOG:-}" ] && [ -f "$PROGRAM_LOG" ] && sed "s/^/  program: /" "$PROGRAM_LOG" >&2
  exit 1
}

# Whether a process has ended (gone, or a child of ours not yet reaped).
has_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -z "$state" ] || [[ $state == Z* ]]
}

stop_desktop() {
  local pid i
  # Last started first: the manager (and its bus) before the X server it runs on. A session bus
  # runner leaves its manager running when it is killed, so the manager goes by its parent. One that
  # does not end on SIGTERM within 3 s (fluxbox, now and then) gets SIGKILL.
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid=${desktop_pids[$i]}
    pkill -P "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
    wait_until 3000 has_ended "$pid" || { pkill -KILL -P "$pid"; kill -KILL "$pid"; } 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  desktop_pids=()
}

# Starts the program on the current display with the two-card dump, its output in PROGRAM_LOG.
launch_program() {
  substep "starting the program"
  KELDRV_PCI_DUMP="$FIXTURES/two_cards.dump" "$SETTINGS" >>"$PROGRAM_LOG" 2>&1 &
  program_pid=$!
}

stop_program() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  program_pid=""
}
trap 'stop_program; stop_desktop; rm -rf "$TMPDIR"' EXIT

# Runs a command every 50 ms until it succeeds or the milliseconds have run out, by the clock: a
# command that is slow to answer does not stretch the wait.
wait_until() {
  local ms=$1; shift
  local deadline=$(($(now_ms) + ms))
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    (($(now_ms) < deadline)) || return 1
    sleep 0.05
  done
}

# Starts an X server of the given size on a free display and makes it this shell's DISPLAY. The
# server picks the number itself (the first whose lock it can take) and reports it once it accepts
# clients, so servers of other tests running at the same time are never disturbed.
start_x() {
  local size=$1 number report="${TMPDIR:-/tmp}/xvfb-display.$$"
  substep "starting an X server of $size"
  : >"$report"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$report" >/dev/null 2>&1 &
  desktop_pids+=($!)
  wait_until 10000 grep -q '[0-9]' "$report" || fail "no X server started"
  number=$(tr -dc '0-9' <"$report")
  export DISPLAY=":$number"
  wait_until 10000 xprop -root _NET_NONE || fail "the X server :$number did not start"
}

# Starts Xorg with the dummy driver on a free display, made this shell's DISPLAY, with two outputs of
# its own: DUMMY0 1280x1024 at 0,0, primary, and DUMMY1 1920x1080 right of it. Qt and the managers
# follow real outputs, where monitors set with xrandr --setmonitor on Xvfb are taken otherwise.
start_xorg_two_outputs() {
  local conf="$TMPDIR/dummy.conf" report="$TMPDIR/xorg-display.$$" number
  cat >"$conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1200
  EndSubSection
EndSection
CONF
  : >"$report"
  Xorg -displayfd 3 -config "$conf" -noreset -nolisten tcp -logfile "$TMPDIR/xorg.log" 3>"$report" >/dev/null 2>&1 &
  desktop_pids+=($!)
  wait_until 10000 grep -q '[0-9]' "$report" || fail "Xorg did not start: $(tail -5 "$TMPDIR/xorg.log" 2>/dev/null)"
  number=$(tr -dc '0-9' <"$report")
  export DISPLAY=":$number"
  wait_until 10000 xprop -root _NET_NONE || fail "the X server :$number did not start"
  xrandr --output DUMMY0 --mode 1280x1024 --primary && xrandr --addmode DUMMY1 1920x1080 \
    && xrandr --output DUMMY1 --mode 1920x1080 --right-of DUMMY0 || fail "xrandr could not make the two outputs"
}

# The manager's check window names itself too (a property left behind by one that is gone does not).
wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"
}

# Starts a window manager on the current display: openbox, xfwm4 (Xfce) or mutter (GNOME's, in
# X11 mode), or for runs by hand metacity, marco, icewm, fluxbox, kwin_x11 or i3. xfwm4 reads its settings through xfconf on a session bus, and mutter wants one too:
# each gets a bus of its own, which ends with it.
start_wm() {
  local log="${TMPDIR:-/tmp}/$1.log"
  substep "starting $1"
  case $1 in
    openbox) openbox --sm-disable >"$log" 2>&1 & ;;
    xfwm4) dbus-run-session -- xfwm4 --sm-client-disable --compositor=off >"$log" 2>&1 & ;;
    mutter) dbus-run-session -- mutter --x11 --sm-disable >"$log" 2>&1 & ;;
    # The windows suite runs under these as well (tests/program/CMakeLists.txt).
    metacity | marco) dbus-run-session -- "$1" --sm-disable >"$log" 2>&1 & ;;
    icewm) icewm >"$log" 2>&1 & ;;
    # With no root command its style's background goes through fbsetbg, which finds no wallpaper
    # setter here and says so in a window of its own that takes the focus.
    fluxbox)
      printf 'session.screen0.rootCommand: true\n' >"${TMPDIR:-/tmp}/fluxbox.init"
      fluxbox -rc "${TMPDIR:-/tmp}/fluxbox.init" >"$log" 2>&1 &
      ;;
    kwin_x11) dbus-run-session -- kwin_x11 >"$log" 2>&1 & ;;
    i3)
      printf 'font pango:monospace 8\n' >"${TMPDIR:-/tmp}/i3.config"
      i3 -c "${TMPDIR:-/tmp}/i3.config" >"$log" 2>&1 &
      ;;
    *) fail "no window manager \"$1\"" ;;
  esac
  desktop_pids+=($!)
  wait_until 20000 wm_running || fail "$1 did not start: $(cat "$log")"
}
start_openbox() { start_wm openbox; }

# The id of the viewable top-level window with this exact title, waiting up to 10 s for it.
window_id() {
  "$XWIN" wait "$1" 10000 >/dev/null || return 1
  "$XWIN" id "$1"
}

# left top width height of a window's client area on the screen.
client_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# left right top bottom of the frame the window manager announces for a window (0 0 0 0 without one).
frame_extents() {
  local values
  values=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  echo "${values:-0 0 0 0}"
}

# left top width height of a window with its frame.
outer_rect() {
  local x y w h l r t b
  read -r x y w h <<<"$(client_rect "$1")"
  read -r l r t b <<<"$(frame_extents "$1")"
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Whether the window is mapped (not minimised, not hidden).
is_viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
is_gone() { ! "$XWIN" wait "$1" 0 >/dev/null 2>&1; }

# Minimises the main window (id $1) and restores it: every window titled in the rest of the
# arguments must go with it and come back. Failures name the round, "$ROUND" (empty for none).
minimise_and_restore() {
  local main_id=$1 title
  shift
  xdotool windowminimize "$main_id"
  for title in "$@"; do
    wait_until 5000 is_gone "$title" || fail "${ROUND:-}\"$title\" stayed on the screen when the main window was minimised"
  done
  xdotool windowactivate "$main_id" 2>/dev/null
  for title in "$@"; do
    "$XWIN" wait "$title" 5000 || fail "${ROUND:-}\"$title\" did not come back with the main window"
  done
}

focus() {
  local id
  id=$(window_id "$1") || fail "no window \"$1\" to focus"
  timeout 5 xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  wait_until 3000 has_focus "$id"
}
has_focus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# Opens a main-menu entry by its keys, e.g. menu_keys alt+s b: the entry's key goes to the
# drop-down once it shows.
menu_keys() {
  focus "$MAIN_TITLE"
  menu_keys_to_focus "$@"
}

# The same, to the window that has the focus, without asking the manager to activate it.
menu_keys_to_focus() {
  "$XWIN" nopopup "$program_pid" 3000 || fail "a menu of the program stayed open"
  xdotool key "$1"
  "$XWIN" popup "$program_pid" 5000 || fail "$1 opened no menu"
  xdotool key "$2"
}

has_frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; }
