#!/usr/bin/env bash
# Builds everything and runs every test: once as a debug build (with one whole session
# under valgrind's memcheck), once more with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the test it comes from.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
bash scripts/test-sanitizers.sh
