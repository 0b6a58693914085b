#!/usr/bin/env bash
# Builds everything and runs every test: once as a debug build (with one whole session
# under valgrind's memcheck), once more with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the test it comes from.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-and-test.sh debug
bash scripts/build-and-test.sh asan
