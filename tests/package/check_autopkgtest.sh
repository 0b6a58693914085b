#!/usr/bin/env bash
# check_autopkgtest.sh <build folder> <tree>: installs the package that the build folder holds on this machine and runs its autopkgtest
# tests (debian/tests) with autopkgtest's own runner on the machine itself (the null runner), then purges the
# package and, when the package made it, its group. Needs root; exit code 77 (skipped) otherwise.
# The package is installed once here: given the .deb, autopkgtest would install it again before each test and
# reset the machine's apt sources from the network afterwards.
set -u
deb=$(ls "$1"/mz-settings_*.deb 2>/dev/null | head -n 1)
tree=$1/$2
[ "$(id -u)" = 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
[ -f "$deb" ] || { echo "FAIL: no package at $deb (the debian_package test makes it)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' mz-settings 2>/dev/null | grep -q 'installed'; then
    echo "FAIL: mz-settings is already installed here; the test installs and purges its own copy" >&2
    exit 1
fi
group_before=$(getent group mz-cards)

purge() {
    dpkg --purge mz-settings >/dev/null || echo "FAIL: dpkg --purge mz-settings" >&2
    [ -z "$group_before" ] && getent group mz-cards >/dev/null && delgroup --quiet --system mz-cards
}
trap purge EXIT

dpkg -i "$deb" || { echo "FAIL: dpkg -i $(basename "$deb")" >&2; exit 1; }
autopkgtest --no-built-binaries --quiet "$tree/" -- null
status=$?
# autopkgtest's 2 means a test was skipped, 8 that there were none: neither passes here.
[ "$status" = 0 ] || { echo "FAIL: autopkgtest ended with $status" >&2; exit 1; }
echo "autopkgtest's tests pass against the installed $(basename "$deb")"
