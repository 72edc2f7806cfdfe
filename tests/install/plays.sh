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
source "$(dirname "$0")/../support/helpers.sh"
start_xvfb "$work" 640x480
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM

"$kinemo" "$@" >"$work/log" 2>&1 &
player=$!

fail_log=$work/log

windows_up() {
    kill -0 "$player" 2>/dev/null || fail "the player has ended"
    [ -n "$(toplevel_geometry "$name")" ] && [ "$(toplevel_geometry Kinemo)" = "640x480+0+0" ]
}
wait_until 200 windows_up || true
[ -n "$(toplevel_geometry "$name")" ] || fail "no control panel captioned $name"
[ "$(toplevel_geometry Kinemo)" = "640x480+0+0" ] || fail "video window: $(toplevel_geometry Kinemo)"

picture_changes screen_shot "$work" || fail "the picture does not change"
kill -0 "$player" 2>/dev/null || fail "the player has ended"
echo "plays: $name"
