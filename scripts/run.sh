#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the game, the launcher and the sample-data tool),
# writes the sample game folder, puts the game and the launcher in it and starts the game through
# the launcher. ZEL_JOBS sets the build parallelism (all cores by default).
#
# While the sample game runs, nothing is built or written: its data files, its saves and the game
# itself would change under it. The script says so and ends with 1, and so does a second run started
# while a first one builds: one run at a time, from its check to its game's end. A lock held by
# neither (a game that was just killed, while the system ends it) is waited for, 5 s of wall time at
# most; what holds it longer is named, and the script ends with 1. It ends with 1 as well when the
# game ends within ZEL_RUN_WATCH seconds (2 by default) of its start, as it does without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
game="$root/sample/game"

# The process ids of games started from the sample folder: the processes whose program is
# sample/game (or was, before it was replaced).
sample_games()
{
    local exe target
    while IFS=$'\t' read -r exe target; do
        if [[ $target == "$game" || $target == "$game (deleted)" ]]; then
            exe=${exe#/proc/}
            echo "${exe%/exe}"
        fi
    done < <(find /proc -mindepth 2 -maxdepth 2 -name exe -lname '*/game*' -printf '%p\t%l\n' 2>/dev/null)
}

already_running()
{
    echo "scripts/run.sh: the sample game is already running (process $1); quit it first" \
        "(Esc, then Quit in its menu) and run this again." >&2
    exit 1
}

# A running game is found before anything is created or written: a refused run leaves the folder
# as it was. A game started by hand (sample/launcher, ./game) holds no lock, so only this finds it;
# one started by a run is found here too, and else by the wait for the lock below.
running=$(sample_games | tr '\n' ' ')
[[ -z $running ]] || already_running "${running% }"

# One run at a time: the lock is held on an open file that the launcher and then the game inherit,
# so it lasts from here to the game's end (or to this script's end when no game started). Two runs
# started at once would otherwise both pass the check above, and the second build would replace the
# first one's game under it. Only the run that takes the lock writes into the file: its process id.
# The file is opened for appending, which leaves the id of the run that holds it in place.
mkdir -p build
exec {lock}>>build/run.lock

# Whether the process whose id the lock file holds is a run of this script in this folder.
holder_is_a_run()
{
    local pid command
    pid=$(tr -dc 0-9 <build/run.lock)
    [[ -n $pid && $pid != "$$" && /proc/$pid/cwd -ef $root ]] || return 1
    command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || return 1
    [[ $command == *run.sh* ]]
}

# Sets holders to the processes that have the lock file open, with their names: all but this run
# and the shells it starts (the search itself runs in one of them).
lock_holders()
{
    local fd pid ppid name
    holders=
    while IFS= read -r fd; do
        pid=${fd#/proc/}
        pid=${pid%%/*}
        ppid=$(sed -n 's/.*) [A-Za-z] \([0-9]*\) .*/\1/p' "/proc/$pid/stat" 2>/dev/null)
        [[ $pid != "$$" && $ppid != "$$" ]] || continue
        read -r name 2>/dev/null <"/proc/$pid/comm" || name=gone
        holders+="${holders:+, }$pid ($name)"
    done < <(find /proc/[0-9]*/fd -maxdepth 1 -lname "$root/build/run.lock" {lock}>&- 2>/dev/null)
}

# The wait below counts by the clock, in microseconds: on a busy machine one pass of its loop (the
# scan of /proc above all) takes far longer than its tenth of a second.
wait_seconds=5
wait_end=$((${EPOCHREALTIME//[!0-9]/} + wait_seconds * 1000000))
if ! flock -n "$lock"; then
    # Held by the sample game, by another run, or by neither: a game that was just killed holds it
    # until the system has ended it, which can take a moment. That is waited for, a few seconds at
    # most; what holds it longer is named.
    while :; do
        running=$(sample_games | tr '\n' ' ')
        [[ -z $running ]] || already_running "${running% }"
        if holder_is_a_run; then
            echo "scripts/run.sh: another run of scripts/run.sh is building and starting the sample game;" \
                "only one runs at a time: wait for its game, quit it (Esc, then Quit in its menu) and run" \
                "this again." >&2
            exit 1
        fi
        flock -n "$lock" && break
        if ((${EPOCHREALTIME//[!0-9]/} >= wait_end)); then
            lock_holders
            echo "scripts/run.sh: build/run.lock has been held for $wait_seconds s, though neither another" \
                "run of scripts/run.sh nor the sample game is running; it is held by: ${holders:-a process" \
                "that cannot be seen from here}. End it, or wait for it, and run this again." >&2
            exit 1
        fi
        sleep 0.1
    done
fi
echo $$ >build/run.lock

# Only the launcher, and through it the game, gets the lock: nothing that the build leaves running
# may hold it after the game has ended.
bash scripts/install-deps.sh {lock}>&-
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo {lock}>&-
cmake --build build -j "$jobs" --target game launcher make_sample_data {lock}>&-
build/bin/make_sample_data sample
# The launcher starts the game that lies beside it, in that folder: both belong in the game folder.
# Copies, not links: the launcher finds its folder through its own file, which a link would leave
# in build/bin.
cp -f build/bin/game build/bin/launcher sample/
sample/launcher

# The launcher ends once the game has started. A game that cannot start (no display, no OpenGL)
# has written why on standard error and ends at once.
watch=${ZEL_RUN_WATCH:-2}
for ((tenth = 0; tenth < watch * 10; ++tenth)); do
    if [[ -z $(sample_games) ]]; then
        echo "scripts/run.sh: the game ended at once; its message is above." >&2
        if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
            echo "scripts/run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start" \
                "it from a desktop session, or under a virtual X server:" \
                "cd sample && xvfb-run -s \"-screen 0 800x600x24\" ./game" >&2
        fi
        exit 1
    fi
    sleep 0.1
done
