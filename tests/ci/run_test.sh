#!/usr/bin/env bash
# scripts/run.sh against a stub repository: the build steps do nothing, the launcher starts the
# game beside it in the background and ends, and the game is a copy of a program that ends at once
# (false) or runs on (sleep). run.sh must end with 1 and say why when the game ends at once, with or
# without a display named, and must refuse to write or start anything while a game started from
# the sample folder runs. Prints each case; fails when any case came out wrong.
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

mkdir -p "$repo/scripts" "$repo/build/bin" "$work/bin"
cp "$script" "$repo/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
# The sample writer counts its runs in the folder it writes.
printf '#!/bin/sh\nmkdir -p "$1" && echo run >>"$1/written"\n' >"$repo/build/bin/make_sample_data"
printf '#!/bin/sh\ncd "$(dirname "$0")" && ./game 30 </dev/null >/dev/null 2>&1 &\n' >"$repo/build/bin/launcher"
chmod +x "$work/bin/cmake" "$repo/build/bin/make_sample_data" "$repo/build/bin/launcher"

# expect <status> <display> <case> <text that the output holds, or !text that it lacks>...: runs
# run.sh with DISPLAY set to display, or with no display named when it is empty.
expect() {
    local want=$1 display=$2 what=$3 got=0 text ok=1
    shift 3
    local with=(env -u DISPLAY -u WAYLAND_DISPLAY)
    [ -z "$display" ] || with+=(DISPLAY="$display")
    "${with[@]}" PATH="$work/bin:$PATH" ZEL_RUN_WATCH=1 ZEL_JOBS=1 bash "$repo/scripts/run.sh" >"$work/out.log" 2>&1 ||
        got=$?
    [ "$got" = "$want" ] || ok=0
    for text in "$@"; do
        if [[ $text == !* ]]; then
            ! grep -qF -- "${text#!}" "$work/out.log" || ok=0
        else
            grep -qF -- "$text" "$work/out.log" || ok=0
        fi
    done
    if [ "$ok" = 1 ]; then
        echo "ok: $what (status $got)"
    else
        echo "WRONG: $what: status $got, wanted $want and $*; its output:"
        sed 's/^/    /' "$work/out.log"
        wrong=1
    fi
}

cp "$(type -P false)" "$repo/build/bin/game"
expect 1 "" "a game that ends at once without a display" "the game ended at once" "there is no display"
expect 1 :0 "a game that ends at once with a display named" "the game ended at once" "!there is no display"

cp "$(type -P sleep)" "$repo/build/bin/game"
expect 0 :0 "a game that runs" "!ended at once"
expect 1 :0 "a second start while the game runs" "the sample game is already running (process "
if [ "$(wc -l <"$repo/sample/written")" != 3 ]; then
    echo "WRONG: the sample was written again while its game ran"
    wrong=1
fi

exit "$wrong"
