#!/usr/bin/env bash
# The CI stages' own checks (scripts/test-stages.sh) against stub builds: a ctest build folder whose
# tests pass, fail, skip or are disabled, and fuzz folders whose targets pass, run no input or
# crash. Each stage is run as scripts/test.sh runs it, under `set -euo pipefail`, and must pass or
# fail as CI needs; a run of stages that stops must name the stage that failed and those not run.
# Prints each case; fails when any case came out wrong.
set -uo pipefail
stages=$(cd "$(dirname "$0")/../.." && pwd)/scripts/test-stages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrong=0

# run_stages <folder> <commands>: runs the commands with the stages sourced, in the folder, in a shell
# of their own as scripts/test.sh does (a test of their status here would switch `set -e` off inside
# them). Their output goes to $work/out.log.
run_stages() {
    bash -c 'set -euo pipefail; source "$1"; cd "$2"; eval "$3"' stages "$stages" "$1" "$2" >"$work/out.log" 2>&1
}

# expect pass|fail <case> <folder> <commands>: the commands must pass or fail.
expect() {
    local want=$1 what=$2 dir=$3 commands=$4 got=pass
    run_stages "$dir" "$commands" || got=fail
    if [ "$got" = "$want" ]; then
        echo "ok: $what ($got)"
    else
        echo "WRONG: $what: the stage should $want, it did $got; its output:"
        sed 's/^/    /' "$work/out.log"
        wrong=1
    fi
}

# A build folder as ctest reads it: passing, failing, skipped and disabled tests.
tests=$work/build
mkdir -p "$tests"
cat >"$tests/CTestTestfile.cmake" <<'CTEST'
add_test([=[Pass.One]=] "true")
add_test([=[Pass.Two]=] "true")
add_test([=[Fail.One]=] "false")
add_test([=[Skip.One]=] "sh" "-c" "echo '[  SKIPPED ] needs a tool'")
set_tests_properties([=[Skip.One]=] PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test([=[Off.One]=] "true")
set_tests_properties([=[Off.One]=] PROPERTIES DISABLED TRUE)
CTEST
expect pass "tests that all run and pass" "$work" "run_ctest build -R '^Pass\\.'"
expect fail "a failing test" "$work" "run_ctest build -R '^(Pass|Fail)\\.'"
expect fail "a skipped test" "$work" "run_ctest build -R '^(Pass|Skip)\\.'"
expect fail "a disabled test" "$work" "run_ctest build -R '^(Pass|Off)\\.'"
expect fail "a selection that matches nothing" "$work" "run_ctest build -R '^Nothing\\.'"
expect fail "every test but the failing one, a skipped and a disabled one among them" "$work" \
    "run_ctest build -j 2 -E '^Fail\\.'"

# A repository stub with fuzz targets: sources, seed folders and the built programs, which answer as
# libFuzzer does.
fuzz_repo() {
    local dir=$work/$1
    shift
    mkdir -p "$dir/fuzz" "$dir/build-fuzz/bin"
    local target
    for target in "$@"; do
        local name=${target%%:*} kind=${target#*:}
        touch "$dir/fuzz/$name.cpp"
        [ "$kind" = noseeds ] || mkdir -p "$dir/fuzz/corpus/$name"
        local program=$dir/build-fuzz/bin/$name
        case $kind in
        good | noseeds) printf '#!/bin/sh\necho "#2 INITED"\necho "Done 1234 runs in 1 second(s)"\n' >"$program" ;;
        idle) printf '#!/bin/sh\necho "INFO: 0 files found"\necho "Done 0 runs in 1 second(s)"\n' >"$program" ;;
        silent) printf '#!/bin/sh\nexit 0\n' >"$program" ;;
        # Its runs counted before the crash do not make up for it.
        crash) printf '#!/bin/sh\necho "Done 3 runs in 0 second(s)"\necho "==1==ERROR: AddressSanitizer: heap-buffer-overflow"\nexit 1\n' >"$program" ;;
        esac
        chmod +x "$program"
    done
    echo "$dir"
}
stage='find_fuzz_targets && run_fuzz_stage 2 1'
expect pass "fuzz targets that all run inputs" "$(fuzz_repo good a_fuzz:good b_fuzz:good c_fuzz:good)" "$stage"
expect fail "a fuzz target that runs no input" "$(fuzz_repo idle a_fuzz:good b_fuzz:idle)" "$stage"
expect fail "a fuzz target that prints nothing" "$(fuzz_repo silent a_fuzz:silent b_fuzz:good)" "$stage"
expect fail "a crashing fuzz target" "$(fuzz_repo crash a_fuzz:good b_fuzz:crash c_fuzz:good)" "$stage"
expect fail "a fuzz target without seeds" "$(fuzz_repo noseeds a_fuzz:good b_fuzz:noseeds)" "$stage"
expect fail "no fuzz targets" "$(fuzz_repo none)" "$stage"

# What a run of the stages says when it stops: the stage that failed and those not run, with the
# run's status kept. Each case is a run of stages with stub commands: <case>|<commands>|<status>|<the
# report's line, none for a run that passed> (no field holds a '|'). A configure or build that fails ends the run through
# `set -e`; the sanitized runs fail in a shell of their own.
report_cases=(
    "a failing configure in the first stage|next_stage; false; next_stage; true; next_stage; true|1|== stage 'build and test' failed (exit 1); not run: sanitized build and tests, fuzz targets"
    "a failing test in the first stage|next_stage; run_ctest build -R '^Fail\\.'; next_stage; next_stage|8|== stage 'build and test' failed (exit 8); not run: sanitized build and tests, fuzz targets"
    "a failing sanitized test run|next_stage; true; next_stage \"with detail\"; sanitized run_ctest build -R '^Fail\\.'; next_stage; true|8|== stage 'sanitized build and tests' failed (exit 8); not run: fuzz targets"
    "a failing last stage|next_stage; next_stage; next_stage; find_fuzz_targets|1|== stage 'fuzz targets' failed (exit 1); not run: none"
    "a failure before the first stage|exit 3; next_stage; next_stage; next_stage|3|== the run failed before its first stage (exit 3); not run: build and test, sanitized build and tests, fuzz targets"
    "every stage passing|next_stage; run_ctest build -R '^Pass\\.'; next_stage; sanitized true; next_stage; true|0|"
)
for entry in "${report_cases[@]}"; do
    IFS='|' read -r what commands want_status want_report <<<"$entry"
    got_status=0
    run_stages "$work" "watch_stages; $commands" || got_status=$?
    got_report=$(grep -E '^== (stage|the run) .*not run:' "$work/out.log" || true)
    last_line=$(tail -n 1 "$work/out.log")
    if [ "$got_status" = "$want_status" ] && [ "$got_report" = "$want_report" ] &&
        { [ -z "$want_report" ] || [ "$last_line" = "$want_report" ]; }; then
        echo "ok: $what (exit $got_status)"
    else
        echo "WRONG: $what: wanted exit $want_status and the report \"$want_report\" as the last line," \
            "got exit $got_status; its output:"
        sed 's/^/    /' "$work/out.log"
        wrong=1
    fi
done

exit "$wrong"
