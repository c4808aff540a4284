# The checks of the CI stages (scripts/test.sh) as functions, sourced by it and by their own test
# (tests/ci/stages_test.sh), which runs them against stub builds. Each runs in the repository's
# folder (or a stub of it) and, under the caller's `set -e`, ends the run when it returns non-zero.

# Runs ctest in a build folder with the given arguments; fails when ctest fails. A selection that
# matches no test fails, and so does a skipped or a disabled test: in CI every test must really run
# (the end-to-end tests skip where the X tools are missing; a DISABLED_ test never runs and ctest
# still returns 0). Every test has its time limit in CMakeLists.txt: a hang fails as "(Timeout)" and
# names the test.
run_ctest() {
    local -
    set -o pipefail
    local dir=$1
    shift
    local log status=0
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure --no-tests=error "$@") 2>&1 | tee "$log" || status=$?
    if grep -qE '\((Skipped|Disabled)\)$' "$log"; then
        echo "== tests were skipped or disabled; in CI that is a failure"
        status=1
    fi
    rm -f "$log"
    return "$status"
}

# Fills fuzz_names with the fuzz targets of fuzz/*_fuzz.cpp. A fuzz stage that tests nothing fails:
# no targets, or a target without its seeds in fuzz/corpus/<name>/.
find_fuzz_targets() {
    local sources=() src name
    shopt -s nullglob
    sources=(fuzz/*_fuzz.cpp)
    shopt -u nullglob
    if [ ${#sources[@]} -eq 0 ]; then
        echo "== no fuzz targets (fuzz/*_fuzz.cpp): the fuzz stage would test nothing"
        return 1
    fi
    fuzz_names=()
    for src in "${sources[@]}"; do
        name=$(basename "$src" .cpp)
        if [ ! -d "fuzz/corpus/$name" ]; then
            echo "== $name has no seed folder fuzz/corpus/$name/"
            return 1
        fi
        fuzz_names+=("$name")
    done
}

# Runs one target built in build-fuzz/bin for the given seconds from its seeds and leaves "passed"
# or "failed" in build-fuzz/<name>.result. It passes when it ended well and ran at least one input.
run_fuzzer() {
    local name=$1 seconds=$2
    # New inputs go to a scratch folder; the checked-in seeds are only read.
    local scratch=build-fuzz/corpus/$name log=build-fuzz/$name.log result=build-fuzz/$name.result
    mkdir -p "$scratch"
    if "build-fuzz/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/$name-" "$scratch" "fuzz/corpus/$name" >"$log" 2>&1 &&
        grep -qE '^Done [1-9][0-9]* runs' "$log"; then
        echo passed >"$result"
    else
        echo failed >"$result"
    fi
}

# Runs every target of fuzz_names for the given seconds, as many at a time as the given jobs (each
# on one core), then reports each; fails when any of them failed or ran no input.
run_fuzz_stage() {
    local jobs=$1 seconds=$2 name log failed=0
    for name in "${fuzz_names[@]}"; do
        rm -f "build-fuzz/$name.result"
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
            wait -n || true
        done
        run_fuzzer "$name" "$seconds" &
    done
    wait
    for name in "${fuzz_names[@]}"; do
        log=build-fuzz/$name.log
        if [ "$(cat "build-fuzz/$name.result" 2>/dev/null)" = passed ]; then
            echo "-- $name: $(grep -E '^Done [0-9]+ runs' "$log")"
        else
            echo "-- $name FAILED (or ran no input); the input that broke it is build-fuzz/$name-*; log tail:"
            tail -n 60 "$log"
            failed=1
        fi
    done
    return "$failed"
}
