#!/usr/bin/env bash
# commandline_test.sh <program> <fixture folder>: the program's command line on a machine without a display.
# Each case runs the program with no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM (unless the case names one that
# cannot be reached) and checks its exit code, its standard output and its standard error; a program that hangs
# or opens a window runs into the deadline. The platforms that need no display (offscreen, minimal, vnc) show
# the window; those cases wait for it instead.
set -u
program=$(realpath "$1") fixtures=$2
scratch=$(mktemp -d)
server_pid=""
wayland_pids=()
trap '[ -n "$server_pid" ] && kill "$server_pid"; [ ${#wayland_pids[@]} -gt 0 ] && kill "${wayland_pids[@]}"; rm -rf "$scratch"' EXIT
mkfifo "$scratch/fifo.dump"
failures=0

# Set around a run_case: variables for the program's environment (case_env), and where its standard output
# goes instead of being captured (stdout_to: a file, or "closed").
case_env=()
stdout_to=""

run_program() {
    case "$stdout_to" in
    "") "$@" ;;
    closed) "$@" >&- ;;
    *) "$@" >"$stdout_to" ;;
    esac
}

# run_case <name> <dump or -> <expected exit code> <expected stdout> <stderr pattern or -> <args...>
run_case() {
    local name=$1 dump=$2 expected_code=$3 expected_out=$4 err_pattern=$5
    shift 5
    local out err code
    local -a dump_env=(-u KELDRV_PCI_DUMP)
    [ "$dump" != - ] && dump_env=("KELDRV_PCI_DUMP=$dump")
    out=$(run_program env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${dump_env[@]}" "${case_env[@]}" \
          timeout 30 "$program" "$@" 2>"$scratch/stderr")
    code=$?
    err=$(cat "$scratch/stderr")
    local problems=()
    [ "$code" = "$expected_code" ] || problems+=("exit code $code, expected $expected_code")
    [ "$out" = "$expected_out" ] || problems+=("stdout was [$out], expected [$expected_out]")
    if [ "$err_pattern" = - ]; then
        [ -z "$err" ] || problems+=("stderr was [$err], expected nothing")
    else
        grep -Eq -- "$err_pattern" <<<"$err" || problems+=("stderr [$err] does not match /$err_pattern/")
        [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || problems+=("stderr is not one line: [$err]")
    fi
    if [ ${#problems[@]} -gt 0 ]; then
        echo "FAIL: $name" >&2
        printf '    %s\n' "${problems[@]}" >&2
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

help_text=$("$program" --help 2>/dev/null)
run_case "--help prints the usage and the options" - 0 "$help_text" - --help
for option in --list-cards --help --version KELDRV_PCI_DUMP QT_QPA_PLATFORM; do
    grep -q -- "$option" <<<"$help_text" || { echo "FAIL: --help does not mention $option" >&2; failures=$((failures + 1)); }
done
run_case "--version prints name and version" - 0 "Settings 1.0" - --version
run_case "--list-cards prints each card as the installed-cards window does" "$fixtures/two_cards.dump" 0 \
    "$(printf 'MZ-Quad\nBase Address: DC00\nMZ-Trio\nBase Address: 1D000')" - --list-cards
run_case "--list-cards on a bus without the family" "$fixtures/empty.dump" 0 "No Card Found" - --list-cards
run_case "--list-cards with a FIFO as the dump" "$scratch/fifo.dump" 0 "No Card Found" \
    "^KELDRV: .*is not a regular file" --list-cards
run_case "--list-cards with an empty file as the dump" "$fixtures/zero_bytes.dump" 0 "No Card Found" \
    "^KELDRV: the bus dump .*zero_bytes.dump is empty; no cards read from it$" --list-cards
run_case "an unknown option" - 2 "" "^Settings: unknown option '--frobnicate'.*--help" --frobnicate
run_case "more than one option" - 2 "" "^Settings: .*--help" --version --help
run_case "no option and no display" - 1 "" "^Settings: no display.*--list-cards"

# Output that cannot be written is an error, not a silent success.
stdout_to=/dev/full
run_case "--help on a full disk" - 1 "" "^Settings: write error: No space left on device$" --help
run_case "--version on a full disk" - 1 "" "^Settings: write error: No space left on device$" --version
run_case "--list-cards on a full disk" "$fixtures/two_cards.dump" 1 "" \
    "^Settings: write error: No space left on device$" --list-cards
stdout_to=closed
run_case "--list-cards with standard output closed" "$fixtures/two_cards.dump" 1 "" \
    "^Settings: write error: Bad file descriptor$" --list-cards
stdout_to=""

# A display that is named but does not answer: the same one line as without one, not Qt's abort.
free_display=""
for number in $(seq 700 799); do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then free_display=$number; break; fi
done
case_env=("DISPLAY=:$free_display")
run_case "a display without an X server" - 1 "" "^Settings: no display.*':$free_display'.*--list-cards"
# A compositor that is gone leaves its socket behind.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$scratch/wayland-gone"
case_env=("WAYLAND_DISPLAY=$scratch/wayland-gone")
run_case "a Wayland display whose compositor is gone, no X display" - 1 "" \
    "^Settings: no display.*wayland-gone.*Connection refused.*--list-cards"
# Sockets that accept the connection with no compositor behind them: one closes it at once, one holds it and
# never answers. Qt's Wayland plugin would fail on the first and wait for good on the second.
# serve_wayland <socket> <close|hold|answer>: answer replies to each request as a compositor replies to a sync.
serve_wayland() {
    python3 - "$@" <<'PY' &
import socket, struct, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen()
held = []
while True:
    client, _ = server.accept()
    if sys.argv[2] == "close":
        client.close()
    elif sys.argv[2] == "answer":
        request = client.recv(12)
        if len(request) == 12:
            client.sendall(struct.pack("=III", 2, 12 << 16, 1))
        held.append(client)
    else:
        held.append(client)
PY
    wayland_pids+=($!)
    for _ in $(seq 100); do [ -S "$1" ] && return; sleep 0.05; done
}
serve_wayland "$scratch/wayland-closing" close
serve_wayland "$scratch/wayland-silent" hold
serve_wayland "$scratch/wayland-answering" answer
case_env=("WAYLAND_DISPLAY=$scratch/wayland-closing")
run_case "a Wayland socket that closes without a compositor, no X display" - 1 "" \
    "^Settings: no display.*wayland-closing.*closes the connection.*--list-cards"
case_env=("WAYLAND_DISPLAY=$scratch/wayland-silent")
run_case "a Wayland socket that never answers, no X display" - 1 "" \
    "^Settings: no display.*wayland-silent.*does not answer within.*--list-cards"

# Without Qt's Wayland plugin (qt6-wayland not installed): the program and its driver library in a folder of
# their own whose qt.conf points Qt at a plugin folder without the Wayland platform. Once chosen, and as
# the fallback of a Wayland session without XWayland, Qt would abort; the program says so in one line.
noplugin=$scratch/noplugin
mkdir -p "$noplugin/bin" "$noplugin/plugins/platforms"
cp "$program" "$noplugin/bin/Settings"
cp -r "$(dirname "$program")/../lib" "$noplugin/lib"
printf '[Paths]\nPlugins=%s\n' "$noplugin/plugins" >"$noplugin/bin/qt.conf"
program=$noplugin/bin/Settings
for chosen in wayland ""; do
    case_env=("WAYLAND_DISPLAY=$scratch/wayland-answering" "QT_PLUGIN_PATH=" "QT_QPA_PLATFORM=$chosen")
    how="QT_QPA_PLATFORM=wayland"
    [ -z "$chosen" ] && how="no X display"
    run_case "a Wayland display without Qt's Wayland plugin, $how" - 1 "" \
        '^Settings: no display.*Qt: .*platform plugin "wayland".*--list-cards'
done
program=$(realpath "$1")

# Every platform Qt can be asked for. Those that need a display, a screen or a device give the one line and
# exit code 1 when theirs is not there; each case names one that cannot be there on any machine, so that a
# builder with a framebuffer or a graphics card gets the same result.
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)/platforms
printf '{"device": "%s"}\n' "$scratch/no-dri-card" >"$scratch/kms.json"
while IFS='|' read -r platform pattern settings; do
    platform=${platform//@scratch@/$scratch} settings=${settings//@scratch@/$scratch}
    missing=""
    for plugin in ${platform//;/ }; do
        plugin=${plugin%%:*}
        [ "$plugin" = nonesuch ] || ls "$plugins/libq$plugin"*.so >/dev/null 2>&1 || missing=$plugin
    done
    if [ -n "$missing" ]; then
        echo "skipped: QT_QPA_PLATFORM=$platform (no plugin $missing in $plugins)"
        continue
    fi
    read -ra case_env <<<"QT_QPA_PLATFORM=$platform $settings"
    run_case "QT_QPA_PLATFORM=$platform without its display, screen or device" - 1 "" \
        "^Settings: no display.*$pattern.*--list-cards"
done <<'TABLE'
xcb|DISPLAY is not set|
wayland|wayland-none.*does not answer|WAYLAND_DISPLAY=@scratch@/wayland-none
xcb;wayland|DISPLAY is not set; .*wayland-none|WAYLAND_DISPLAY=@scratch@/wayland-none
linuxfb:fb=@scratch@/no-fb|no-fb.*'linuxfb' has no screen|
eglfs|Could not open DRM device .*no-dri-card|QT_QPA_EGLFS_INTEGRATION=eglfs_kms QT_QPA_EGLFS_KMS_CONFIG=@scratch@/kms.json
vkkhrdisplay|'vkkhrdisplay' shows Vulkan windows only|
nonesuch|platform plugin "nonesuch"|
TABLE
case_env=()

# The platforms that draw into memory (offscreen, minimal) or serve the window to remote viewers (vnc) show it
# wherever the program runs: chosen on purpose, they start the program as on a desktop. Each case waits for its
# platform's sign that the window is there and requires the program to be still running then. Every sign comes
# after the program's own checks of the platform: Qt's note that the platform cannot raise a window comes as
# the main window is shown, the minimal platform's first frame picture as it is painted, and the VNC server's
# greeting once the event loop runs (Qt accepts a viewer's connection there).
# run_shown_case <platform> <sign: a file in the working folder | "stderr:<text>" | "vnc:<port>">
run_shown_case() {
    local platform=$1 sign=$2 pid shown=false
    local folder=$scratch/shown-${platform%%:*}
    if ! ls "$plugins/libq${platform%%:*}.so" >/dev/null 2>&1; then
        echo "skipped: QT_QPA_PLATFORM=$platform (no plugin ${platform%%:*} in $plugins)"
        return
    fi
    mkdir -p "$folder"
    (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM="$platform" QT_DEBUG_BACKINGSTORE=1 \
        timeout 60 "$program" >"$folder/stdout" 2>"$folder/stderr") &
    pid=$!
    for _ in $(seq 600); do
        case $sign in
        stderr:*) grep -qF -- "${sign#stderr:}" "$folder/stderr" && shown=true ;;
        vnc:*) python3 -c 'import socket, sys; s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
sys.exit(0 if s.recv(12).startswith(b"RFB ") else 1)' "${sign#vnc:}" 2>/dev/null && shown=true ;;
        *) [ -e "$folder/$sign" ] && shown=true ;;
        esac
        $shown && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if $shown && kill -0 "$pid" 2>/dev/null; then
        echo "ok: QT_QPA_PLATFORM=$platform shows the window"
    else
        echo "FAIL: QT_QPA_PLATFORM=$platform: no sign of the window ($sign); stderr: $(cat "$folder/stderr")" >&2
        failures=$((failures + 1))
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
run_shown_case offscreen "stderr:This plugin does not support raise()"
# What Qt notes while a platform starts is held back, in case it becomes the reason of the one line; once the
# platform has started it goes out after all (here: no XDG_RUNTIME_DIR, which Qt notes as it starts).
if grep -qF "XDG_RUNTIME_DIR not set" "$scratch/shown-offscreen/stderr" 2>/dev/null ||
    ! ls "$plugins/libqoffscreen.so" >/dev/null 2>&1; then
    echo "ok: a note held back while the platform started went out once it had started"
else
    echo "FAIL: the note Qt gave while the platform started never went out; stderr: $(cat "$scratch/shown-offscreen/stderr")" >&2
    failures=$((failures + 1))
fi
# The minimal platform writes each frame to a picture when asked (QT_DEBUG_BACKINGSTORE).
run_shown_case minimal output0000.png
vnc_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
run_shown_case "vnc:port=$vnc_port" "vnc:$vnc_port"

# An X server that refuses this user, as for sudo without the user's cookie.
xauth -q -f "$scratch/server.auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
: >"$scratch/client.auth"
: >"$scratch/display"
Xvfb -displayfd 3 -auth "$scratch/server.auth" -nolisten tcp -screen 0 640x480x24 3>"$scratch/display" \
    >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 200); do grep -q '[0-9]' "$scratch/display" && break; sleep 0.05; done
refusing=$(tr -dc '0-9' <"$scratch/display")
if [ -n "$refusing" ]; then
    case_env=("DISPLAY=:$refusing" "XAUTHORITY=$scratch/client.auth")
    run_case "an X server that refuses this user" - 1 "" "^Settings: no display.*':$refusing' refuses.*--list-cards"
else
    echo "FAIL: no X server started for the refusing-display case" >&2
    failures=$((failures + 1))
fi
kill "$server_pid"
server_pid=""
case_env=()

[ "$failures" = 0 ] && echo "all command-line cases pass"
exit "$failures"
