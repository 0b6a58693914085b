#!/usr/bin/env bash
# The program on a Wayland session: weston, headless, with XWayland. Without a platform chosen
# the program must run through XWayland: its windows appear on the X display weston opened. With
# QT_QPA_PLATFORM=wayland the user's choice holds. Needs SETTINGS, XWIN and FIXTURES.
# Headless weston has no input devices and XWayland hands X clients only the input that comes
# through the compositor, so XTEST keys never reach the program; a key sent to a window itself
# (XSendEvent) does, and presses the help window's Start. Where the popup then stands is weston's
# choice: its window manager ignores the position an X client asks for (xdotool windowmove leaves
# any window where weston put it), so the placement rule is tested under openbox instead.
set -uo pipefail
source "$(dirname "$0")/wm_lib.sh"

# weston opens its X display on the lowest free number and says which in its log.
export XDG_RUNTIME_DIR="$TMPDIR/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="wayland-settings-$$"
weston --backend=headless-backend.so --width=1024 --height=640 --xwayland \
  --socket="$socket" --idle-time=0 --log="$TMPDIR/weston.log" >/dev/null 2>&1 &
desktop_pids+=($!)
wait_until 15000 grep -q 'xserver listening on display' "$TMPDIR/weston.log" || fail "weston did not start XWayland: $(cat "$TMPDIR/weston.log")"
export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$TMPDIR/weston.log" | head -1)
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
echo "weston's X display: $DISPLAY"

launch_program
for title in "$MAIN_TITLE" "$HELP_TITLE" "$CARDS_TITLE"; do
  window_id "$title" >/dev/null || fail "\"$title\" did not appear on weston's X display $DISPLAY"
done
# Start opens the Buffer popup, a window of the main window's on the same X display.
main_id=$(window_id "$MAIN_TITLE")
xdotool key --window "$(window_id "$HELP_TITLE")" Return
buffer_id=$(window_id "$BUFFER_TITLE") || fail "Start did not open \"$BUFFER_TITLE\" on weston's X display"
transient=$(xprop -id "$buffer_id" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[ "$((transient))" = "$main_id" ] || fail "the popup is transient for $transient, not for the main window $main_id"
stop_program

# The user's own choice of platform holds: a native Wayland client shows nothing on the X display.
# Its main window is a Wayland toplevel once the client names it (the protocol log says when).
: >"$PROGRAM_LOG"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client launch_program
wait_until 20000 grep -q "set_title(\"$MAIN_TITLE\")" "$PROGRAM_LOG" || fail "the program did not run as a Wayland client: $(tail -5 "$PROGRAM_LOG")"
! "$XWIN" wait "$MAIN_TITLE" 0 2>/dev/null || fail "with QT_QPA_PLATFORM=wayland the program still ran through XWayland"
echo "PASS: wayland"
