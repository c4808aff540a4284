#!/usr/bin/env bash
# scripts/run.sh against a stub repository: the build steps do nothing, the launcher starts the
# game beside it in the background and ends once the game has started, as the real one does, and
# the game is a copy of a program that ends at once (false) or runs on (sleep). run.sh must end with
# 1 and say why when the game ends at once, with or without a display named, and must refuse to
# write or start anything while a game started from the sample folder runs, or while another run
# builds: of two runs started at once, one builds and starts its game and the other says why, once,
# and ends with 1. A lock held by a process that is neither a run nor a game is waited for 5 s of
# wall time, however slowly each look at it goes, and named when it is held longer. Prints each
# case; fails when any case came out wrong.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/run.sh
work=$(mktemp -d)
work=$(cd "$work" && pwd -P)
repo=$work/repo
wrong=0

# The games this test started: every process whose program is the stub repository's sample game.
stop_games() {
    local exe target
    while IFS=$'\t' read -r exe target; do
        if [[ $target == "$repo/sample/game" || $target == "$repo/sample/game (deleted)" ]]; then
            exe=${exe#/proc/}
            kill "${exe%/exe}" 2>/dev/null
        fi
    done < <(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$repo/sample/game*" -printf '%p\t%l\n' 2>/dev/null)
}
trap 'stop_games; rm -rf "$work"' EXIT

# The number of games running from the stub repository's sample folder.
count_games() {
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$repo/sample/game*" 2>/dev/null | wc -l
}

# Ends the games and waits until they are gone (and with them the lock they hold).
stop_games_and_wait() {
    local tenth
    stop_games
    for ((tenth = 0; tenth < 50; ++tenth)); do
        [ "$(count_games)" = 0 ] && return
        sleep 0.1
    done
}

mkdir -p "$repo/scripts" "$repo/build/bin" "$work/bin"
cp "$script" "$repo/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/install-deps.sh"
# The build takes STUB_BUILD_SECONDS (none by default).
printf '#!/bin/sh\nsleep "${STUB_BUILD_SECONDS:-0}"\n' >"$work/bin/cmake"
# The sample writer counts its runs in the folder it writes.
printf '#!/bin/sh\nmkdir -p "$1" && echo run >>"$1/written"\n' >"$repo/build/bin/make_sample_data"
# Each look at the lock takes STUB_FLOCK_SECONDS (none by default), as on a busy machine.
printf '#!/bin/sh\n[ -z "${STUB_FLOCK_SECONDS:-}" ] || sleep "$STUB_FLOCK_SECONDS"\nexec %s "$@"\n' \
    "$(type -P flock)" >"$work/bin/flock"
# The launcher ends once its child runs the game's program (or has ended already), not before: on a
# busy machine the child may not have got that far when the launcher's run ends.
cat >"$repo/build/bin/launcher" <<'LAUNCHER'
#!/bin/sh
cd "$(dirname "$0")" || exit 1
./game 30 </dev/null >/dev/null 2>&1 &
child=$!
until [ "$(cat "/proc/$child/comm" 2>/dev/null || echo game)" = game ]; do
    sleep 0.01
done
LAUNCHER
chmod +x "$work/bin/cmake" "$work/bin/flock" "$repo/build/bin/make_sample_data" "$repo/build/bin/launcher"

# expect <status> <display> <case> <text that the output holds, or !text that it lacks>...: runs
# run.sh with DISPLAY set to display, or with no display named when it is empty.
# run <display> <log>: runs run.sh with DISPLAY set to display, or with no display named when it is
# empty, its output in log; its status is the function's.
run() {
    local with=(env -u DISPLAY -u WAYLAND_DISPLAY)
    [ -z "$1" ] || with+=(DISPLAY="$1")
    "${with[@]}" PATH="$work/bin:$PATH" ZEL_RUN_WATCH=1 ZEL_JOBS=1 bash "$repo/scripts/run.sh" >"$2" 2>&1
}

# check <status> <wanted status> <case> <log> <text that the log holds, !text that it lacks, or
# =text that exactly one of its lines holds>...
check() {
    local got=$1 want=$2 what=$3 log=$4 text ok=1
    shift 4
    [ "$got" = "$want" ] || ok=0
    for text in "$@"; do
        if [[ $text == !* ]]; then
            ! grep -qF -- "${text#!}" "$log" || ok=0
        elif [[ $text == =* ]]; then
            [ "$(grep -cF -- "${text#=}" "$log")" = 1 ] || ok=0
        else
            grep -qF -- "$text" "$log" || ok=0
        fi
    done
    if [ "$ok" = 1 ]; then
        echo "ok: $what (status $got)"
    else
        echo "WRONG: $what: status $got, wanted $want and $*; its output:"
        sed 's/^/    /' "$log"
        wrong=1
    fi
}

# expect <status> <display> <case> <texts>...: one run, checked; its wall time in microseconds in
# took.
expect() {
    local want=$1 display=$2 what=$3 got=0 start=${EPOCHREALTIME//[!0-9]/}
    shift 3
    run "$display" "$work/out.log" || got=$?
    took=$((${EPOCHREALTIME//[!0-9]/} - start))
    check "$got" "$want" "$what" "$work/out.log" "$@"
}

# What build/run.lock holds, or that there is none.
lock_file() {
    if [ -e "$repo/build/run.lock" ]; then
        echo "holding: $(cat "$repo/build/run.lock")"
    else
        echo "none"
    fi
}

# unwritten <case> <what lock_file said before it>: a refused run creates and writes nothing, not
# even its process id into the lock file.
unwritten() {
    if [ "$(lock_file)" != "$2" ]; then
        echo "WRONG: $1: the refused run left the lock file $(lock_file), where it was $2"
        wrong=1
    fi
}

cp "$(type -P false)" "$repo/build/bin/game"
expect 1 "" "a game that ends at once without a display" "the game ended at once" "there is no display"
expect 1 :0 "a game that ends at once with a display named" "the game ended at once" "!there is no display"

cp "$(type -P sleep)" "$repo/build/bin/game"
expect 0 :0 "a game that runs" "!ended at once"
before=$(lock_file)
expect 1 :0 "a second start while the game runs" "the sample game is already running (process "
unwritten "a second start while the game runs" "$before"
if [ "$(wc -l <"$repo/sample/written")" != 3 ]; then
    echo "WRONG: the sample was written again while its game ran"
    wrong=1
fi

# A game started by hand from the sample folder holds no lock: the check of the running programs
# still finds it, before the lock file is made.
stop_games_and_wait
rm -f "$repo/build/run.lock"
(cd "$repo/sample" && exec ./game 30 </dev/null >/dev/null 2>&1 &)
expect 1 :0 "a start while a game started by hand runs" "the sample game is already running (process "
unwritten "a start while a game started by hand runs" none
stop_games_and_wait

# Two runs started at the same moment, each with a build that takes a while: both would pass the
# check before either game runs.
export STUB_BUILD_SECONDS=0.5
run :0 "$work/first.log" &
first=$!
run :0 "$work/second.log" &
second=$!
status_first=0 status_second=0
wait "$first" || status_first=$?
wait "$second" || status_second=$?
unset STUB_BUILD_SECONDS
if [ "$status_first" = 0 ]; then
    started=$work/first.log refused=$work/second.log status_refused=$status_second
else
    started=$work/second.log refused=$work/first.log status_refused=$status_first
fi
check "$((status_first * status_second))" 0 "one of two runs started at once starts its game" "$started" \
    "!ended at once"
check "$status_refused" 1 "the other of two runs started at once says why" "$refused" \
    "=another run of scripts/run.sh is building and starting the sample game" "!Text file busy"
if [ "$(count_games)" != 1 ]; then
    echo "WRONG: two runs started at once left $(count_games) games running"
    wrong=1
fi
if [ "$(wc -l <"$repo/sample/written")" != 4 ]; then
    echo "WRONG: two runs started at once wrote the sample $(($(wc -l <"$repo/sample/written") - 3)) times"
    wrong=1
fi
# The lock goes on with the game after its run has ended.
if flock -n "$repo/build/run.lock" true; then
    echo "WRONG: the lock ended with its run, not with its game"
    wrong=1
fi
expect 1 :0 "a start while the game of one of two runs runs" "the sample game is already running (process "

# hold_lock <seconds> [<command line>]: a process that takes the lock before the run starts and
# holds it for that long, its process id in holder. Given a command line, it runs as that command
# in the stub repository and writes its process id into the lock file, as a run does.
hold_lock() {
    local tenth
    if [ $# = 2 ]; then
        (cd "$repo" && exec {held}>>build/run.lock && flock "$held" && echo "$BASHPID" >build/run.lock &&
            exec -a "$2" sleep "$1") &
    else
        (exec {held}>>"$repo/build/run.lock" && flock "$held" && exec sleep "$1") &
    fi
    holder=$!
    for ((tenth = 0; tenth < 100; ++tenth)); do
        flock -n "$repo/build/run.lock" true || return 0
        sleep 0.05
    done
}

# A run that holds the lock and builds for good: a second run says so once and ends at once, long
# before the wait for a lock held by anything else would be over.
stop_games_and_wait
hold_lock 60 "bash scripts/run.sh"
before=$(lock_file)
expect 1 :0 "a start while another run builds for good" \
    "=another run of scripts/run.sh is building and starting the sample game" "!build/run.lock has been held"
kill "$holder"
unwritten "a start while another run builds for good" "$before"
if ((took >= 5000000)); then
    echo "WRONG: a start while another run builds for good took $((took / 1000)) ms, not less than the 5 s wait"
    wrong=1
fi

# The lock held by a process that is neither a run nor a game, as a game that was just killed holds
# it while the system ends it: a run waits for it. Held for a second, the run then goes on; held for
# good, the run ends after 5 s of wall time and names what holds it, also when each look at the lock
# takes a second (a pass of the wait counted as a tenth of a second would make that 50 s or more).
hold_lock 1
expect 0 :0 "a start while a process that is no run and no game holds the lock for a second" "!ended at once" \
    "!another run" "!build/run.lock"
wait "$holder"
if [ "$(count_games)" != 1 ] || [ "$(wc -l <"$repo/sample/written")" != 5 ]; then
    echo "WRONG: the run that waited for the lock did not write the sample and start its game"
    wrong=1
fi
stop_games_and_wait
hold_lock 60
before=$(lock_file)
export STUB_FLOCK_SECONDS=1
expect 1 :0 "a start while a process that is no run and no game holds the lock for good" \
    "build/run.lock has been held for 5 s, though neither another run of scripts/run.sh nor the sample game is running" \
    "held by: $holder (sleep)" "!another run of scripts/run.sh is building"
unset STUB_FLOCK_SECONDS
kill "$holder"
unwritten "a start while a process that is no run and no game holds the lock for good" "$before"
# Bounds for the wall time that only a wait counted otherwise than by the clock leaves: at least the
# 5 s, and not ten times as long.
if ((took < 5000000 || took >= 15000000)); then
    echo "WRONG: the lock held for good was named after $((took / 1000)) ms of wall time, not after 5 s"
    wrong=1
fi
if [ "$(count_games)" != 0 ] || [ "$(wc -l <"$repo/sample/written")" != 5 ]; then
    echo "WRONG: the run that found the lock held for good wrote the sample or started a game"
    wrong=1
fi

exit "$wrong"
