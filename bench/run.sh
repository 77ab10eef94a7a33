#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and runs them all, then prints one table:
# figure, floor, ratio, goal, met. A figure that misses its goal is a miss, whatever the rows
# after it say of its cause. The benchmarks' own output goes to build/bench/logs.
#
#   bench/run.sh [TURNS] [RENAMES]   TURNS: starts, and fresh reads of each size, of each
#                                    program (default 100);
#                                    RENAMES: renames into each waiting program (default 60)
#
# Everything that draws runs on an X server (Xvfb, xcb), whose pixels are read back; without
# Xvfb, or with BENCH_PLATFORM=offscreen, offscreen, and the captions say so. Clicks and keys
# go through the X server (XTest), as a person's do. BENCH_CPUS pins the benchmarks and the X
# server to those cores (taskset). The rename beneath a FUSE mount needs bindfs, which is
# installed here when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=../scripts/lib.sh
. scripts/lib.sh

turns=${1:-100}
renames=${2:-60}
build=build/bench
logs=$build/logs

# For the rename beneath a FUSE mount.
install_packages bindfs || echo "bindfs could not be installed: that row will be a miss" >&2
# For clicks and keys through the X server; without it they go to the widgets, as captioned.
install_packages libxcb-xtest0-dev || echo "XTest could not be installed" >&2

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON \
    -DQUARNEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-$(nproc)}" --target quarnel-bench quarnel-outside-bench \
    quarnel-stall-bench
mkdir -p "$logs"
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$BENCH_CPUS")
fi

platform=${BENCH_PLATFORM:-}
if [ -z "$platform" ]; then
    if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
        platform=xcb
    else
        platform=offscreen
    fi
fi
# Runs a benchmark on the chosen platform, the X server pinned with it.
on_platform() {
    if [ "$platform" = xcb ]; then
        "${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
            env QT_QPA_PLATFORM=xcb "$@"
    else
        "${pin[@]}" env QT_QPA_PLATFORM=offscreen "$@"
    fi
}

echo "Operations ($platform): $logs/operations.log"
on_platform "$build/bench/quarnel-bench" --benchmark_color=false \
    >"$logs/operations.log" 2>&1 || {
    tail -n 30 "$logs/operations.log" >&2
    exit 1
}

echo "From outside: rename, fresh reading, start-up, memory, idle ($platform): $logs/outside.log"
on_platform "$build/bench/quarnel-outside-bench" "$turns" 10 "$renames" \
    >"$logs/outside.log" 2>&1 || {
    tail -n 30 "$logs/outside.log" >&2
    exit 1
}

echo "From outside: the window's thread while a new Load ends a run, on two busy cores" \
    "($platform): $logs/stall.log"
on_platform "$build/bench/quarnel-stall-bench" >"$logs/stall.log" 2>&1 || {
    tail -n 30 "$logs/stall.log" >&2
    exit 1
}

echo
grep -h '^ROW' "$logs/operations.log" "$logs/outside.log" "$logs/stall.log" | awk -F'\t' '
    BEGIN { n = 0; goals = 0; missed = 0; w[2] = length("figure"); w[3] = length("floor")
            w[4] = length("ratio"); w[5] = length("goal") }
    { n++; for (i = 2; i <= 6; i++) { cell[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) }
      if ($5 != "-") goals++
      if ($5 != "-" && $6 != "yes") missed++ }
    END {
        fmt = "%-" w[2] "s  %-" w[3] "s  %-" w[4] "s  %-" w[5] "s  %s\n"
        printf fmt, "figure", "floor", "ratio", "goal", "met?"
        for (r = 1; r <= n; r++) printf fmt, cell[r, 2], cell[r, 3], cell[r, 4], cell[r, 5], cell[r, 6]
        printf "\n%d of %d goals met, %d missed\n", goals - missed, goals, missed
    }'
