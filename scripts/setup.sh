#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: "run" (build and start
# the program) or "test" (everything the test suite needs as well).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"

purpose=${1:-run}
packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev perl fonts-liberation fonts-dejavu-core fonts-wine
    xvfb x11-apps x11-utils imagemagick xdotool desktop-file-utils libglib2.0-bin)
packages+=(qt6-tools-dev qt6-l10n-tools qt6-translations-l10n) # lupdate, lrelease, Qt's own texts
if [ "$purpose" = test ]; then
    packages+=(clang clang-format libclang-rt-14-dev libbenchmark-dev libxcb-xtest0-dev shellcheck)
    packages+=(openbox) # a window manager for the end-to-end runs that need one
    packages+=(dbus-daemon at-spi2-core python3-pyatspi) # the window as a screen reader sees it
fi
install_packages "${packages[@]}"
