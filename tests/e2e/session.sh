# Shared by the end-to-end tests of keys, drops, media controls, the screen saver and assistive
# tools: the real program on an X server of its own, on the private session bus the test runs in
# (dbus-run-session). Source it with KINEMO set; it sets work, and helpers such as
# geometry_is and wait_for on those of tests/support/helpers.sh.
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
source "$e2e_dir/../support/helpers.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work
export XDG_CONFIG_HOME=$work/config
fail_log=$work/log

# What a failing test shows before the program's output: the program's top-level windows and
# whether each is mapped.
fail_details() {
    echo "the program's windows:"
    xwininfo -root -children 2>/dev/null | grep -F '("kinemo"' | while read -r id rest; do
        echo "  $id $rest $(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')"
    done
}

# start_player ARGS...: starts the program; its pid in player.
start_player() {
    "$KINEMO" "$@" >"$work/log" 2>&1 &
    player=$!
}

# geometry_is TITLE GEOMETRY: the top-level window with that title has that geometry
geometry_is() {
    [ "$(toplevel_geometry "$1")" = "$2" ]
}

# shown TITLE: whether a window with that title is mapped
shown() {
    local id
    id=$(toplevel_window "$1")
    [ -n "$id" ] && viewable "$id"
}

# wait_for SECONDS COMMAND...: until the command succeeds, or fails the test (SECONDS as
# wait_until scales them)
wait_for() {
    local seconds=$1
    shift
    wait_until $((seconds * 10)) "$@" || fail "waited ${seconds}s (times $wait_scale) for: $*"
}

# point_in TITLE DX DY: screen coordinates "X Y" of a point of that window
point_in() {
    local g
    g=$(toplevel_geometry "$1")
    local x=${g#*+}
    local y=${x#*+}
    x=${x%%+*}
    echo "$((x + $2)) $((y + $3))"
}

# focus TITLE: gives that window the keyboard
focus() {
    xdotool windowfocus --sync "$(toplevel_window "$1")"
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

# position_past US: the device is past that position
position_past() {
    [ "$(position_us)" -gt "$1" ]
}

# position_before US: the device is before that position
position_before() {
    [ "$(position_us)" -lt "$1" ]
}

microseconds_now() {
    echo $(($(date +%s%N) / 1000))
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
    click 再生リスト作成 180 272
    wait_for 5 hidden 再生リスト作成
}
