#!/usr/bin/env bash
# cmake/test_sample_game.sh, which gives every ctest run a sample game of its own in one build
# folder, against a stub sample-data tool that writes its files slowly. Stub runs stand for ctest:
# each asks for its folder as test_properties.cmake does, runs the fixture, copies the folder as the
# tests do, and removes it as the cleanup does. Several start at once, round after round, beside a
# run that lives through all the rounds and two runs that were killed, one while its fixture wrote.
# Every copy, and every look at a run's folder while its fixture writes, must find the whole
# sample; a finished run leaves nothing behind; a killed run's folder is removed by a later run, a
# live run's never. Prints each case; fails when any case came out wrong.
#
#   bash sample_game_test.sh [ROUNDS]
set -uo pipefail

# nap <seconds>: sleeps without starting a process (on a busy machine each start takes long), on
# the pipe that fd 9 holds open and that nobody writes.
nap() {
    read -rt "$1" -u 9 _ || true
}

# copy <folder> <report>: copies the folder as a test does and compares the copy with the whole
# sample; says in report what was wrong.
copy() {
    local to=$work/copy.$BASHPID
    if ! cp -R -- "$1" "$to" 2>"$to.err"; then
        echo "cannot copy: $(<"$to.err")" >>"$2"
    elif ! diff -r "$work/whole" "$to" >/dev/null 2>&1; then
        echo "a part of the sample in $1" >>"$2"
    fi
    rm -rf "$to" "$to.err"
}

