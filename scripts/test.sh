#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds and runs them once more with
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz targets with clang and runs
# each for a short while (ZEL_FUZZ_SECONDS, 20 by default) from its seeds in fuzz/corpus/<name>/.
# ZEL_JOBS sets the parallelism of the builds, the test runs and the fuzz runs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${ZEL_JOBS:-$(nproc)}
fuzz_seconds=${ZEL_FUZZ_SECONDS:-20}
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ZEL_HEADLESS_MESSAGES=1

# Runs ctest in a build folder with the given arguments. A selection that matches no test fails, and
# so does a skipped or a disabled test: in CI every test must really run (the end-to-end tests skip
# where the X tools are missing; a DISABLED_ test never runs and ctest still returns 0). Every test
# has its time limit in CMakeLists.txt: a hang fails as "(Timeout)" and names the test.
run_ctest() {
    local dir=$1
    shift
    local log
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure --no-tests=error "$@") 2>&1 | tee "$log"
    if grep -qE '\((Skipped|Disabled)\)$' "$log"; then
        echo "== tests were skipped or disabled; in CI that is a failure"
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The end-to-end runs compare what a real window shows at one moment: they run alone, after the rest.
run_ctest build -j "$jobs" -E '^GameE2E\.'
run_ctest build -R '^GameE2E\.'

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
# Line tables are all a sanitizer's report needs, and they build faster than full debug information.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1
# Only what the tests run: the test binary's target builds the programs they start.
cmake --build build-asan -j "$jobs" --target zel_tests
# Mesa's software rasteriser draws on the calling thread here: fewer threads for the leak checker to
# stop at exit on a busy machine.
(
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0 \
        LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
    # Every test but the end-to-end ones, which ran above on the normal build.
    run_ctest build-asan -j "$jobs" -E '^GameE2E\.'
    # The sanitized game itself, once, under a virtual X server: start, keys, clicks, a screenshot
    # and Alt+F4 on the sample game. The harness waits on events, so the slower program only takes
    # longer; a sanitizer report ends the program and fails the run.
    run_ctest build-asan -R '^GameE2E\.SampleGameSmokeRun$'
)

shopt -s nullglob
fuzzers=(fuzz/*_fuzz.cpp)
shopt -u nullglob
# A fuzz stage that tests nothing fails: no targets, a target without its seeds, a target that ran
# no input.
if [ ${#fuzzers[@]} -eq 0 ]; then
    echo "== no fuzz targets (fuzz/*_fuzz.cpp): the fuzz stage would test nothing"
    exit 1
fi
for src in "${fuzzers[@]}"; do
    name=$(basename "$src" .cpp)
    if [ ! -d "fuzz/corpus/$name" ]; then
        echo "== $name has no seed folder fuzz/corpus/$name/"
        exit 1
    fi
done
echo "== fuzz targets, ${fuzz_seconds} s each, ${jobs} at a time"
# Line tables only here too.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON \
    -DZEL_BENCH=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build-fuzz -j "$jobs" --target fuzzers

# Runs one target from its seeds and leaves "passed" or "failed" in build-fuzz/<name>.result.
run_fuzzer() {
    local name=$1
    # New inputs go to a scratch folder; the checked-in seeds are only read.
    local scratch=build-fuzz/corpus/$name log=build-fuzz/$name.log result=build-fuzz/$name.result
    mkdir -p "$scratch"
    if "build-fuzz/bin/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/$name-" "$scratch" "fuzz/corpus/$name" >"$log" 2>&1 &&
        grep -qE '^Done [0-9]+ runs' "$log"; then
        echo passed >"$result"
    else
        echo failed >"$result"
    fi
}
# Each target runs on one core: as many at a time as the build uses.
for src in "${fuzzers[@]}"; do
    name=$(basename "$src" .cpp)
    rm -f "build-fuzz/$name.result"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_fuzzer "$name" &
done
wait
fuzz_failed=0
for src in "${fuzzers[@]}"; do
    name=$(basename "$src" .cpp)
    log=build-fuzz/$name.log
    if [ "$(cat "build-fuzz/$name.result" 2>/dev/null)" = passed ]; then
        echo "-- $name: $(grep -E '^Done [0-9]+ runs' "$log")"
    else
        echo "-- $name FAILED (or ran no input); the input that broke it is build-fuzz/$name-*; log tail:"
        tail -n 60 "$log"
        fuzz_failed=1
    fi
done
if [ "$fuzz_failed" -ne 0 ]; then
    exit 1
fi
echo "== all passed"
