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
#
# A busy machine stretches every step (one scan of /proc there takes a second and more), so no run is
# judged by how long it took: the stub flock logs each of run.sh's looks at the lock, one a pass of
# its wait, and a run is judged by how many looks it made and when, against the wait's own 5 s. The
# games and the holders of the lock run until the test ends them; what the test waits for, it waits
# for without a bound of its own (the test's time limit catches a hang).
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/run.sh
work=$(mktemp -d)
work=$(cd "$work" && pwd -P)
repo=$work/repo
wrong=0
# How long a game or a holder of the lock runs unless the test ends it: the test's time limit.
export STUB_FOREVER=1800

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
holder=
trap 'stop_games; [ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

# The number of games running from the stub repository's sample folder.
count_games() {
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$repo/sample/game*" 2>/dev/null | wc -l
}

# Ends the games and waits until they are gone (and with them the lock they hold).
stop_games_and_wait() {
    stop_games
    until [ "$(count_games)" = 0 ]; do
        sleep 0.1
    done
}

mkdir -p "$repo/scripts" "$repo/build/bin" "$work/bin"
cp "$script" "$repo/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/install-deps.sh"
# The build does nothing; when STUB_BUILD_GATE names a file, it waits until that file exists, and
# each such wait adds a line to STUB_BUILD_LOG.
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
if [ -n "${STUB_BUILD_GATE:-}" ] && [ ! -e "$STUB_BUILD_GATE" ]; then
    echo waiting >>"$STUB_BUILD_LOG"
    until [ -e "$STUB_BUILD_GATE" ]; do
        sleep 0.05
    done
