# A private X display with a window manager for the scripts that drive the
# real game, started as the window tests start theirs (tests/support/XSession):
# Xvfb picks a free display number itself and says which (-displayfd), and
# the session is ready once the window manager has framed a window of a
# program that knows nothing of it. Every wait is for a condition, with a
# time limit of SESSION_PATIENCE seconds (30 unless set).
#   . bench/session.sh
#   trap session_stop EXIT INT TERM       (or a trap of the script's own that calls it)
#   session_start [DPI [WIDTHxHEIGHT]]    sets DISPLAY; openbox as the window manager
#   window=$(session_wait_window Vrangsti) || exit 1

session_patience=${SESSION_PATIENCE:-30}
session_folder=""
session_server=""
session_manager=""

# wait_until COMMAND...: true as soon as COMMAND succeeds, false when it
# still fails after the time limit. SESSION_LOOK_AGAIN is the pause between
# two tries, in seconds (0.05 unless set; 0 for a wait that is measured).
wait_until() {
    wait_end=$(($(date +%s) + session_patience))
    until "$@"; do
        [ "$(date +%s)" -lt "$wait_end" ] || return 1
        [ "${SESSION_LOOK_AGAIN:-0.05}" = 0 ] || sleep "${SESSION_LOOK_AGAIN:-0.05}"
    done
}

# The first visible window with exactly this name, on standard output.
session_find_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Whether the window shows, its id then in session_window.
session_has_window() {
    session_window=$(session_find_window "$1")
    [ -n "$session_window" ]
}

# session_wait_window NAME: its id once the window shows; false when it
# does not within the time limit.
session_wait_window() {
    wait_until session_has_window "$1" || {
        echo "no window \"$1\" on $DISPLAY within ${session_patience}s" >&2
        return 1
    }
    echo "$session_window"
}

# Whether the window manager has taken the window on: its state set and its
# frame's extents told.
session_framed() {
    session_properties=$(xprop -id "$1" WM_STATE _NET_FRAME_EXTENTS 2>/dev/null) || return 1
    case $session_properties in
        *"window state: Normal"*"_NET_FRAME_EXTENTS(CARDINAL) ="*) return 0 ;;
        *) return 1 ;;
    esac
}

session_answers() {
    xdpyinfo >/dev/null 2>&1
}

session_display_known() {
    grep -q '^[0-9][0-9]*$' "$session_folder/display" 2>/dev/null
}

session_manager_claims() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The check window framed. Openbox names its supporting window before its
# own start is done, and a window shown meanwhile can be left unmapped for
# good: a window that is not shown is asked to be shown again, about once a
# second, until the window manager takes it.
session_check_framed() {
    check=$(session_find_window vrangsti-session-check)
    if [ -n "$check" ]; then
        session_framed "$check"
        return
    fi
    session_tries=$((session_tries + 1))
    if [ $((session_tries % 20)) -eq 0 ]; then
        for check in $(xdotool search --name '^vrangsti-session-check$' 2>/dev/null); do
            xdotool windowmap "$check" 2>/dev/null || true
        done
    fi
    return 1
}

session_check_gone() {
    ! session_has_window vrangsti-session-check
}

session_start() {
    session_dpi=${1:-96}
    session_size=${2:-1280x1024}
    for tool in Xvfb openbox xdotool xprop xdpyinfo xmessage; do
        command -v "$tool" >/dev/null || {
            echo "missing $tool: scripts/setup test installs it" >&2
            return 1
        }
    done
    session_folder=$(mktemp -d)
    # The server writes its display number once it listens there.
    Xvfb -displayfd 3 -screen 0 "${session_size}x24" -dpi "$session_dpi" -nolisten tcp -noreset \
        3>"$session_folder/display" >/dev/null 2>"$session_folder/server.log" &
    session_server=$!
    wait_until session_display_known || {
        echo "Xvfb gives no display number:" >&2
        cat "$session_folder/server.log" >&2
        return 1
    }
    DISPLAY=:$(cat "$session_folder/display")
    export DISPLAY
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
    wait_until session_answers || {
        echo "Xvfb on $DISPLAY does not answer" >&2
        return 1
    }
    # Qt takes the screen's dots per inch from the X resource Xft.dpi.
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$session_dpi")"

    openbox --sm-disable >/dev/null 2>&1 &
    session_manager=$!
    wait_until session_manager_claims || {
        echo "openbox does not take the screen on $DISPLAY" >&2
        return 1
    }
    xmessage -title vrangsti-session-check -timeout 120 vrangsti-session-check >/dev/null 2>&1 &
    session_check=$!
    session_tries=0
    wait_until session_check_framed || {
        echo "openbox does not frame a new window on $DISPLAY" >&2
        kill "$session_check" 2>/dev/null
        return 1
    }
    kill "$session_check" 2>/dev/null
    wait "$session_check" 2>/dev/null || true
    wait_until session_check_gone || {
        echo "openbox keeps a window whose program has ended" >&2
        return 1
    }
}

session_stop() {
    for session_pid in $session_manager $session_server; do
        kill "$session_pid" 2>/dev/null || true
        wait "$session_pid" 2>/dev/null || true
    done
    session_manager=""
    session_server=""
    [ -n "$session_folder" ] && rm -rf "$session_folder"
    session_folder=""
}
