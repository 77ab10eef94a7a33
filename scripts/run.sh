#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder with the demonstration back end
# and the sample firmware beside the executable, and starts the program there. Without a
# display it walks the demonstration road under Xvfb instead and saves a screenshot of each step.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

program=build/program
rm -rf "$program"
cmake --install build/release --prefix "$program" >/dev/null
cp demo/analyze.sh demo/quarnel.sh demo/sample-firmware.bin "$program/"
echo "Program folder: $program (load sample-firmware.bin from there)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program/quarnel-frontend"
fi
exec scripts/demo-road.sh "$program"