fi
CMAKE
# The sample writer counts its runs in the folder it writes.
printf '#!/bin/sh\nmkdir -p "$1" && echo run >>"$1/written"\n' >"$repo/build/bin/make_sample_data"
# Each look at the lock takes STUB_FLOCK_SECONDS (none by default), as on a busy machine, and adds a
# line to STUB_LOOKS: when it began and when it ended, in microseconds of the clock. After it, the
# process STUB_RELEASE_AFTER_LOOK (when set) is ended.
cat >"$work/bin/flock" <<'FLOCK'
#!/usr/bin/env bash
begin=${EPOCHREALTIME//[!0-9]/}
[ -z "${STUB_FLOCK_SECONDS:-}" ] || sleep "$STUB_FLOCK_SECONDS"
command -p flock "$@"
status=$?
echo "$begin ${EPOCHREALTIME//[!0-9]/}" >>"$STUB_LOOKS"
[ -z "${STUB_RELEASE_AFTER_LOOK:-}" ] || kill "$STUB_RELEASE_AFTER_LOOK" 2>/dev/null
exit "$status"
FLOCK
# run.sh makes build/ right before its wait for the lock begins: the first mkdir of a run writes when
# it ended into STUB_BEGUN, the latest moment before the wait's 5 s that the test can see.
cat >"$work/bin/mkdir" <<'MKDIR'
#!/usr/bin/env bash
command -p mkdir "$@" || exit
[ -e "$STUB_BEGUN" ] || echo "${EPOCHREALTIME//[!0-9]/}" >"$STUB_BEGUN"
MKDIR
# The launcher ends once its child runs the game's program (or has ended already), not before: on a
# busy machine the child may not have got that far when the launcher's run ends. A game that runs on
# runs until the test ends it.
cat >"$repo/build/bin/launcher" <<'LAUNCHER'
#!/bin/sh
cd "$(dirname "$0")" || exit 1
./game "$STUB_FOREVER" </dev/null >/dev/null 2>&1 &
child=$!
until [ "$(cat "/proc/$child/comm" 2>/dev/null || echo game)" = game ]; do
    sleep 0.01
done
LAUNCHER
chmod +x "$work/bin/cmake" "$work/bin/flock" "$work/bin/mkdir" "$repo/build/bin/make_sample_data" "$repo/build/bin/launcher"

# run <display> <log>: runs run.sh with DISPLAY set to display, or with no display named when it is
# empty, its output in log, its looks at the lock in log.looks and when it made build/ in log.begun;
# its status is the function's.
run() {
    local with=(env -u DISPLAY -u WAYLAND_DISPLAY)
    [ -z "$1" ] || with+=(DISPLAY="$1")
    rm -f "$2.looks" "$2.begun"
    "${with[@]}" PATH="$work/bin:$PATH" STUB_LOOKS="$2.looks" STUB_BEGUN="$2.begun" ZEL_RUN_WATCH=1 ZEL_JOBS=1 \
        bash "$repo/scripts/run.sh" >"$2" 2>&1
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

# expect <status> <display> <case> <texts>...: one run, checked; the microseconds from its making
# build/ to its end in after_mkdir, its looks at the lock in looks (a line each: when the look began
# and when it ended).
expect() {
    local want=$1 display=$2 what=$3 got=0
    shift 3
    run "$display" "$work/out.log" || got=$?
    after_mkdir=$((${EPOCHREALTIME//[!0-9]/} - $(cat "$work/out.log.begun" 2>/dev/null || echo 0)))
    looks=()
    [ ! -e "$work/out.log.looks" ] || mapfile -t looks <"$work/out.log.looks"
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
(cd "$repo/sample" && exec ./game "$STUB_FOREVER" </dev/null >/dev/null 2>&1 &)
expect 1 :0 "a start while a game started by hand runs" "the sample game is already running (process "
unwritten "a start while a game started by hand runs" none
stop_games_and_wait

# Two runs started at the same moment: both pass the check for a running game before either game
# runs. The builds wait until one of the runs has ended, or until both have come to their build
# (which the lock is there to prevent), however the two are scheduled.
export STUB_BUILD_GATE=$work/gate STUB_BUILD_LOG=$work/builds
: >"$STUB_BUILD_LOG"
(run :0 "$work/first.log"; echo $? >"$work/first.status") &
first=$!
(run :0 "$work/second.log"; echo $? >"$work/second.status") &
second=$!
until [ -e "$work/first.status" ] || [ -e "$work/second.status" ] ||
    [ "$(wc -l <"$STUB_BUILD_LOG")" = 2 ]; do
    sleep 0.05
done
touch "$work/gate"
wait "$first" "$second"
unset STUB_BUILD_GATE STUB_BUILD_LOG
status_first=$(cat "$work/first.status") status_second=$(cat "$work/second.status")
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

# hold_lock [<command line>]: a process that takes the lock before the run starts and holds it until
# it is ended, its process id in holder. Given a command line, it runs as that command in the stub
# repository and writes its process id into the lock file, as a run does.
hold_lock() {
    if [ $# = 1 ]; then
        (cd "$repo" && exec {held}>>build/run.lock && flock "$held" && echo "$BASHPID" >build/run.lock &&
            exec -a "$1" sleep "$STUB_FOREVER") &
    else
        (exec {held}>>"$repo/build/run.lock" && flock "$held" && exec sleep "$STUB_FOREVER") &
    fi
    holder=$!
    while flock -n "$repo/build/run.lock" true; do
        sleep 0.05
    done
}

# The microseconds from the start of the first of the run's looks at the lock to the end of its
# look number <n> (from 0).
look_ended() {
    local first look
    read -ra first <<<"${looks[0]}"
    read -ra look <<<"${looks[$1]}"
    echo $((look[1] - first[0]))
}

# A run that holds the lock and builds for good: a second run says so once and ends at once, in the
# first pass of its wait (a look at the lock before it and one in it at most), not after the wait for
# a lock held by anything else.
stop_games_and_wait
hold_lock "bash scripts/run.sh"
before=$(lock_file)
expect 1 :0 "a start while another run builds for good" \
    "=another run of scripts/run.sh is building and starting the sample game" "!build/run.lock has been held"
kill "$holder"
wait "$holder"
holder=
unwritten "a start while another run builds for good" "$before"
if ((${#looks[@]} > 2)); then
    echo "WRONG: a start while another run builds for good looked at the lock ${#looks[@]} times over" \
        "$(($(look_ended $((${#looks[@]} - 1))) / 1000)) ms before it ended, where it ends in the first pass of its wait"
    wrong=1
fi

# The lock held by a process that is neither a run nor a game, as a game that was just killed holds
# it while the system ends it: a run waits for it. Let go after the run's first look at it, it is
# taken at a later look and the run goes on. Held for good, the run names what holds it at its first
# look that ends 5 s or more after the wait began, also when each look takes a second (a pass of the
# wait counted as a tenth of a second would make that 50 passes): the run lasts 5 s at least from its
# making build/, and every look before the last one ended less than 5 s after the first one began.
export STUB_RELEASE_AFTER_LOOK
hold_lock
STUB_RELEASE_AFTER_LOOK=$holder
expect 0 :0 "a start while a process that is no run and no game holds the lock and then lets it go" \
    "!ended at once" "!another run" "!build/run.lock"
STUB_RELEASE_AFTER_LOOK=
kill "$holder" 2>/dev/null
wait "$holder"
holder=
if ((${#looks[@]} < 2)) || [ "$(count_games)" != 1 ] || [ "$(wc -l <"$repo/sample/written")" != 5 ]; then
    echo "WRONG: the run did not wait for the lock (${#looks[@]} looks at it) or then did not write the sample" \
        "and start its game"
    wrong=1
fi
stop_games_and_wait
hold_lock
before=$(lock_file)
export STUB_FLOCK_SECONDS=1
expect 1 :0 "a start while a process that is no run and no game holds the lock for good" \
    "build/run.lock has been held for 5 s, though neither another run of scripts/run.sh nor the sample game is running" \
    "held by: $holder (sleep)" "!another run of scripts/run.sh is building"
unset STUB_FLOCK_SECONDS
kill "$holder"
wait "$holder"
holder=
unwritten "a start while a process that is no run and no game holds the lock for good" "$before"
if ((after_mkdir < 5000000)); then
    echo "WRONG: the lock held for good was named $((after_mkdir / 1000)) ms after the run made build/, less than the 5 s wait"
    wrong=1
fi
if ((${#looks[@]} > 2)) && (($(look_ended $((${#looks[@]} - 2))) >= 5000000)); then
    echo "WRONG: the lock held for good was named after ${#looks[@]} looks at it, where the one before the last" \
        "ended $(($(look_ended $((${#looks[@]} - 2))) / 1000)) ms into the wait: not at the first look after 5 s"
    wrong=1
fi
if [ "$(count_games)" != 0 ] || [ "$(wc -l <"$repo/sample/written")" != 5 ]; then
    echo "WRONG: the run that found the lock held for good wrote the sample or started a game"
    wrong=1
fi

exit "$wrong"
