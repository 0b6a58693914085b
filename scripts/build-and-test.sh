#!/usr/bin/env bash
# Configures, builds and tests one CMake preset, installing the Debian packages it needs first:
#   bash scripts/build-and-test.sh debug    the debug build's suite
#   bash scripts/build-and-test.sh asan     the suite with AddressSanitizer, LeakSanitizer and
#                                           UndefinedBehaviorSanitizer; any report fails its test
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset "$1" >/dev/null
cmake --build --preset "$1"
ctest --preset "$1"
