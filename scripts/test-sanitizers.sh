#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# and runs every test; any sanitizer report fails the test it comes from.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
