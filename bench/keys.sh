#!/bin/sh
# Keys to pixels: the game against its floors on one private Xvfb with
# openbox. A press is an XTest key press, timed until XDamage reports that
# the window's pixels changed (bench/keys/main.cpp); the floor is a Qt widget
# of the same inside size that repaints itself whole from a retained picture
# on each key (bench/keys/floor.cpp). Runs of the game and of the floor take
# turns; the figures are medians.
#   bench/keys.sh [build folder] [presses a run] [runs] [board sizes...]
#   (default: build 60 5 5 20 195 1000)
# Four tables:
#   - single presses on each board: the player rides a ring round the
#     board's edge (Ctrl steps, timed; an Enter at each corner, not timed),
#     with the game's and the floor's peak memory;
#   - BURST=N (1000; empty for none): BURST_PRESSES (300) presses at once on
#     an N x N board, until the last step shows: along the top edge, the view
#     scrolling, and round a loop of 10 x 10 cells in sight;
#   - SCROLL=N (2000; empty for none): single presses that each scroll the
#     view, across and down;
#   - LOADS="195 1000 2000" (empty for none): a Ctrl that completes a 2 x 2
#     level and loads an N x N one, until the grown window is painted whole,
#     against the floor grown from the same size to the same size, with the
#     time the level reader takes for that file (vrangsti-bench).
# SCREEN=WIDTHxHEIGHT (1280x1024) and DPI (96) set the display; KEEP=<folder>
# keeps the single figures.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
presses=${2:-60}
runs=${3:-5}
[ $# -gt 3 ] && shift 3 || set --
sizes=${*:-5 20 195 1000}
screen=${SCREEN:-1280x1024}
dpi=${DPI:-96}
burst=${BURST-1000}
burst_presses=${BURST_PRESSES:-300}
scroll=${SCROLL-2000}
loads=${LOADS-195 1000 2000}
game=$build/game/vrangsti
keys=$build/bench/vrangsti-keys
floor=$build/bench/vrangsti-keys-floor
bench=$build/bench/vrangsti-bench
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

session_start "$dpi" "$screen" || exit 1

# ring N [K [FIRST]]: an N x N level whose corners of its top left K x K
# cells (K = N unless given) turn the player round them; every other cell
# an arrow from a fixed sequence. The player starts at the top left, on
# FIRST (1, right, unless given; 3 sends it down).
ring() {
    awk -v n="$1" -v k="${2:-$1}" -v first="${3:-1}" 'BEGIN {
        printf "%d,1,1\n", n
        seed = 12345
        for (row = 1; row <= n; ++row) {
            line = ""
            for (column = 1; column <= n; ++column) {
                seed = (seed * 1103515245 + 12345) % 2147483648
                v = 1 + int(seed / 65536) % 8
                if (row == 1 && column == 1) v = first
                else if (row == 1 && column == k) v = 3
                else if (row == k && column == k) v = 4
                else if (row == k && column == 1) v = 2
                line = line v
            }
            printf "%s", line
        }
        printf "\n"
    }'
}

# A folder with a copy of the game and the levels given as files.
game_folder() {
    folder=$work/$1
    mkdir -p "$folder"
    cp "$game" "$folder/vrangsti"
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

# The window's inside size in device pixels, as WIDTH HEIGHT.
inside_of() {
    xdotool getwindowgeometry "$1" | awk '/Geometry/ { sub("x", " ", $2); print $2 }'
}

grown_from() {
    [ "$(inside_of "$1")" != "$2" ]
}

# Whether the window has the size the game holds it to: its size hints'
# minimum, which the game sets equal to the maximum, as WIDTH HEIGHT.
at_own_size() {
    held=$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
    [ -n "$held" ] && [ "$(inside_of "$1")" = "$held" ]
}

# Ends the game (by its process, which /usr/bin/time waits for) or the floor.
stop() {
    pid=$(xdotool getwindowpid "$window" 2>/dev/null || true)
    if [ -n "$pid" ] && [ "$pid" != "$running" ]; then
        kill "$pid" 2>/dev/null || true
    else
        kill "$running" 2>/dev/null || true
    fi
    wait "$running" 2>/dev/null || true
    running=""
}

median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Prints a row: name, game and floor (microseconds, from files of runs),
# their ratio, and what more.
row() {
    awk -v name="$1" -v g="$(median "$2")" -v f="$(median "$3")" -v more="${4:-}" 'BEGIN {
        printf "%-34s %12.2f %12.2f %8.2f %s\n", name, g / 1000, f / 1000, g / f, more
    }'
}

