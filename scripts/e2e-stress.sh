#!/usr/bin/env bash
# Runs end-to-end tests of a build (or any ctest selection) beside busy loops, as on a shared or
# loaded machine: the tests wait on what the game shows, so they must pass there too, only slower.
# scripts/stress.sh runs every test stage of scripts/test.sh so.
#
#   bash scripts/e2e-stress.sh [BUILD [REGEX [RUNS]]]
#
# BUILD is the build folder (build), REGEX the ctest selection ('^GameE2E\.', the whole end-to-end
# stage; ctest writes the sample game first), RUNS how often it is run (1). Each run is checked as
# scripts/test.sh checks its runs (a skipped test fails too). The test binary, the game and the
# sample-data tool are built first (a build folder that does not exist yet is configured as
# scripts/test.sh configures build/). ZEL_STRESS_PER_CORE sets the busy loops per core (3), counted
# over the processors this script may run on: under taskset the loops and the tests share those.
# ZEL_JOBS sets the build's parallelism (all those processors). Every loop ends with the script, and
# by itself after ZEL_STRESS_SECONDS (3600) whatever happens to the script. Prints "N passed, N
# failed" over the runs and ends with 1 when any run failed. It can run beside scripts/test.sh in the
# same build folder: each ctest run writes a sample game of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-stages.sh
build=${1:-build}
regex=${2:-$e2e_tests}
runs=${3:-1}
export_test_environment
build_tests "$build" configure_build "${ZEL_JOBS:-$(nproc)}"

start_busy_loops "ctest -R '$regex', $runs run(s)"
for run in $(seq "$runs"); do
    echo "== run $run of $runs"
    count_run "ctest -R '$regex'" run_ctest "$build" -R "$regex"
done
report_runs
