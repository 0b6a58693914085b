#!/usr/bin/env bash
# Builds everything and runs every test: once as a debug build (with one whole session
# under valgrind's memcheck and the Debian package built, compared and tested installed),
# once more with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, where any
# report fails the test it comes from.
#
# The debug half's tests mostly wait on windows, window managers and dpkg; the sanitizer build
# runs meanwhile, and their output follows once both are done. Either half alone:
# bash scripts/build-and-test.sh debug|asan.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
set +e # the halves' results are gathered below
start=$(date +%s)

cmake --preset debug >/dev/null && cmake --preset asan >/dev/null || exit 1
cmake --build --preset debug || exit 1

debug_log=build/debug/test-command.log
ctest --preset debug >"$debug_log" 2>&1 &
debug_tests=$!
cmake --build --preset asan
asan_build=$?
wait "$debug_tests"
debug_status=$?
cat "$debug_log"

asan_status=$asan_build
if [ "$asan_build" -eq 0 ]; then
  ctest --preset asan
  asan_status=$?
fi

echo "test command: $(($(date +%s) - start)) s of wall time (debug tests exit $debug_status, sanitizer half exit $asan_status)"
[ "$debug_status" -eq 0 ] && [ "$asan_status" -eq 0 ]
