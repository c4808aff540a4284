#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds and runs them once more with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs")

# A short run of every fuzz target (readers of the data files) under the sanitizers.
if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DZEL_FUZZ=ON -DZEL_SANITIZE=ON -DZEL_BENCH=OFF
    for src in fuzz/*_fuzz.cpp; do
        name=$(basename "$src" .cpp)
        cmake --build build-fuzz -j "$jobs" --target "$name"
        # New inputs go to a scratch copy of the target's seed corpus, not into the repository.
        corpus=$(mktemp -d)
        [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus"
        "build-fuzz/bin/$name" -max_total_time=20 -max_len=8192 -print_final_stats=0 "$corpus"
        rm -rf "$corpus"
    done
fi
