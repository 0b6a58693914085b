#!/usr/bin/env bash
# install_hint_test.sh <source dir>: scripts/package.sh as a user without root on a machine where none of the
# packages it needs is installed (dpkg-query and id stand in for the machine's): it stops before building and
# names every package at once, in the apt-get command that the README measures (--no-install-recommends), and
# those packages are all that a package build needs.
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
# dpkg's own check of the build dependencies (Build-Depends with every build profile's, and build-essential,
# which dpkg-buildpackage requires besides) on a made-up dpkg database that holds exactly the packages of the
# hint, each with its real version and what it provides (debhelper provides debhelper-compat). A package the
# hint misses leaves a dependency unmet.
read -ra named <<<"${hint#Install them with: sudo apt-get install -y --no-install-recommends }"
database=$scratch/dpkg
mkdir -p "$database/info" "$database/updates"
for package in "${named[@]}"; do
    stanza=$(dpkg-query -s "$package" 2>/dev/null || apt-cache show --no-all-versions "$package" 2>/dev/null)
    [ -n "$stanza" ] || { fail "neither dpkg nor apt knows the package $package"; continue; }
    printf '%s\n\n' "$(grep -v '^Status:' <<<"$stanza" | sed '1a Status: install ok installed')" >>"$database/status"
done
unmet=$(cd "$source" && env -u DEB_BUILD_PROFILES dpkg-checkbuilddeps --admindir="$database" debian/control 2>&1) ||
    fail "with only the packages of the hint, dpkg-checkbuilddeps says: $unmet"
[ "$failures" = 0 ] && echo "one hint names all ${#named[@]} packages, and they meet every build dependency: $hint"
exit "$failures"
