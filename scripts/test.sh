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

# The stages' own checks: run_ctest, find_fuzz_targets, run_fuzz_stage.
source scripts/test-stages.sh

echo "== build and test"
# Every build here treats a compiler warning as an error (ZEL_WERROR); a user's build does not.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_WERROR=ON
cmake --build build -j "$jobs"
# The end-to-end runs compare what a real window shows at one moment: they run alone, after the rest.
run_ctest build -j "$jobs" -E '^GameE2E\.'
run_ctest build -R '^GameE2E\.'

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
# Line tables are all a sanitizer's report needs, and they build faster than full debug information.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEL_WERROR=ON -DZEL_SANITIZE=ON -DZEL_BENCH=OFF \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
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

find_fuzz_targets
echo "== fuzz targets, ${fuzz_seconds} s each, ${jobs} at a time"
# Line tables only here too.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_WERROR=ON \
    -DZEL_FUZZ=ON -DZEL_BENCH=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build-fuzz -j "$jobs" --target fuzzers

run_fuzz_stage "$jobs" "$fuzz_seconds"
echo "== all passed"
