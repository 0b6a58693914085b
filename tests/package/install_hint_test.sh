#!/usr/bin/env bash
# install_hint_test.sh <source dir>: scripts/package.sh as a user without root on a machine where none of the
# packages it needs is installed (dpkg-query and id stand in for the machine's): it stops before building and
# names every package at once, in the apt-get command that the README measures (--no-install-recommends).
set -u
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$scratch/bin/id"
chmod +x "$scratch/bin/dpkg-query" "$scratch/bin/id"

out=$(PATH=$scratch/bin:$PATH bash "$source/scripts/package.sh" "$scratch/build" 2>"$scratch/stderr")
code=$?
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ "$code" = 1 ] || fail "exit code $code, expected 1"
[ -z "$out" ] || fail "standard output was [$out]"
[ ! -e "$scratch/build" ] || fail "it went on to build"
hint=$(grep '^Install them with: ' "$scratch/stderr")
[ "$(grep -c 'apt-get' "$scratch/stderr")" = 1 ] || fail "not one apt-get command: $(cat "$scratch/stderr")"
grep -q '^Install them with: sudo apt-get install -y --no-install-recommends ' <<<"$hint" ||
    fail "the hint is not the --no-install-recommends command: $hint"
# Every build dependency of debian/control (debhelper for debhelper-compat), besides dpkg-dev and file.
needed=(dpkg-dev file debhelper $(sed -n '/^Build-Depends:/,/^[^ ]/p' "$source/debian/control" |
    grep -o '^ *[a-z0-9][a-z0-9.+-]*,\?$' | tr -d ' ,'))
for package in "${needed[@]}"; do
    grep -qw -- "$package" <<<"${hint#Install them with: }" || fail "the hint does not name $package: $hint"
done
[ "$failures" = 0 ] && echo "one hint names all ${#needed[@]} packages: $hint"
exit "$failures"
