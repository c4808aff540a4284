# The CI stages of scripts/test.sh as functions: how they build, which tests they run with which
# options, and what fails them. Sourced by scripts/test.sh, by the scripts that run its tests beside
# busy loops (scripts/stress.sh, scripts/e2e-stress.sh), and by the checks' own test
# (tests/ci/stages_test.sh), which runs them against stub builds. Each runs in the repository's
# folder (or a stub of it) and, under the caller's `set -e`, ends the run when it returns non-zero.

# The stages of scripts/test.sh in their order. next_stage begins the next one; the EXIT trap that
# watch_stages sets names the stage that failed and the stages that did not run.
test_stages=("build and test" "sanitized build and tests" "fuzz targets")
stage_index=-1

# next_stage [DETAIL]: begins the next stage and prints its heading.
next_stage() {
    stage_index=$((stage_index + 1))
    echo "== ${test_stages[stage_index]}${1:+: $1}"
}

# Reports, when the shell ends with a failure, where it stopped and which stages did not run; a run
# that passed says nothing more. The shell's exit status stays what it was.
watch_stages() {
    trap 'report_stopped_stage $?' EXIT
}

# report_stopped_stage STATUS: the report of watch_stages for a shell ending with STATUS.
report_stopped_stage() {
    local status=$1 not_run="" name
    [ "$status" -ne 0 ] || return 0
    for name in "${test_stages[@]:stage_index+1}"; do
        not_run+="${not_run:+, }$name"
    done
    if [ "$stage_index" -lt 0 ]; then
        echo "== the run failed before its first stage (exit $status); not run: $not_run"
    else
        echo "== stage '${test_stages[stage_index]}' failed (exit $status); not run: ${not_run:-none}"
    fi
}

# The environment of every test run: no sound device is needed, and the game writes its message
# boxes to standard error instead of showing them.
export_test_environment() {
    export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ZEL_HEADLESS_MESSAGES=1
}

# configure_build DIR: the normal build (everything, the benchmarks too). Every build of the stages
# treats a compiler warning as an error (ZEL_WERROR); a user's build does not.
configure_build() {
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_WERROR=ON
}

# configure_sanitized_build DIR: AddressSanitizer and UndefinedBehaviorSanitizer, no benchmarks. Line
# tables are all a sanitizer's report needs, and they build faster than full debug information.
configure_sanitized_build() {
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DZEL_WERROR=ON -DZEL_SANITIZE=ON -DZEL_BENCH=OFF \
        -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
}

# The test selections of the stages (ctest regular expressions). The end-to-end tests compare what a
# real window shows at one moment: they run alone, after the rest, on the normal build.
e2e_tests='^GameE2E\.'
# The sanitized game itself, once, under a virtual X server: start, keys, clicks, a screenshot and
# Alt+F4 on the sample game. A sanitizer report ends the program and fails the run.
smoke_test='^GameE2E\.SampleGameSmokeRun$'

# sanitized COMMAND...: runs the command in a shell of its own with the sanitizer options of the
# sanitized stage. Mesa's software rasteriser draws on the calling thread here: fewer threads for the
# leak checker to stop at exit on a busy machine.
sanitized() {
    (
        export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0 \
            LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
        "$@"
    )
}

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

# build_tests DIR CONFIGURE JOBS: builds the test binary of a build folder and the programs its tests
# start (scripts/run.sh builds only the game). A folder that has not been configured yet is
# configured with the function CONFIGURE, as scripts/test.sh configures it; one that scripts/run.sh
# made keeps its options and gets the tests added.
build_tests() {
    local dir=$1 configure=$2 jobs=$3
    [ -f "$dir/CMakeCache.txt" ] || "$configure" "$dir"
    cmake --build "$dir" -j "$jobs" --target zel_tests
}

# start_busy_loops WHAT: busy loops beside the tests, as on a shared or loaded machine,
# ZEL_STRESS_PER_CORE (3) per processor this shell may run on: under taskset the loops and the tests
# share those. They run in this shell's session and end with it (an EXIT trap; INT and TERM end it
# with 130), and each by itself after ZEL_STRESS_SECONDS (3600) whatever happens to the shell. Says
# how many run where, beside WHAT.
busy_loops=()
start_busy_loops() {
    local count=$((${ZEL_STRESS_PER_CORE:-3} * $(nproc))) limit=${ZEL_STRESS_SECONDS:-3600}
    trap stop_busy_loops EXIT
    trap 'exit 130' INT TERM
    for _ in $(seq "$count"); do
        timeout "$limit" bash -c 'while :; do :; done' &
        busy_loops+=($!)
    done
    echo "== $count busy loops on processors $(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status) beside $1"
}

stop_busy_loops() {
    local pid
    for pid in "${busy_loops[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait "${busy_loops[@]}" 2>/dev/null || true
}

# count_run NAME COMMAND...: runs the command (a test run) and counts it under NAME as passed or
# failed; report_runs prints the counts, each NAME once in the order it first ran, and fails when any
# run failed or none ran.
run_names=() runs_passed=() runs_failed=()
count_run() {
    local name=$1 k=0
    shift
    while [ "$k" -lt ${#run_names[@]} ] && [ "${run_names[k]}" != "$name" ]; do
        k=$((k + 1))
    done
    if [ "$k" -eq ${#run_names[@]} ]; then
        run_names[k]=$name
        runs_passed[k]=0
        runs_failed[k]=0
    fi
    if "$@"; then
        runs_passed[k]=$((runs_passed[k] + 1))
    else
        runs_failed[k]=$((runs_failed[k] + 1))
    fi
}

report_runs() {
    local k failed=0
    if [ ${#run_names[@]} -eq 0 ]; then
        echo "== no test ran"
        return 1
    fi
    for k in "${!run_names[@]}"; do
        echo "${run_names[k]}: ${runs_passed[k]} passed, ${runs_failed[k]} failed"
        [ "${runs_failed[k]}" -eq 0 ] || failed=1
    done
    return "$failed"
}
