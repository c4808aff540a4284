#!/usr/bin/env bash
# Builds every fuzz target with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each briefly from its seed corpus (fuzz/corpus/<name>_fuzz, copied so the seeds stay as they are).
# FUZZ_SECONDS sets the time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DZEL_FUZZ=ON \
    -DZEL_SANITIZE=ON -DZEL_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for src in fuzz/*_fuzz.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" .cpp)
    mkdir -p "$work/$name"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -r "fuzz/corpus/$name/." "$work/$name/"
    fi
    echo "fuzzing $name for ${seconds}s"
    status=0
    "build-fuzz/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" "$work/$name" >"$work/$name.log" 2>&1 || status=$?
    tail -n 3 "$work/$name.log"
    if [ "$status" -ne 0 ]; then
        mkdir -p fuzz/findings
        cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* fuzz/findings/ 2>/dev/null || true
        echo "fuzzing $name found a fault: see fuzz/findings/" >&2
        exit 1
    fi
done
