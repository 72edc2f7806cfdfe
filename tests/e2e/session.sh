# Shared by the end-to-end tests of keys, drops, media controls, the screen saver and assistive
# tools: the real program on an X server of its own, on the private session bus the test runs in
# (dbus-run-session). Source it with KINEMO set; it sets work, and fail, geometry and
# wait_for as helpers.
set -euo pipefail
work=$(mktemp -d)
server=""
player=""
cleanup() {
    for pid in $player ${helpers:-} $server; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)  # the tests may change folder
source "$e2e_dir/../../scripts/xvfb.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work
export XDG_CONFIG_HOME=$work/config

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/log" ] && cat "$work/log" >&2
    exit 1
}

# start_player ARGS...: starts the program; its pid in player.
start_player() {
    "$KINEMO" "$@" >"$work/log" 2>&1 &
    player=$!
}

# geometry TITLE: "WIDTHxHEIGHT+X+Y" of the shown top-level window with that title, if any
geometry() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 |
        grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}

# geometry_is TITLE GEOMETRY: that window is shown with that geometry
geometry_is() {
    [ "$(geometry "$1")" = "$2" ]
}

# window_id TITLE: the X window of the top-level with that title
window_id() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 | awk '{print $1}'
}

# shown TITLE: whether a window with that title is mapped
shown() {
    local id
    id=$(window_id "$1")
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"
}

# wait_for SECONDS COMMAND...: until the command succeeds, or fails the test
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    fail "waited ${seconds}s for: $*"
}

# point_in TITLE DX DY: screen coordinates "X Y" of a point of that window
point_in() {
    local g
    g=$(geometry "$1")
    local x=${g#*+}
    local y=${x#*+}
    x=${x%%+*}
    echo "$((x + $2)) $((y + $3))"
}

# focus TITLE: gives that window the keyboard
focus() {
    xdotool windowfocus --sync "$(window_id "$1")"
}

# drop TITLE DX DY PATH...: drops the paths at that point of the window through XDND
drop() {
    local title=$1 dx=$2 dy=$3
    shift 3
    # shellcheck disable=SC2046
    /usr/bin/python3 "$e2e_dir/xdnd-drop.py" $(point_in "$title" "$dx" "$dy") "$@" ||
        fail "drop on $title"
}

# refused TITLE DX DY PATH-OR-URI...: the window refuses to take the drop at that point
refused() {
    local title=$1 dx=$2 dy=$3 status=0
    shift 3
    # shellcheck disable=SC2046
    /usr/bin/python3 "$e2e_dir/xdnd-drop.py" $(point_in "$title" "$dx" "$dy") "$@" \
        2>/dev/null || status=$?
    [ "$status" -eq 3 ] || fail "drop of $* on $title: not refused (status $status)"
}

# mpris METHOD ARGS...: calls a method of the player's media controls
mpris() {
    local method=$1
    shift
    gdbus call --session --dest org.mpris.MediaPlayer2.kinemo --object-path /org/mpris/MediaPlayer2 \
        --method "org.mpris.MediaPlayer2.Player.$method" "$@" >/dev/null
}

# mpris_get PROPERTY: a property of the player, as gdbus prints it
mpris_get() {
    gdbus call --session --dest org.mpris.MediaPlayer2.kinemo --object-path /org/mpris/MediaPlayer2 \
        --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"
}

# status_is STATUS: PlaybackStatus is STATUS
status_is() {
    [ "$(mpris_get PlaybackStatus 2>/dev/null)" = "(<'$1'>,)" ]
}

# position_us: the device's position in microseconds
position_us() {
    mpris_get Position | sed -E 's/.*int64 (-?[0-9]+).*/\1/'
}

# click TITLE DX DY: a left click at that point of the window
click() {
    # shellcheck disable=SC2046
    xdotool mousemove $(point_in "$1" "$2" "$3") click 1
}

# hidden TITLE: no window with that title is mapped
hidden() {
    ! shown "$1"
}

# key TITLE KEY...: gives that window the keyboard and presses the keys
key() {
    local title=$1
    shift
    focus "$title"
    xdotool key --clearmodifiers "$@"
}

# make_playlist PANEL-TITLE PATH...: opens the editor with Ctrl+L, drops the paths on its list and
# closes it with OK
make_playlist() {
    local panel=$1
    shift
    key "$panel" ctrl+l
    wait_for 5 shown 再生リスト作成
    drop 再生リスト作成 100 100 "$@"
    sleep 0.3
    click 再生リスト作成 180 272
    wait_for 5 hidden 再生リスト作成
}
