#!/usr/bin/env bash
# Builds the Debian package mz-settings_<version>-1_<arch>.deb as a distribution would: with the compiler and
# linker flags of dpkg-buildflags (stack protector, fortified calls, read-only relocations bound at start), no
# tests, and only what the package carries. The README's command and the debian_package test both build it here.
# Usage: bash scripts/package.sh [build folder]   (build/package when none is given)
# The build's own lines go to standard error; the package's path is the one line on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=${1:-$source_dir/build/package}

{
  SETTINGS_DEPS=run . scripts/deps.sh
  # dpkg-shlibdeps works out the package's dependencies, with file to tell the ELF files apart.
  install_missing_packages dpkg-dev file
} >&2

# CMake reads no CPPFLAGS, so the preprocessor's (_FORTIFY_SOURCE) join the compiler's.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS

# Build type None leaves the optimisation to those flags, as Debian's own builds do. A unity build keeps the
# cold compile short; the program is the same. Only the targets the package installs are built.
rm -rf "$build"
{
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
  cmake --build "$build" --target Settings KELDRV settings_man_page settings_changelog
  (cd "$build" && cpack -G DEB)
} >&2
deb=$(ls "$build"/mz-settings_*.deb)
echo "$deb"
