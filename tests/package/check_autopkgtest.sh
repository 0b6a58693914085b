#!/usr/bin/env bash
# check_autopkgtest.sh <build folder> <tree>: installs the package that the build folder holds on this machine,
# runs its autopkgtest tests (debian/tests of the tree in the build folder) with autopkgtest's own runner on the
# machine itself (the null runner), then purges the package and, when the package made it, its group. Needs
# root; exit code 77 (skipped) otherwise.
# The package is installed once here: given the .deb, autopkgtest would install it again before each test and
# reset the machine's apt sources from the network afterwards.
set -u
deb=$(realpath -e "$1"/mz-settings_*.deb 2>/dev/null | head -n 1)
tree=$1/$2
[ "$(id -u)" = 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
[ -f "$deb" ] || { echo "FAIL: no package at $deb (the debian_package test makes it)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' mz-settings 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: mz-settings is already installed here; the test installs and purges its own copy" >&2
    exit 1
fi
group_before=$(getent group mz-cards)
scratch=$(mktemp -d)
# Another apt or dpkg run on this machine holds the lock for a while: wait for it rather than fail.
printf 'DPkg::Lock::Timeout "300";\n' >"$scratch/apt.conf"
export APT_CONFIG=$scratch/apt.conf

# Leaves the machine as it was; a package left behind fails the test.
purge() {
    local status=$?
    apt-get purge -y -qq mz-settings >/dev/null 2>&1
    if dpkg-query -W -f='${Status}' mz-settings 2>/dev/null | grep -q 'ok'; then
        echo "FAIL: mz-settings is still on this machine after apt-get purge" >&2
        status=1
    fi
    [ -z "$group_before" ] && getent group mz-cards >/dev/null && delgroup --quiet --system mz-cards
    rm -rf "$scratch"
    exit "$status"
}
trap purge EXIT

apt-get install -y -qq --no-install-recommends "$deb" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; echo "FAIL: installing $(basename "$deb")" >&2; exit 1; }
autopkgtest --no-built-binaries --log-file="$scratch/autopkgtest.log" "$tree/" -- null >/dev/null 2>&1
status=$?
sed -n '/@@@@ summary/,$p' "$scratch/autopkgtest.log" | tail -n +2
# autopkgtest's 2 means a test was skipped, 8 that there were none: neither passes here.
if [ "$status" != 0 ]; then
    tail -n 60 "$scratch/autopkgtest.log" >&2
    echo "FAIL: autopkgtest ended with $status" >&2
    exit 1
fi
echo "autopkgtest's tests pass against the installed $(basename "$deb")"
