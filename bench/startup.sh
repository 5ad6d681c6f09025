#!/bin/sh
# Start-up of the game against the least Qt Widgets program of its shape
# (bench/floor): the time from exec to a visible main window, with level 1
# drawn before it shows, and the peak memory, side by side on one private
# X server with a window manager. Medians of repeated, interleaved runs.
#   bench/startup.sh [build folder] [runs]     (default: build, 51)
# KEEP=<folder> keeps the single runs there: microseconds and peak KiB.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-51}
game=$build/game/vrangsti
floor=$build/bench/vrangsti-floor
for program in "$game" "$floor"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build first (cmake --build $build)" >&2
        exit 1
    fi
done
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: scripts/setup test installs it" >&2; exit 1; }
. "$root/bench/session.sh"

work=$(mktemp -d)
finish() {
    session_stop
    [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM
session_start 96 1280x1024 || exit 1

now() { date +%s%N; }

# One run: start the program, wait until its window is viewable, note the
# time, end the program and keep its peak resident memory.
run() {
    program=$1
    title=$2
    out=$3
    start=$(now)
    /usr/bin/time -f '%M' -o "$work/rss" "$program" >/dev/null 2>&1 &
    timer=$!
    # Looked for without a pause: the moment it shows is the figure.
    window=$(SESSION_LOOK_AGAIN=0 session_wait_window "$title") || exit 1
    stop=$(now)
    pid=$(xdotool getwindowpid "$window")
    kill "$pid"
    wait "$timer" 2>/dev/null || true
    echo "$(( (stop - start) / 1000 )) $(tail -n 1 "$work/rss")" >>"$out"
}

# Warm caches (fonts, plugins, the files themselves) before any run counts.
run "$game" Vrangsti "$work/warm"
run "$floor" Floor "$work/warm"
i=0
while [ "$i" -lt "$runs" ]; do
    run "$game" Vrangsti "$work/game"
    run "$floor" Floor "$work/floor"
    i=$((i + 1))
done

median() {  # column of a file
    sort -n -k "$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
game_time=$(median "$work/game" 1)
floor_time=$(median "$work/floor" 1)
game_rss=$(median "$work/game" 2)
floor_rss=$(median "$work/floor" 2)

echo "Start-up to a visible main window, medians of $runs runs each ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
awk -v gt="$game_time" -v ft="$floor_time" -v gr="$game_rss" -v fr="$floor_rss" 'BEGIN {
    printf "%-10s %12s %16s\n", "Program", "Time (ms)", "Peak RSS (MiB)"
    printf "%-10s %12.1f %16.2f\n", "vrangsti", gt / 1000, gr / 1024
    printf "%-10s %12.1f %16.2f\n", "floor", ft / 1000, fr / 1024
    printf "%-10s %11.1f%% %+16.2f\n", "game-floor", (gt / ft - 1) * 100, (gr - fr) / 1024
    printf "Targets: time within 10%% (%s), memory within 2 MiB (%s)\n",
        (gt <= 1.1 * ft) ? "met" : "MISSED", (gr - fr <= 2048) ? "met" : "MISSED"
}'
