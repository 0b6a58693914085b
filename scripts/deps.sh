#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by the scripts that build; safe to run again. Scripts that need more call
# install_missing_packages with their own list. SETTINGS_DEPS=run before sourcing installs
# only what building and running the program needs (scripts/run.sh); SETTINGS_DEPS=none only defines
# the functions, for a script that names its own list (scripts/package.sh).
set -euo pipefail

# Building and running the program, nothing more.
SETTINGS_RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libjpeg62-turbo-dev libpci-dev
  fonts-liberation fonts-dejavu-core
)

# Everything the tests and benchmarks need besides.
SETTINGS_PACKAGES=(
  "${SETTINGS_RUN_PACKAGES[@]}"
  build-essential
  libgtest-dev libbenchmark-dev
  xvfb xauth libx11-dev libxtst-dev x11-xserver-utils xdotool valgrind
  openbox xfwm4 mutter weston xwayland x11-utils qt6-wayland xserver-xorg-core xserver-xorg-video-dummy
  metacity marco mate-settings-daemon-common icewm fluxbox kwin-x11 kwin-style-breeze i3-wm
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca speech-dispatcher
  appstream desktop-file-utils dpkg-dev file lintian man-db clang-format mold
  debhelper autopkgtest udev devscripts
)

# Prints those of the named packages that are not installed.
missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

# Installs those of the named packages that are missing (as root), or says which to install.
install_missing_packages() {
  local missing
  missing=$(missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// }" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: $missing" >&2
    echo "Install them with: sudo apt-get install -y --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "Installing missing packages: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

if [ "${SETTINGS_DEPS:-all}" = none ]; then
  :
elif [ "${SETTINGS_DEPS:-all}" = run ]; then
  install_missing_packages "${SETTINGS_RUN_PACKAGES[@]}"
else
  install_missing_packages "${SETTINGS_PACKAGES[@]}"
fi