echo "Keys to pixels on $screen at $dpi dpi, openbox; medians of $runs runs ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
echo
echo "Single presses round the board's edge, $presses a run"
printf "%-12s %12s %12s %10s %8s %12s %12s\n" Board "Inside" "Game (ms)" "Floor (ms)" "Ratio" "Game (MiB)" "Floor (MiB)"
for n in $sizes; do
    game_folder board$n
    ring "$n" >"$folder/Level1.dat"
    lap=$(( 4 * (n - 1) ))
    count=$presses
    [ "$count" -gt "$lap" ] && count=$lap
    : >"$work/game$n"
    : >"$work/floor$n"
    : >"$work/peak$n"
    : >"$work/floorpeak$n"
    i=0
    while [ "$i" -lt "$runs" ]; do
        start Vrangsti /usr/bin/time -f '%M' -o "$work/rss" "$folder/vrangsti"
        set -- $(inside_of "$window")
        "$keys" "$window" "$count" 37 --corner "$n" >>"$work/game$n"
        stop
        tail -n 1 "$work/rss" >>"$work/peak$n"
        start Floor /usr/bin/time -f '%M' -o "$work/rss" "$floor" "$1" "$2"
        "$keys" "$window" "$count" 37 >>"$work/floor$n"
        stop
        tail -n 1 "$work/rss" >>"$work/floorpeak$n"
        i=$((i + 1))
    done
    awk -v n="$n" -v inside="$1x$2" -v g="$(median "$work/game$n")" -v f="$(median "$work/floor$n")" \
        -v p="$(median "$work/peak$n")" -v fp="$(median "$work/floorpeak$n")" 'BEGIN {
        printf "%-12s %12s %12.2f %10.2f %8.2f %12.1f %12.1f\n", n " x " n, inside, g / 1000, f / 1000, g / f, p / 1024, fp / 1024
    }'
done

if [ -n "$burst" ]; then
    echo
    echo "$burst_presses presses at once on $burst x $burst, until the last step shows"
    printf "%-34s %12s %12s %8s\n" "" "Game (ms)" "Floor (ms)" "Ratio"
    game_folder burst
    ring "$burst" >"$folder/Level1.dat"
    game_folder loop
    ring "$burst" 10 >"$folder/Level1.dat"
    for kind in burst loop; do
        : >"$work/game-$kind"
        : >"$work/floor-$kind"
        corner=""
        [ "$kind" = loop ] && corner="--corner 10"
        i=0
        while [ "$i" -lt "$runs" ]; do
            start Vrangsti "$work/$kind/vrangsti"
            set -- $(inside_of "$window")
            # shellcheck disable=SC2086
            "$keys" "$window" "$burst_presses" 37 --burst $corner >>"$work/game-$kind"
            stop
            start Floor "$floor" "$1" "$2"
            # shellcheck disable=SC2086
            "$keys" "$window" "$burst_presses" 37 --burst $corner >>"$work/floor-$kind"
            stop
            i=$((i + 1))
        done
    done
    row "along the edge, the view scrolling" "$work/game-burst" "$work/floor-burst"
    row "round a loop in sight" "$work/game-loop" "$work/floor-loop"
fi

