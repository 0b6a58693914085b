#!/usr/bin/env bash
# Builds the Debian package mz-settings_<version>_<arch>.deb from the debian/ folder, as Debian builds its own:
# `dpkg-buildpackage -us -uc -b` on a copy of this source tree in the build folder (dpkg-buildpackage writes
# its results beside the tree it builds, and the copy keeps the working tree free of dh's files), without the
# tests, on every core. The README's command and the debian_package test both build it here.
# Usage: bash scripts/package.sh [--source] [build folder]   (build/package when none is given)
# --source builds the source package too (`dpkg-buildpackage -us -uc`): a native one (the project is its own
# packager), whose tarball holds the tree in the folder mz-settings-<version>, so that lintian can read both
# halves of the .changes.
# The build's own lines go to standard error; the package's path is the one line on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
with_source=false
if [ "${1:-}" = --source ]; then
  with_source=true
  shift
fi
build=$(realpath -m "${1:-$source_dir/build/package}")

# The packages that debian/control's Build-Depends names (the first of any alternatives, without versions,
# architecture qualifiers or build profiles, so also those the tests need; debhelper provides
# debhelper-compat), so that all that are missing are named or installed at once.
build_dependencies() {
  sed -n '/^Build-Depends:/,/^[^ ]/p' debian/control | sed '1s/^Build-Depends://; /^[^ ]/d' | tr ',' '\n' |
    sed 's/|.*//; s/(.*)//; s/\[.*\]//; s/<.*>//; s/:[a-z0-9]*//; s/[[:space:]]//g' | grep . |
    sed 's/^debhelper-compat$/debhelper/'
}

{
  SETTINGS_DEPS=none . scripts/deps.sh
  # build-essential is what every Debian package build needs besides its Build-Depends (dpkg-buildpackage
  # checks it with them); dpkg-dev runs the build; file tells dh's tools the ELF files apart.
  # shellcheck disable=SC2046 # one package name a word
  install_missing_packages build-essential dpkg-dev file $(build_dependencies)
} >&2

version=$(dpkg-parsechangelog -S Version)
tree=$build/mz-settings-$version
rm -rf "$build"
mkdir -p "$tree"
# What the repository holds (with changes not yet committed), not the build folders; a tree that is not a
# Git checkout is copied whole, less its build/.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -
else
  tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$tree" -xf -
fi

# nocheck: the tests are the project's suite, run apart; parallel: every core, as a user wants it.
export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
if $with_source; then
  (cd "$tree" && dpkg-buildpackage -us -uc --jobs-try=auto) >&2
else
  (cd "$tree" && dpkg-buildpackage -us -uc -b --jobs-try=auto) >&2
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
echo "$build/mz-settings_${version}_${arch}.deb"
