#!/usr/bin/env bash
# Fails, listing the files, when a C or C++ source of the tree differs from what clang-format makes of it.
# The style is the one in .clang-format at the root; the formatter is Debian 12's clang-format 14,
# as other versions break some lines differently.
set -euo pipefail
root=$1
cd "$root"
formatter=$(command -v clang-format-14 || command -v clang-format)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
# One run over all files: clang-format names each file it would change in its warnings.
report=$("$formatter" --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
if [ "$status" -ne 0 ]; then
  echo "Not formatted (run: clang-format -i <file>):" >&2
  grep -oE '^[^:]+\.(cpp|h|c):' <<<"$report" | sort -u | sed 's/:$//; s/^/  /' >&2
  echo "$report" | head -40 >&2
  exit 1
fi
echo "${#files[@]} files formatted"
