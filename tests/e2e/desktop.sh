#!/usr/bin/env bash
# The real program on an X server of its own: started with a clip, it shows the title, then
# the control panel at the bottom-left of the work area and the clip over the whole work area,
# which the mouse drags.
# usage: desktop.sh KINEMO CLIP
set -euo pipefail
kinemo=$1
clip=$2
work=$(mktemp -d)
trap 'kill "$player" "$server" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work

"$kinemo" "$clip" >"$work/log" 2>&1 &
player=$!

fail() {
    echo "FAIL: $*" >&2
    cat "$work/log" >&2
    exit 1
}

# geometry NAME: "WIDTHxHEIGHT+X+Y" of the top-level window with that title, if shown
geometry() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}

# The title shows for a second from start-up: the first look at the window must find it.
for _ in $(seq 200); do [ -n "$(geometry Kinemo)" ] && break; sleep 0.05; done
[ "$(geometry Kinemo)" = "121x60+451+354" ] || fail "title display: $(geometry Kinemo)"

clipName=$(basename "$clip")
for _ in $(seq 60); do [ -n "$(geometry "$clipName")" ] && break; sleep 0.1; done
[ "$(geometry "$clipName")" = "107x50+14+693" ] || fail "control panel: $(geometry "$clipName")"
for _ in $(seq 30); do [ "$(geometry Kinemo)" = "1024x768+0+0" ] && break; sleep 0.1; done
[ "$(geometry Kinemo)" = "1024x768+0+0" ] || fail "video window: $(geometry Kinemo)"

sleep 0.5
import -window root "$work/first.png"
sleep 1
import -window root "$work/second.png"
brightness=$(convert "$work/first.png" -crop 900x600+100+0 -format '%[fx:mean]' info:)
changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1 || true)
awk -v b="$brightness" 'BEGIN { exit !(b > 0.2) }' || fail "no picture: mean brightness $brightness"
[ "${changed%%.*}" -gt 1000 ] || fail "the picture does not change: $changed pixels differ"

# Dragging the picture moves the video window by as much as the pointer moved.
xdotool mousemove 500 300 mousedown 1 sleep 0.2 mousemove 510 315 sleep 0.2 mousemove 520 330 sleep 0.2 mouseup 1
for _ in $(seq 20); do [ "$(geometry Kinemo)" = "1024x768+20+30" ] && break; sleep 0.1; done
[ "$(geometry Kinemo)" = "1024x768+20+30" ] || fail "drag: $(geometry Kinemo)"

kill -0 "$player" || fail "the player has ended"
echo "desktop: title, control panel, full-size picture changing over time, dragging"