if [ -n "$scroll" ]; then
    echo
    echo "Single presses on $scroll x $scroll that each scroll the view, $presses a run"
    printf "%-34s %12s %12s %8s\n" "" "Game (ms)" "Floor (ms)" "Ratio"
    game_folder across
    ring "$scroll" >"$folder/Level1.dat"
    game_folder down
    ring "$scroll" "$scroll" 3 >"$folder/Level1.dat"
    for kind in across down; do
        : >"$work/game-$kind"
        : >"$work/floor-$kind"
        i=0
        while [ "$i" -lt "$runs" ]; do
            start Vrangsti "$work/$kind/vrangsti"
            set -- $(inside_of "$window")
            # Out of the first screenful first: from then on each step scrolls.
            skip=$(( $1 / 43 + 2 ))
            [ "$kind" = down ] && skip=$(( $2 / 41 + 2 ))
            "$keys" "$window" "$presses" 37 --skip "$skip" >>"$work/game-$kind"
            stop
            start Floor "$floor" "$1" "$2"
            "$keys" "$window" "$presses" 37 >>"$work/floor-$kind"
            stop
            i=$((i + 1))
        done
    done
    row "across" "$work/game-across" "$work/floor-across"
    row "down" "$work/game-down" "$work/floor-down"
fi

if [ -n "$loads" ]; then
    echo
    echo "A Ctrl that loads the next level, until the grown window is painted whole; medians of $(( runs * 3 )) runs"
    printf "%-12s %12s %12s %12s %8s %14s\n" "Next board" "Inside" "Game (ms)" "Floor (ms)" "Reader (ms)" "÷ (floor + reader)"
    if [ -x "$bench" ]; then
        QT_QPA_PLATFORM=offscreen "$bench" --benchmark_filter='BM_ReadLevel/' --benchmark_repetitions=5 \
            --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
            awk -F, '$1 ~ /_median"?$/ { gsub("\"", "", $1); sub("BM_ReadLevel/", "", $1); sub("_median", "", $1); print $1, $3 * ($5 ~ /us/ ? 1e3 : $5 ~ /ms/ ? 1e6 : 1) }' \
            >"$work/reader"
    else
        : >"$work/reader"
    fi
    for n in $loads; do
        game_folder loading$n
        printf '2,1,1\n8110\n' >"$folder/Level1.dat"
        ring "$n" >"$folder/Level2.dat"
        : >"$work/load$n"
        : >"$work/floorload$n"
        # The sizes before and after, from a load not timed: on the way the
        # window can pass through other sizes.
        start Vrangsti "$folder/vrangsti"
        small=$(inside_of "$window")
        "$keys" "$window" 1 37 >/dev/null
        wait_until grown_from "$window" "$small" || { echo "the window does not grow" >&2; exit 1; }
        wait_until at_own_size "$window" || { echo "the window does not take its size" >&2; exit 1; }
        grown=$(inside_of "$window")
        stop
        i=0
        while [ "$i" -lt $(( runs * 3 )) ]; do
            start Vrangsti "$folder/vrangsti"
            # shellcheck disable=SC2086
            "$keys" "$window" 1 37 --whole $grown >>"$work/load$n"
            stop
            # shellcheck disable=SC2086
            start Floor "$floor" $small --grow $grown
            # shellcheck disable=SC2086
            "$keys" "$window" 1 37 --whole $grown >>"$work/floorload$n"
            stop
            i=$((i + 1))
        done
        reader=$(awk -v n="$n" '$1 == n { print $2 }' "$work/reader")
        awk -v n="$n" -v inside="$(echo "$grown" | tr ' ' x)" -v g="$(median "$work/load$n")" \
            -v f="$(median "$work/floorload$n")" -v r="${reader:-0}" 'BEGIN {
            printf "%-12s %12s %12.2f %12.2f %12.3f %8.2f\n", n " x " n, inside, g / 1000, f / 1000, r / 1e6, g / (f + r / 1000)
        }'
    done
fi
