#!/usr/bin/env bash
# Runs the program with ARGS in the working folder, on an X server of its own, and succeeds when
# the control panel's caption is NAME and the picture plays over the whole screen, changing.
# usage: plays.sh KINEMO NAME ARGS...
set -euo pipefail
kinemo=$1
name=$2
shift 2
work=$(mktemp -d)
player=""
server=""
trap 'kill $player $server 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/../../scripts/xvfb.sh"
source "$(dirname "$0")/../e2e/wait.sh"
start_xvfb "$work" 640x480
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM

"$kinemo" "$@" >"$work/log" 2>&1 &
player=$!

fail() {
    echo "FAIL: $*" >&2
    cat "$work/log" >&2
    exit 1
}

# geometry TITLE: "WIDTHxHEIGHT+X+Y" of the program's top-level window with that title, if shown
geometry() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 |
        grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true
}

windows_up() {
    kill -0 "$player" 2>/dev/null || fail "the player has ended"
    [ -n "$(geometry "$name")" ] && [ "$(geometry Kinemo)" = "640x480+0+0" ]
}
wait_until 200 windows_up || true
[ -n "$(geometry "$name")" ] || fail "no control panel captioned $name"
[ "$(geometry Kinemo)" = "640x480+0+0" ] || fail "video window: $(geometry Kinemo)"

screen_shot() { import -window root "$1"; }
picture_changes screen_shot "$work" || fail "the picture does not change"
kill -0 "$player" 2>/dev/null || fail "the player has ended"
echo "plays: $name"
