#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
#
#   scripts/test.sh           everything: the suite, the end-to-end runs, one more round of
#                             them on two busy cores, the sanitizer and fuzz runs, then the
#                             Windows build, its tests and its zip under Wine (what CI runs)
#   scripts/test.sh --quick   build and the QtTest suite only, for daily work
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
[ "${1:-}" = --quick ] && quick=true

scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_WERROR=ON \
    -DQUARNEL_BENCH=ON >/dev/null
cmake --build build/ci -j "$jobs"
if $quick; then
    ctest --test-dir build/ci --output-on-failure -j "$jobs" -R '^tst_'
    exit 0
fi
ctest --test-dir build/ci --output-on-failure -j "$jobs"
# Once more on two busy cores: a wait or a time limit too tight for a loaded machine fails here.
scripts/test-under-load.sh --rounds 1 --no-asan

scripts/test-hardened.sh
scripts/test-windows.sh
