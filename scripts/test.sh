#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds and runs them once more with
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz targets with clang and runs
# each for a short while (ZEL_FUZZ_SECONDS, 20 by default) from its seeds in fuzz/corpus/<name>/.
# ZEL_JOBS sets the build parallelism (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${ZEL_JOBS:-$(nproc)}
fuzz_seconds=${ZEL_FUZZ_SECONDS:-20}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ZEL_HEADLESS_MESSAGES=1

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs")

shopt -s nullglob
fuzzers=(fuzz/*_fuzz.cpp)
if [ ${#fuzzers[@]} -gt 0 ]; then
    echo "== fuzz targets, ${fuzz_seconds} s each"
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON \
        -DZEL_BENCH=OFF
    cmake --build build-fuzz -j "$jobs" --target fuzzers
    for src in "${fuzzers[@]}"; do
        name=$(basename "$src" .cpp)
        # New inputs go to a scratch folder; the checked-in seeds are only read.
        scratch=build-fuzz/corpus/$name
        mkdir -p "$scratch"
        seeds=()
        [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
        echo "-- $name"
        "build-fuzz/bin/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$scratch" "${seeds[@]}"
    done
fi
echo "== all passed"
