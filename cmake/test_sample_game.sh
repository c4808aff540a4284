#!/bin/sh
# The sample game of one ctest run, in a folder that only that run writes, reads and removes:
# BUILD/test_sample_game.RUN, where RUN names the ctest process by the boot, its pid and its start
# time. ctest reads test_properties.cmake at the start of every run, which asks this script for the
# folder and hands it to the run's tests in ZEL_SAMPLE_GAME; the fixtures below are children of the
# same ctest process, so they find the same name. Two runs in one build folder (scripts/e2e-stress.sh
# beside scripts/test.sh) then never share a folder, and no run takes away one that another is
# writing or that another's tests copy from.
#
# The fixture writes the sample into a folder beside the run's and renames it into place when it
# is whole: a folder at the run's name is always whole. A run removes its folder after its tests.
# One that was killed leaves it behind, and a later fixture removes it once that ctest process no
# longer exists; a folder of a run that still runs is never removed, however old it is.
#
#   sh test_sample_game.sh name BUILD          prints the folder of the run that started it
#   sh test_sample_game.sh write TOOL BUILD    the fixture SampleGameForTheTests (TOOL FOLDER writes)
#   sh test_sample_game.sh remove BUILD        the cleanup SampleGameRemovedAfterTheTests
set -eu

read -r boot </proc/sys/kernel/random/boot_id
boot=${boot%%-*}

# Who a process is: the boot, its pid and its start time in clock ticks after the boot (a pid used
# again starts later). Prints nothing when the process does not exist.
process_id() {
    pid=$1
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || return 0
    # The program's name comes in parentheses before the fields and may hold spaces and ')': the
    # start time is the 20th field after it.
    set -- ${stat##*) }
    if [ $# -ge 20 ]; then
        echo "$boot-$pid-${20}"
    fi
}

# The run: the process that started this script, ctest under a test run.
run_folder() {
    run=$(process_id "$PPID")
    if [ -z "$run" ]; then
        echo "the process that started $0 is gone" >&2
        exit 1
    fi
    echo "$1/test_sample_game.$run"
}

# Renames the folder out of the way before removing it: a run looking at the same folder at once
# finds it gone or whole, and only one of them removes it.
remove_folder() {
    if mv -T "$1" "$1.gone.$$" 2>/dev/null; then
        rm -rf "$1.gone.$$"
    fi
}

# Removes the folders (whole, half written or half removed) of runs that no longer exist. A name
# that is not RUN or RUN.* is left alone.
remove_folders_of_ended_runs() {
    for old in "$1"/test_sample_game.*; do
        if [ ! -d "$old" ] || [ -L "$old" ]; then
            continue
        fi
        run=${old##*/test_sample_game.}
        run=${run%%.*}
        pid=${run#*-}
        start=${pid#*-}
        pid=${pid%%-*}
        x='[0-9a-f]'
        case ${run%%-*}/$pid/$start in
        $x$x$x$x$x$x$x$x/*[!0-9]*/* | */*/*[!0-9]* | */*/ | *//*) continue ;;
        $x$x$x$x$x$x$x$x/*/*) ;;
        *) continue ;;
        esac
        if [ "$(process_id "$pid")" != "$run" ]; then
            remove_folder "$old"
        fi
    done
}

case ${1-} in
name)
    run_folder "$2"
    ;;
write)
    tool=$2
    folder=$(run_folder "$3")
    mkdir -p "$3"
    remove_folders_of_ended_runs "$3"
    # Written already in this run: only a whole sample is ever at this name.
    if [ -d "$folder" ]; then
        exit 0
    fi
    part=$(mktemp -d "$folder.part.XXXXXX")
    chmod 755 "$part"
    if ! "$tool" "$part"; then
        remove_folder "$part"
        exit 1
    fi
    mv -T "$part" "$folder"
    ;;
remove)
    folder=$(run_folder "$2")
    for own in "$folder" "$folder".*; do
        if [ -e "$own" ]; then
            remove_folder "$own"
        fi
    done
    ;;
*)
    echo "usage: $0 name BUILD | write TOOL BUILD | remove BUILD" >&2
    exit 2
    ;;
esac