# stub_run quick|stay <report> <seconds before it starts>: one ctest run, in a process of its own
# (the fixtures' parent, as under ctest). In a quick run three readers at once copy its folder a few
# times; in one that stays, a reader copies it until the file $work/end exists. While its fixture
# writes, a reader copies the folder whenever it is there.
stub_run() {
    local mode=$1 report=$2 me=$BASHPID folder stop watcher readers=()
    nap "$3"
    # Asked as ctest asks, by a child of the run's own process.
    sh "$script" name "$build" >"$work/name.$me" 2>>"$report"
    folder=$(cat "$work/name.$me")
    if [ "${folder#"$build"/test_sample_game}" = "$folder" ]; then
        echo "no folder named" >>"$report"
        return
    fi
    stop=$work/stop.$me
    while [ ! -e "$stop" ]; do
        if [ -d "$folder" ]; then
            copy "$folder" "$report"
        fi
        nap 0.01
    done &
    watcher=$!
    if ! sh "$script" write "$work/tool" "$build" >>"$report" 2>&1; then
        echo "the fixture failed" >>"$report"
    fi
    touch "$stop"
    wait "$watcher"
    touch "$work/copying.$me"
    if [ "$mode" = quick ]; then
        for _ in 1 2 3; do
            for _ in 1 2 3; do
                copy "$folder" "$report"
                nap 0.03
            done &
            readers+=($!)
        done
    else
        until [ -e "$work/end" ]; do
            copy "$folder" "$report"
            nap 0.05
        done &
        readers+=($!)
    fi
    wait "${readers[@]}"
    sh "$script" remove "$build" >>"$report" 2>&1 || echo "the cleanup failed" >>"$report"
    if compgen -G "$folder*" >/dev/null; then
        echo "left behind: $(cd "$build" && echo "${folder##*/}"*)" >>"$report"
    fi
}

if [ "${1-}" = run ]; then
    shift
    stub_run "$@"
    exit 0
fi

script=$(cd "$(dirname "$0")/../.." && pwd)/cmake/test_sample_game.sh
rounds=${1:-8}
work=$(mktemp -d)
build=$work/build
export script work build
mkdir -p "$build"
mkfifo "$work/nap"
exec 9<>"$work/nap"
wrong=0
started=()
groups=()
stop_all() {
    local group
    touch "$work/end"
    kill "${started[@]}" 2>/dev/null
    for group in "${groups[@]}"; do
        kill -KILL -- "-$group" 2>/dev/null
    done
    wait
    rm -rf "$work"
}
trap stop_all EXIT

# The stub sample: eight files, written one at a time. With STUB_STALL set it stops after three.
cat >"$work/tool" <<'TOOL'
#!/bin/sh
for i in 1 2 3 4 5 6 7 8; do
    mkdir -p "$1/GFX/$i" && echo "picture $i" >"$1/GFX/$i/person.vkp" || exit 1
    if [ "$i" = 3 ] && [ -n "${STUB_STALL:-}" ]; then
        touch "$STUB_STALL"
        sleep 1000
    fi
    sleep 0.02
done
TOOL
chmod +x "$work/tool"
"$work/tool" "$work/whole"

# report <case> <reports>...: the case is right when every report is empty.
report() {
    local what=$1
    shift
    if [ -z "$(cat "$@")" ]; then
        echo "ok: $what"
    else
        echo "WRONG: $what:"
        sort "$@" | uniq -c | sed 's/^/    /'
        wrong=1
    fi
}

# until_there <pid> <file>: waits while the run pid lives until the file exists.
until_there() {
    while kill -0 "$1" 2>/dev/null && [ ! -e "$2" ]; do
        nap 0.01
    done
    [ -e "$2" ]
}

# Two runs killed as ctest is by Ctrl+C, with every process of theirs: one while its fixture
# writes (its tool stops half way and says so), one while its tests copy.
killed=()
for stall in "$work/stalled" ""; do
    STUB_STALL=$stall setsid bash "$0" run stay "$work/killed.report" 0 &
    pid=$!
    groups+=("$pid")
    if until_there "$pid" "${stall:-$work/copying.$pid}"; then
        kill -KILL -- "-$pid"
        { wait "$pid"; } 2>/dev/null
        killed+=("$pid")
    else
        echo "WRONG: the run to be killed ended before ${stall:+its fixture wrote}${stall:-its tests copied}"
        wrong=1
    fi
done

# Folders of runs that are gone or that never were ctest's, as a build folder may hold them. This
# shell lives through the test; a pid of a process that has ended; folders of the one before.
this=$(cat /proc/$$/stat)
this=${this##*) }
this_start=$(echo "$this" | cut -d' ' -f20)
boot=$(cut -c1-8 /proc/sys/kernel/random/boot_id)
other_boot=$(printf '%08x' $(((0x$boot + 1) % 0x100000000)))
ended=$(sh -c 'echo $$')
keep=("$boot-$$-$this_start" abc123)
gone=("$boot-$$-$((this_start + 1))" "$other_boot-$$-$this_start" "$boot-$ended-$this_start"
    "$boot-$ended-$this_start.part.x1y2z3")
for name in "${keep[@]}" "${gone[@]}"; do
    cp -R "$work/whole" "$build/test_sample_game.$name"
done
ln -s "test_sample_game.abc123" "$build/test_sample_game"

bash "$0" run stay "$work/live.report" 0 &
live=$!
started+=("$live")
until_there "$live" "$work/copying.$live"

for round in $(seq "$rounds"); do
    runs=()
    for run in 0 1 2; do
        bash "$0" run quick "$work/round.$round.$run" "0.$((run * 15))" &
        runs+=($!)
    done
    wait "${runs[@]}"
done
report "three runs started at once, $rounds rounds: each finds its whole sample and leaves nothing" \
    "$work"/round.*

touch "$work/end"
wait "$live"
report "a run that lives through the rounds keeps its folder whole" "$work/live.report"

left=()
for pid in "${killed[@]}"; do
    left+=($(cd "$build" && compgen -G "test_sample_game.*-$pid-*"))
done
for name in "${gone[@]}"; do
    [ ! -e "$build/test_sample_game.$name" ] || left+=("test_sample_game.$name")
done
if [ ${#left[@]} = 0 ]; then
    echo "ok: the folders of killed and ended runs are removed"
else
    echo "WRONG: left behind: ${left[*]}"
    wrong=1
fi

missing=()
for name in "${keep[@]}"; do
    [ -d "$build/test_sample_game.$name" ] || missing+=("test_sample_game.$name")
done
[ -L "$build/test_sample_game" ] || missing+=(test_sample_game)
if [ ${#missing[@]} = 0 ]; then
    echo "ok: the folders of a live process and of no run are kept"
else
    echo "WRONG: removed: ${missing[*]}"
    wrong=1
fi
exit "$wrong"
