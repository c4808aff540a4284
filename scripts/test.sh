#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds and runs them once more with
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz targets with clang and runs
# each for a short while (ZEL_FUZZ_SECONDS, 20 by default) from its seeds in fuzz/corpus/<name>/.
# ZEL_JOBS sets the parallelism of the builds, the test runs and the fuzz runs (all cores by default).
# When a stage fails, the run ends there and its last line names that stage and those not run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The stages, their builds, test selections and checks: scripts/test-stages.sh.
source scripts/test-stages.sh
watch_stages
bash scripts/install-deps.sh
jobs=${ZEL_JOBS:-$(nproc)}
fuzz_seconds=${ZEL_FUZZ_SECONDS:-20}
export_test_environment

next_stage
configure_build build
cmake --build build -j "$jobs"
run_ctest build -j "$jobs" -E "$e2e_tests"
run_ctest build -R "$e2e_tests"

next_stage "AddressSanitizer and UndefinedBehaviorSanitizer"
configure_sanitized_build build-asan
# Only what the tests run: the test binary's target builds the programs they start.
cmake --build build-asan -j "$jobs" --target zel_tests
# Every test but the end-to-end ones, which ran above on the normal build; then the sanitized game
# itself, once. The harness waits on events, so the slower program only takes longer.
sanitized run_ctest build-asan -j "$jobs" -E "$e2e_tests"
sanitized run_ctest build-asan -R "$smoke_test"

next_stage "${fuzz_seconds} s each, ${jobs} at a time"
find_fuzz_targets
# Line tables only here too.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_WERROR=ON \
    -DZEL_FUZZ=ON -DZEL_BENCH=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build-fuzz -j "$jobs" --target fuzzers

run_fuzz_stage "$jobs" "$fuzz_seconds"
echo "== all passed"
