#!/usr/bin/env bash
# Builds and runs the tests that cover what the working tree changed, in the debug build:
#   bash scripts/test-changed.sh            changes against HEAD, staged or not, and new files
#   bash scripts/test-changed.sh main~3     changes since that commit as well
#   bash scripts/test-changed.sh --areas highlight toolkit    the named test areas
# The test areas are the folders of tests/; each CTest entry carries its folder's name as a label.
# AREAS_FOR below says which areas cover which folder of the program; docs/testing.md has the table.
set -euo pipefail
cd "$(dirname "$0")/.."

# Folder of the tree (longest prefix first) -> the test areas that cover it.
AREAS_FOR=(
  "toolkit/wm/|toolkit program"
  "toolkit/RtfReader|rtf"
  "toolkit/|toolkit rtf"
  "SetupCtrls/Accessibility|accessibility"
  "SetupCtrls/Supporter|supporter template"
  "SetupCtrls/SetupSupporter|supporter template"
  "SetupCtrls/SetupForms|supporter template"
  "SetupCtrls/|controls boardimage highlight keyboard"
  "template/|template keyboard sessions"
  "Settings/|commandline"
  "KELDRV/|driver"
  "linuxdriver/|driver"
  "tests/support/|toolkit"
  "debian/|package"
  "data/60-mz-settings.rules|driver"
  "data/|install"
  "cmake/|install"
  "tools/|tools"
)

areas_of() {
  local path=$1 entry prefix
  case $path in
    tests/*/*)
      local area=${path#tests/}
      echo "${area%%/*}"
      return
      ;;
  esac
  for entry in "${AREAS_FOR[@]}"; do
    prefix=${entry%%|*}
    if [[ $path == "$prefix"* ]]; then
      echo "${entry#*|}" | tr ' ' '\n'
      return
    fi
  done
}

if [ "${1:-}" = --areas ]; then
  shift
  areas=("$@")
else
  base=${1:-HEAD}
  mapfile -t changed < <({ git diff --name-only "$base" --; git ls-files --others --exclude-standard; } | sort -u)
  mapfile -t areas < <(for path in "${changed[@]}"; do areas_of "$path"; done | sort -u)
fi
if [ "${#areas[@]}" -eq 0 ]; then
  echo "No test area covers what changed."
  exit 0
fi
echo "Test areas: ${areas[*]}"

[ -f build/debug/build.ninja ] || { SETTINGS_DEPS=run . scripts/deps.sh; cmake --preset debug >/dev/null; }
targets=()
for area in "${areas[@]}"; do targets+=("tests_$area"); done
cmake --build --preset debug --target "${targets[@]}"
labels=$(IFS='|'; echo "${areas[*]}")
ctest --preset debug -L "^($labels)\$"
