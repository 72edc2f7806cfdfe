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
source "$(dirname "$0")/../support/helpers.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work

"$kinemo" "$clip" >"$work/log" 2>&1 &
player=$!

fail_log=$work/log

# The title shows for a second from start-up: the first look at the window must find it.
title_up() { [ -n "$(toplevel_geometry Kinemo)" ]; }
wait_until 100 title_up || true
[ "$(toplevel_geometry Kinemo)" = "121x60+451+354" ] || fail "title display: $(toplevel_geometry Kinemo)"

clipName=$(basename "$clip")
has_geometry() { [ "$(toplevel_geometry "$1")" = "$2" ]; }
wait_until 60 has_geometry "$clipName" 107x50+14+693 || fail "control panel: $(toplevel_geometry "$clipName")"
wait_until 30 has_geometry Kinemo 1024x768+0+0 || fail "video window: $(toplevel_geometry Kinemo)"

picture_changes screen_shot "$work" || fail "the picture does not change"
brightness=$(convert "$work/later-picture.png" -crop 900x600+100+0 -format '%[fx:mean]' info:)
awk -v b="$brightness" 'BEGIN { exit !(b > 0.2) }' || fail "no picture: mean brightness $brightness"

# Dragging the picture moves the video window by as much as the pointer moved.
xdotool mousemove 500 300 mousedown 1 sleep 0.2 mousemove 510 315 sleep 0.2 mousemove 520 330 sleep 0.2 mouseup 1
wait_until 20 has_geometry Kinemo 1024x768+20+30 || fail "drag: $(toplevel_geometry Kinemo)"

kill -0 "$player" || fail "the player has ended"
echo "desktop: title, control panel, full-size picture changing over time, dragging"
