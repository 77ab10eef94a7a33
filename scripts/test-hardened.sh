#!/usr/bin/env bash
# The test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build/asan), then the fuzz targets built with clang and libFuzzer (build/fuzz), each run for
# a bounded time. Any sanitizer report, leak, crash or broken invariant fails the script.
#
#   scripts/test-hardened.sh              everything
#   FUZZ_SECONDS=N scripts/test-hardened.sh   N seconds per fuzz target (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-25}

# shellcheck source-path=SCRIPTDIR source=lib.sh
. scripts/lib.sh
sanitizer_environment

echo "== Test suite with AddressSanitizer and UndefinedBehaviorSanitizer (build/asan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_SANITIZE=ON \
    -DQUARNEL_TESTS=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== Fuzz targets (build/fuzz, clang, ${fuzz_seconds} s each)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUARNEL_FUZZ=ON -DQUARNEL_TESTS=OFF >/dev/null
targets=(fuzz_codetable fuzz_patchconfig fuzz_editsfile)
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
    # New inputs go to the build's corpus; the seeds in fuzz/corpus stay as they are.
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "-- $target"
    build/fuzz/fuzz/"$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$corpus" "fuzz/corpus/$target" 2>"build/fuzz/$target.log" || {
        tail -n 60 "build/fuzz/$target.log" >&2
        echo "$target failed; the input is in $artifacts" >&2
        exit 1
    }
    grep -E '^(Done|stat::number_of_executed_units|perl read back)' "build/fuzz/$target.log" || true
done

# While fuzzing, perl checks only a sample of the files; here it checks every one the corpus
# gives.
echo "-- perl reads back the config.pl of every fuzz_patchconfig input"
QUARNEL_FUZZ_PERL=all build/fuzz/fuzz/fuzz_patchconfig -runs=0 \
    -artifact_prefix="$artifacts/fuzz_patchconfig-perl-" \
    build/fuzz/corpus/fuzz_patchconfig fuzz/corpus/fuzz_patchconfig \
    2>build/fuzz/fuzz_patchconfig-perl.log || {
    tail -n 60 build/fuzz/fuzz_patchconfig-perl.log >&2
    exit 1
}
grep -E '^perl read back' build/fuzz/fuzz_patchconfig-perl.log

echo "Hardened tests passed."
