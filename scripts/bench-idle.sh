#!/usr/bin/env bash
# What the game costs while it idles, next to the least any program showing the same picture costs.
# Builds the game and the floor program (bench/idle_floor.c), writes the sample game folder, and on
# one virtual X display starts the floor and then the game, one after the other: for each, the time
# from start until its window is mapped, then (after a settling wait) the share of one core it used
# over the measuring time, its resident memory at the end of it and its peak, its threads and the
# shared libraries it has mapped, all read from /proc. Prints both figures and the game/floor
# ratios. For people to run and read; nothing here passes or fails.
#
# Environment: ZEL_IDLE_SETTLE (seconds, default 2), ZEL_IDLE_SECONDS (default 8), ZEL_BUILD
# (build folder, default build), ZEL_JOBS (build parallelism, default 4), ZEL_IDLE_DISPLAY (the X
# display number to use, default a free one the X server picks).
set -euo pipefail
cd "$(dirname "$0")/.."
settle=${ZEL_IDLE_SETTLE:-2}
seconds=${ZEL_IDLE_SECONDS:-8}
build=${ZEL_BUILD:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${ZEL_JOBS:-4}" --target game idle_floor make_sample_data >/dev/null
game=$PWD/$build/bin/game
floor=$PWD/$build/bin/idle_floor

work=$(mktemp -d "${TMPDIR:-/tmp}/zel_idle_$$_XXXX")
xvfb_pid=
cleanup()
{
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$build/bin/make_sample_data" "$work/sample" >/dev/null

# The X server picks a display number nobody uses and writes it once it takes connections; the
# screen is the game's 800 x 600.
if [ -n "${ZEL_IDLE_DISPLAY:-}" ]; then
    Xvfb ":$ZEL_IDLE_DISPLAY" -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
fi
xvfb_pid=$!
display=
for _ in $(seq 200); do
    display=$(cat "$work/display" 2>/dev/null || true)
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$display" ] || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=:$display ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ZEL_HEADLESS_MESSAGES=1

ticks=$(getconf CLK_TCK)
# utime + stime of the whole process (every thread, the rasteriser's included), in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
libraries() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }
now() { date +%s.%N; }

# measure <name> <window title> <folder> <program>: prints "cpu_percent peak_kb map_seconds
# resident_kb threads libraries".
measure()
{
    local name=$1 title=$2 folder=$3 program=$4
    local start pid mapped t0 t1 c0 c1
    start=$(now)
    (cd "$folder" && exec "$program") >"$work/$name.log" 2>&1 &
    pid=$!
    mapped=
    for _ in $(seq 400); do
        if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
            mapped=$(now)
            break
        fi
        sleep 0.01
    done
    [ -n "$mapped" ] || { echo "$name: no window appeared; log:" >&2; cat "$work/$name.log" >&2; kill "$pid"; exit 1; }
    sleep "$settle"
    c0=$(cpu_ticks "$pid"); t0=$(now)
    sleep "$seconds"
    c1=$(cpu_ticks "$pid"); t1=$(now)
    local peak resident threads_now libs
    peak=$(peak_kb "$pid")
    resident=$(resident_kb "$pid")
    threads_now=$(threads "$pid")
    libs=$(libraries "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v c="$((c1 - c0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v p="$peak" -v s="$start" -v m="$mapped" \
        -v r="$resident" -v n="$threads_now" -v l="$libs" \
        'BEGIN { printf "%.1f %d %.3f %d %d %d\n", 100 * c / hz / (t1 - t0), p, m - s, r, n, l }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
read -r floor_cpu floor_kb floor_map floor_rss floor_threads floor_libs < <(measure floor "idle floor" "$work" "$floor")
read -r game_cpu game_kb game_map game_rss game_threads game_libs < <(measure game "KRGAME" "$work/sample" "$game")

mb() { echo "$1 / 1024" | bc -l; }
echo "load before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %8s %9s %12s %14s %8s %10s\n' "" "cpu %" "RSS MB" "peak RSS MB" "window up (s)" threads libraries
printf '%-6s %8.1f %9.1f %12.1f %14.3f %8d %10d\n' floor "$floor_cpu" "$(mb "$floor_rss")" "$(mb "$floor_kb")" \
    "$floor_map" "$floor_threads" "$floor_libs"
printf '%-6s %8.1f %9.1f %12.1f %14.3f %8d %10d\n' game "$game_cpu" "$(mb "$game_rss")" "$(mb "$game_kb")" \
    "$game_map" "$game_threads" "$game_libs"
awk -v g="$game_cpu" -v f="$floor_cpu" -v gk="$game_kb" -v fk="$floor_kb" -v gr="$game_rss" -v fr="$floor_rss" \
    'BEGIN { printf "game/floor: cpu %.2f, RSS %.2f, peak RSS %.2f\n", (f > 0 ? g / f : 0), (fr > 0 ? gr / fr : 0),
             (fk > 0 ? gk / fk : 0) }'
