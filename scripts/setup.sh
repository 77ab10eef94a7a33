#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: "run" (build and start
# the program) or "test" (everything the test suite needs as well).
set -euo pipefail

purpose=${1:-run}
packages=(cmake ninja-build g++ qt6-base-dev perl fonts-liberation fonts-dejavu-core fonts-wine
    xvfb x11-apps x11-utils imagemagick xdotool desktop-file-utils)
if [ "$purpose" = test ]; then
    packages+=(clang clang-format libclang-rt-14-dev libbenchmark-dev)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
