#!/usr/bin/env bash
# The Windows program under Wine: builds it (scripts/build-windows.sh installs what is missing
# and builds Qt for Windows once per machine), runs its tests under Wine headless, packs the
# portable zip and walks its road under Wine.
#
# QUARNEL_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUARNEL_JOBS:-$(nproc)}

scripts/setup.sh run # Xvfb, xdotool and ImageMagick for the road
scripts/build-windows.sh
# One display for every test: each wine-run.sh would otherwise start an Xvfb of its own.
xvfb-run -a -s '-screen 0 1280x1024x24' \
    ctest --test-dir build/windows --output-on-failure -j "$jobs" --timeout 600
zip=$(scripts/package-windows.sh)
scripts/wine-road.sh "$zip"
