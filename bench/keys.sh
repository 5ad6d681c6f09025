#!/bin/sh
# Key press to pixels: the game against the floor (bench/keys/floor.cpp, a
# Qt widget of the same inside size that repaints itself whole on each key),
# on one private Xvfb (1280 x 1024, 96 dpi) with openbox. Each press is an
# XTest key press, timed until XDamage reports that the window's pixels
# changed (bench/keys/main.cpp). The game plays a ring round its board:
# Ctrl steps, timed, and an Enter at each corner, not timed. Runs of the
# game and of the floor take turns. Prints the medians, and the game's peak
# memory.
#   bench/keys.sh [build folder] [presses a run] [runs] [board sizes...]
#   (default: build 60 5 5 20 195 1000); LOADS="20 195 1000" the boards
#   loaded by a Ctrl. KEEP=<folder> keeps the single presses.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
presses=${2:-60}
runs=${3:-5}
[ $# -gt 3 ] && shift 3 || set --
sizes=${*:-5 20 195 1000}
game=$build/game/vrangsti
keys=$build/bench/vrangsti-keys
floor=$build/bench/vrangsti-keys-floor
for program in "$game" "$keys" "$floor"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build first (cmake --build $build; vrangsti-keys needs libxcb-xtest0-dev and libxcb-damage0-dev)" >&2
        exit 1
    fi
done
for tool in /usr/bin/time awk; do
    command -v "$tool" >/dev/null || { echo "missing $tool: scripts/setup test installs it" >&2; exit 1; }
done

. "$root/bench/session.sh"
work=$(mktemp -d)
running=""
finish() {
    [ -n "$running" ] && kill "$running" 2>/dev/null
    session_stop
    [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"
    rm -rf "$work"
}
trap finish EXIT INT TERM

session_start 96 1280x1024 || exit 1

# A ring: the corners turn the player round the board's edge; every other
# cell an arrow from a fixed sequence.
ring() {
    awk -v n="$1" 'BEGIN {
        printf "%d,1,1\n", n
        seed = 12345
        for (row = 1; row <= n; ++row) {
            for (column = 1; column <= n; ++column) {
                seed = (seed * 1103515245 + 12345) % 2147483648
                v = 1 + int(seed / 65536) % 8
                if (row == 1 && column == 1) v = 1
                else if (row == 1 && column == n) v = 3
                else if (row == n && column == n) v = 4
                else if (row == n && column == 1) v = 2
                printf "%d", v
            }
        }
        printf "\n"
    }'
}

# Starts a program, waits for its window by title, activates it; sets
# $running and $window.
start() {
    title=$1
    shift
    "$@" >/dev/null 2>&1 &
    running=$!
    window=$(session_wait_window "$title") || exit 1
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    wait_until has_keyboard "$window" || { echo "$title never gets the keyboard" >&2; exit 1; }
}

has_keyboard() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

stop() {
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=""
}

median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Key press to pixels, medians of $runs runs of $presses presses each ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
printf "%-12s %12s %12s %10s %12s %14s\n" Board "Inside" "Game (ms)" "Floor (ms)" "Ratio" "Peak (MiB)"
for n in $sizes; do
    folder=$work/board$n
    mkdir -p "$folder"
    cp "$game" "$folder/vrangsti"
    ring "$n" >"$folder/Level1.dat"
    lap=$(( 4 * (n - 1) ))
    count=$presses
    [ "$count" -gt "$lap" ] && count=$lap
    : >"$work/game$n"
    : >"$work/floor$n"
    : >"$work/peak$n"
    i=0
    while [ "$i" -lt "$runs" ]; do
        start Vrangsti /usr/bin/time -f '%M' -o "$work/rss" "$folder/vrangsti"
        inside=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
        "$keys" "$window" "$count" 37 --corner "$n" >>"$work/game$n"
        pid=$(xdotool getwindowpid "$window")
        kill "$pid"
        wait "$running" 2>/dev/null || true
        running=""
        tail -n 1 "$work/rss" >>"$work/peak$n"
        start Floor "$floor" "${inside%x*}" "${inside#*x}"
        "$keys" "$window" "$count" 37 >>"$work/floor$n"
        stop
        i=$((i + 1))
    done
    awk -v n="$n" -v inside="$inside" -v g="$(median "$work/game$n")" -v f="$(median "$work/floor$n")" \
        -v p="$(median "$work/peak$n")" 'BEGIN {
        printf "%-12s %12s %12.2f %10.2f %12.2f %14.1f\n", n " x " n, inside, g / 1000, f / 1000, g / f, p / 1024
    }'
done

# A Ctrl that completes a level of 2 x 2 and loads an N x N one: the press
# until the new level's pixels begin to show, one press a run.
echo
echo "Ctrl that loads the next level, medians of $(( runs * 3 )) runs"
printf "%-12s %12s\n" "Next board" "Time (ms)"
for n in ${LOADS:-20 195 1000}; do
    folder=$work/loading$n
    mkdir -p "$folder"
    cp "$game" "$folder/vrangsti"
    printf '2,1,1\n8110\n' >"$folder/Level1.dat"
    ring "$n" >"$folder/Level2.dat"
    : >"$work/load$n"
    i=0
    while [ "$i" -lt $(( runs * 3 )) ]; do
        start Vrangsti "$folder/vrangsti"
        "$keys" "$window" 1 37 >>"$work/load$n"
        stop
        i=$((i + 1))
    done
    awk -v n="$n" -v t="$(median "$work/load$n")" 'BEGIN { printf "%-12s %12.2f\n", n " x " n, t / 1000 }'
done
