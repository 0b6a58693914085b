#!/bin/sh
# check_runpaths.sh <folder>...: reads the dynamic section of every ELF file under the folders and fails on a
# RUNPATH or RPATH entry that the loader would take relative to the current directory: an empty entry (as in
# "$ORIGIN::" or a leading or trailing colon) or one that starts with neither "/" nor "$ORIGIN".
set -u
failures=0 checked=0
for folder in "$@"; do
    [ -d "$folder" ] || { echo "FAIL: no folder $folder" >&2; failures=$((failures + 1)); continue; }
    for file in $(find "$folder" -type f -perm -u+x -o -type f -name '*.so*'); do
        [ "$(od -An -c -N4 "$file" | tr -d ' ')" = '177ELF' ] || continue
        checked=$((checked + 1))
        readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\1 \2/p' |
        while read -r kind path; do
            # A trailing colon is an empty entry too; the sentinel keeps it from being lost to the loop.
            rest="$path:"
            while [ -n "$rest" ]; do
                entry=${rest%%:*}
                rest=${rest#*:}
                case $entry in
                /* | '$ORIGIN' | '$ORIGIN/'*) ;;
                *) echo "FAIL: $file: $kind [$path] has the entry '$entry', taken from the current directory"; exit 1 ;;
                esac
            done
        done || failures=$((failures + 1))
    done
done
[ "$checked" -gt 0 ] || { echo "FAIL: no ELF file under $*" >&2; exit 1; }
[ "$failures" = 0 ] && echo "$checked ELF files, none with a RUNPATH entry relative to the current directory"
exit "$failures"
