#!/usr/bin/env bash
# Builds the program (release, without the tests, benchmarks and tools) and runs it on the current display.
# Arguments go to the program: bash scripts/run.sh --list-cards
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program writes to standard output, so that what it prints (the cards' list) can be piped or
# kept; the installer's and the build's lines go to standard error.
{
  SETTINGS_DEPS=run . scripts/deps.sh
  cmake --preset release -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset release --target Settings
} >&2
# Without a display the program says so itself, and how to run it instead.
exec build/release/bin/Settings "$@"
