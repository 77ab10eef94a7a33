#!/usr/bin/env bash
# The suite on a busy machine: pinned to two cores, beside CPU burners on the same two cores,
# so that every wait of a test and every time limit of the program meets a machine that gives
# each process a fraction of a core. Prints the failures of each round; fails if any round
# failed.
#
#   scripts/test-under-load.sh                 the Linux suite three times, then the sanitizer
#                                              suite once (what to run before a change lands)
#   scripts/test-under-load.sh --rounds N      N rounds of the Linux suite
#   scripts/test-under-load.sh --no-asan       without the sanitizer round
#
# Builds build/ci and build/asan as scripts/test.sh and scripts/test-hardened.sh do.
# QUARNEL_LOAD_CPUS chooses the two cores (default: the first two this process may use),
# QUARNEL_LOAD_BURNERS the number of burners (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=lib.sh
. scripts/lib.sh

# The first two cores of this process's own set, as "A,B".
first_two_cpus() {
    local list part parts found=()
    list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
    IFS=, read -ra parts <<<"$list"
    for part in "${parts[@]}"; do
        local from=${part%-*} to=${part#*-} cpu
        for ((cpu = from; cpu <= to && ${#found[@]} < 2; cpu++)); do
            found+=("$cpu")
        done
    done
    local IFS=,
    printf '%s' "${found[*]}"
}

burner_pids=()
stop_burners() {
    [ ${#burner_pids[@]} -eq 0 ] || kill "${burner_pids[@]}" 2>/dev/null || :
    burner_pids=()
}

# round NAME BUILD: the whole suite of BUILD, pinned beside the burners; its failures are
# printed under NAME and NAME is added to failed_rounds.
failed_rounds=()
round() {
    local name=$1 build=$2 log status=0 started seconds
    log=$(mktemp "${TMPDIR:-/tmp}/quarnel-load.XXXXXX")
    started=$(now_ms)
    taskset -c "$cpus" ctest --test-dir "$build" --output-on-failure -j 2 >"$log" 2>&1 ||
        status=$?
    seconds=$((($(now_ms) - started) / 1000))
    if [ "$status" -eq 0 ]; then
        echo "$name: passed, $(sed -n 's/.*tests failed out of \([0-9]*\).*/\1 tests/p' "$log"), ${seconds} s"
        rm -f "$log"
        return 0
    fi
    echo "$name: FAILED after ${seconds} s:"
    sed -n '/The following tests FAILED:/,$p' "$log" | sed '1d;/^Errors while running/d'
    echo "  its output: $log"
    failed_rounds+=("$name")
}

# Read whole before it runs: an edit of this file during the long run cannot derail it.
main() {
    local rounds=3 asan=true r i
    while [ $# -gt 0 ]; do
        case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --no-asan) asan=false; shift ;;
        *) echo "usage: $0 [--rounds N] [--no-asan]" >&2; exit 2 ;;
        esac
    done
    cpus=${QUARNEL_LOAD_CPUS:-$(first_two_cpus)}
    local burners=${QUARNEL_LOAD_BURNERS:-4}

    scripts/setup.sh test
    cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_WERROR=ON \
        -DQUARNEL_BENCH=ON >/dev/null
    cmake --build build/ci -j "$(nproc)"
    if $asan; then
        cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_SANITIZE=ON \
            -DQUARNEL_TESTS=ON >/dev/null
        cmake --build build/asan -j "$(nproc)"
    fi

    trap stop_burners EXIT
    for ((i = 0; i < burners; i++)); do
        taskset -c "$cpus" bash -c 'while :; do :; done' &
        burner_pids+=($!)
    done

    echo "Under load: cores $cpus, $burners burners beside the suite"
    for ((r = 1; r <= rounds; r++)); do
        round "round $r of $rounds" build/ci
    done
    if $asan; then
        sanitizer_environment
        round "sanitizer round" build/asan
    fi
    stop_burners

    if [ ${#failed_rounds[@]} -gt 0 ]; then
        echo "Under load, failed: ${failed_rounds[*]}" >&2
        exit 1
    fi
    echo "Under load, every round passed."
}
main "$@"
