#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
