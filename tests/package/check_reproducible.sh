#!/usr/bin/env bash
# check_reproducible.sh <source dir> <first build folder> <scratch folder>: builds the package a second time with the
# README's command from another copy of the tree, in a folder of another name and depth than the first build's,
# and requires the same bytes. What differs is named file by file.
set -u
source=$1 first_build=$2 scratch=$3
first=$(ls "$first_build"/mz-settings_*.deb 2>/dev/null | head -n 1)

[ -f "$first" ] || { echo "FAIL: no first package at $first (the debian_package test makes it)" >&2; exit 1; }
rm -rf "$scratch"
build=$scratch/another/place/to/build
mkdir -p "$build"
second=$(bash "$source/scripts/package.sh" "$build" 2>"$scratch/package.log") ||
    { cat "$scratch/package.log" >&2; echo "FAIL: scripts/package.sh" >&2; exit 1; }
[ -f "$second" ] || { echo "FAIL: scripts/package.sh names no package: [$second]" >&2; exit 1; }
[ "$(basename "$first")" = "$(basename "$second")" ] ||
    { echo "FAIL: the two builds name their packages $(basename "$first") and $(basename "$second")" >&2; exit 1; }

if cmp -s "$first" "$second"; then
    echo "$(basename "$second") built in $(dirname "$first") and in $build: identical"
    exit 0
fi
echo "FAIL: the two builds of $(basename "$second") differ" >&2
for part in first second; do
    mkdir -p "$scratch/$part"
    dpkg-deb -R "${!part}" "$scratch/$part"
done
diff -r -q "$scratch/first" "$scratch/second" >&2
diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2
exit 1
