#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and runs them all, then prints one table:
# figure, baseline, ratio, goal, met. The benchmarks' own output goes to build/bench/logs.
#
#   bench/run.sh [TURNS]    TURNS: start-up turns of each program (default 20)
#
# The operations run offscreen. Outside figures (rename, fresh reading, start-up, memory, idle) run under Xvfb when it is installed
# (both programs alike), else offscreen; BENCH_PLATFORM=offscreen forces the latter.
set -euo pipefail
cd "$(dirname "$0")/.."

turns=${1:-20}
renames=${2:-60}
build=build/bench
logs=$build/logs

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON \
    -DQUARNEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BENCH_JOBS:-$(nproc)}" --target quarnel-bench quarnel-outside-bench
mkdir -p "$logs"
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$BENCH_CPUS")
fi

echo "Operations (offscreen): $logs/operations.log"
QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/quarnel-bench" --benchmark_color=false \
    >"$logs/operations.log" 2>&1 || {
    tail -n 30 "$logs/operations.log" >&2
    exit 1
}

platform=${BENCH_PLATFORM:-}
if [ -z "$platform" ]; then
    if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
        platform=xcb
    else
        platform=offscreen
    fi
fi
echo "From outside: rename, fresh reading, start-up, memory, idle ($platform): $logs/outside.log"
startup=("${pin[@]}" "$build/bench/quarnel-outside-bench" "$turns" 10 "$renames")
if [ "$platform" = xcb ]; then
    startup=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb
        "${startup[@]}")
else
    startup=(env QT_QPA_PLATFORM=offscreen "${startup[@]}")
fi
"${startup[@]}" >"$logs/outside.log" 2>&1 || {
    tail -n 30 "$logs/outside.log" >&2
    exit 1
}

echo
grep -h '^ROW' "$logs/operations.log" "$logs/outside.log" | awk -F'\t' '
    BEGIN { n = 0; missed = 0; explained = 0; w[2] = length("figure"); w[3] = length("baseline"); w[4] = length("ratio")
            w[5] = length("goal") }
    { n++; for (i = 2; i <= 6; i++) { cell[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) }
      if ($6 ~ /^NO/ || $6 == "n/a") missed++
      if ($6 ~ /^NO, explained/) explained++ }
    END {
        fmt = "%-" w[2] "s  %-" w[3] "s  %-" w[4] "s  %-" w[5] "s  %s\n"
        printf fmt, "figure", "baseline", "ratio", "goal", "met?"
        for (r = 1; r <= n; r++) printf fmt, cell[r, 2], cell[r, 3], cell[r, 4], cell[r, 5], cell[r, 6]
        printf "\n%d goal(s) missed, %d of them explained\n", missed, explained
    }'
