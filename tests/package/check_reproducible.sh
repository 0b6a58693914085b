#!/usr/bin/env bash
# check_reproducible.sh <first build folder> <scratch folder>: builds the binary package a second time from the
# first build's source package, unpacked in a folder of another name and depth, as scripts/package.sh builds it,
# and requires the same bytes. What differs is named file by file. The same source package, not the working
# tree again, so that an edit made meanwhile does not count as a difference.
set -u
first_build=$1 scratch=$2
first=$(ls "$first_build"/mz-settings_*.deb 2>/dev/null | head -n 1)
dsc=$(ls "$first_build"/mz-settings_*.dsc 2>/dev/null | head -n 1)

[ -f "$first" ] && [ -f "$dsc" ] ||
    { echo "FAIL: no package and source package in $first_build (the debian_package test makes them)" >&2; exit 1; }
rm -rf "$scratch"
build=$scratch/another/place/to/build
mkdir -p "$build"
tree=$build/unpacked-elsewhere
dpkg-source -x "$dsc" "$tree" >"$scratch/build.log" 2>&1 &&
    (cd "$tree" && DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b --jobs-try=auto) \
        >>"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; echo "FAIL: the second build" >&2; exit 1; }
second=$build/$(basename "$first")
[ -f "$second" ] || { echo "FAIL: the second build made no $(basename "$first")" >&2; ls "$build" >&2; exit 1; }

if cmp -s "$first" "$second"; then
    echo "$(basename "$second") built in $(dirname "$first") and in $build: identical"
    exit 0
fi
echo "FAIL: the two builds of $(basename "$second") differ" >&2
for part in first second; do
    mkdir -p "$scratch/$part"
    dpkg-deb -R "${!part}" "$scratch/$part"
done
diff -r -q --no-dereference "$scratch/first" "$scratch/second" >&2
diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2
# An ELF file that differs is named section by section (a build-id alone, or the code itself), and both
# packages are kept beside the unpacked trees for a closer look.
section_sums() {
    local elf=$1 section
    for section in $(readelf -S -W "$elf" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p' | grep -v '^NULL$'); do
        echo "$section $(objcopy --dump-section "$section"=/dev/stdout "$elf" /dev/null 2>/dev/null | md5sum | cut -c1-32)"
    done
}
(cd "$scratch/first" && find . -type f) | while read -r file; do
    if ! cmp -s "$scratch/first/$file" "$scratch/second/$file" && [ "$(head -c 4 "$scratch/first/$file")" = $'\x7fELF' ]; then
        echo "sections of $file that differ:" >&2
        diff <(section_sums "$scratch/first/$file") <(section_sums "$scratch/second/$file") >&2
    fi
done
cp "$first" "$scratch/first.deb" && cp "$second" "$scratch/second.deb"
exit 1
