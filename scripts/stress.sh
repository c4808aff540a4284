#!/usr/bin/env bash
# Runs the test stages of scripts/test.sh beside busy loops, as on a shared or loaded machine: the
# tests wait on what the programs do and count the game's frames, not the wall clock, so they must
# pass there too, only slower.
#
#   bash scripts/stress.sh [REGEX [ROUNDS]]
#
# Each round runs the tests of the first two stages with their selections, environment and sanitizer
# options (scripts/test-stages.sh holds them for both scripts): the tests of build/ but the
# end-to-end ones, ZEL_JOBS at a time; the end-to-end tests of build/, alone; the tests of
# build-asan/ but the end-to-end ones, ZEL_JOBS at a time; the sanitized smoke run. The fuzz stage is
# left out: each target runs for a fixed time, so a loaded machine only makes it try fewer inputs.
# REGEX narrows each of those runs to its tests that ctest -R REGEX selects (a run left with none is
# not run); ROUNDS repeats them (1). The test binaries of build/ and build-asan/ are built first,
# before any loop runs (a folder that does not exist yet is configured as scripts/test.sh configures
# it). ZEL_STRESS_PER_CORE sets the busy loops per core (3), counted over the processors this script
# may run on; ZEL_STRESS_SECONDS and ZEL_JOBS as in scripts/e2e-stress.sh. A failed run does not stop
# the others; prints "N passed, N failed" for each run and ends with 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-}
rounds=${2:-1}
jobs=${ZEL_JOBS:-$(nproc)}
source scripts/test-stages.sh
export_test_environment
build_tests build configure_build "$jobs"
build_tests build-asan configure_sanitized_build "$jobs"

# Prints the names of the tests that ctest selects in a build folder with the given arguments.
list_tests() {
    local dir=$1
    shift
    (cd "$dir" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: //p'
}

# stage_run NAME [sanitized] DIR CTEST-ARGUMENTS...: one of the stages' test runs, narrowed to REGEX.
stage_run() {
    local name=$1 with=()
    shift
    if [ "$1" = sanitized ]; then
        with=(sanitized)
        shift
    fi
    local dir=$1
    shift
    if [ -n "$filter" ]; then
        # The run's tests that REGEX selects too, by their names (ctest keeps the last -R given).
        local names
        names=$(grep -Fx -f <(list_tests "$dir" -R "$filter") <(list_tests "$dir" "$@") |
            sed 's/[][\.^$*+?()|]/\\&/g' | paste -sd '|') || true
        if [ -z "$names" ]; then
            echo "== $name: none of its tests matches '$filter'; not run"
            return 0
        fi
        set -- "$@" -R "^($names)\$"
    fi
    echo "== $name, round $round of $rounds"
    count_run "$name" "${with[@]}" run_ctest "$dir" "$@"
}

start_busy_loops "the test stages of scripts/test.sh but the fuzz stage${filter:+, narrowed to '$filter'}, $rounds round(s)"
for round in $(seq "$rounds"); do
    stage_run "tests" build -j "$jobs" -E "$e2e_tests"
    stage_run "end-to-end tests" build -R "$e2e_tests"
    stage_run "sanitized tests" sanitized build-asan -j "$jobs" -E "$e2e_tests"
    stage_run "sanitized smoke run" sanitized build-asan -R "$smoke_test"
done
report_runs
