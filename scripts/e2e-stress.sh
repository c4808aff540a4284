#!/usr/bin/env bash
# Runs end-to-end tests of a build beside busy loops, as on a shared or loaded machine: the tests
# wait on what the game shows, so they must pass there too, only slower.
#
#   bash scripts/e2e-stress.sh [BUILD [REGEX [RUNS]]]
#
# BUILD is the build folder (build), REGEX the ctest selection ('^GameE2E\.', the whole end-to-end
# stage; ctest writes the sample game first), RUNS how often it is run (1). The test binary, the
# game and the sample-data tool are built first (a build folder that does not exist yet is
# configured as scripts/test.sh configures build/). ZEL_STRESS_PER_CORE sets the busy loops per
# core (3), counted over the processors this script may run on: under taskset the loops and the
# tests share those. ZEL_JOBS sets the build's parallelism (all those processors). Every loop ends
# with the script, and by itself after ZEL_STRESS_SECONDS (3600) whatever happens to the script.
# Prints "N passed, N failed" over the runs and ends with 1 when any run failed. It can run beside
# scripts/test.sh in the same build folder: each ctest run writes a sample game of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
regex=${2:-'^GameE2E\.'}
runs=${3:-1}
loops=$(( ${ZEL_STRESS_PER_CORE:-3} * $(nproc) ))
limit=${ZEL_STRESS_SECONDS:-3600}
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ZEL_HEADLESS_MESSAGES=1

# scripts/run.sh builds only the game: the tests themselves are built here, before any loop runs.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_WERROR=ON
fi
cmake --build "$build" -j "${ZEL_JOBS:-$(nproc)}" --target zel_tests

busy=()
stop_loops() {
    local pid
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait "${busy[@]}" 2>/dev/null || true
}
trap stop_loops EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$loops"); do
    timeout "$limit" bash -c 'while :; do :; done' &
    busy+=($!)
done
echo "== $loops busy loops on processors $(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status) beside ctest -R '$regex', $runs run(s)"

passed=0
failed=0
for run in $(seq "$runs"); do
    echo "== run $run of $runs"
    if (cd "$build" && ctest --output-on-failure --no-tests=error -R "$regex"); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
