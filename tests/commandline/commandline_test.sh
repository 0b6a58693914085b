#!/usr/bin/env bash
# commandline_test.sh <program> <fixture folder>: the program's command line on a machine without a display.
# Each case runs the program with no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM and checks its exit code,
# its standard output and its standard error; a program that hangs or opens a window runs into the deadline.
set -u
program=$1 fixtures=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/fifo.dump"
failures=0

# run_case <name> <dump or -> <expected exit code> <expected stdout> <stderr pattern or -> <args...>
run_case() {
    local name=$1 dump=$2 expected_code=$3 expected_out=$4 err_pattern=$5
    shift 5
    local out err code
    local -a dump_env=(-u KELDRV_PCI_DUMP)
    [ "$dump" != - ] && dump_env=("KELDRV_PCI_DUMP=$dump")
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${dump_env[@]}" \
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
run_case "an unknown option" - 2 "" "^Settings: unknown option '--frobnicate'.*--help" --frobnicate
run_case "more than one option" - 2 "" "^Settings: .*--help" --version --help
run_case "no option and no display" - 1 "" "^Settings: no display.*--list-cards"

[ "$failures" = 0 ] && echo "all command-line cases pass"
exit "$failures"
