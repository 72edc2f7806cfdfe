#!/usr/bin/env bash
# Makes the software centre's screenshot: the program playing one of the test clips on an X
# server of its own (800x600), with the control panel over the picture. Writes screenshot.png
# beside this script; publish it where the build's KINEMO_SCREENSHOT_URL points.
# usage: make-screenshot.sh KINEMO
set -euo pipefail
kinemo=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
player=""
server=""
trap 'kill $player $server 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

"$here/../scripts/make-media.sh" device "$work/media" >/dev/null
cp "$work/media/mpeg4.avi" "$work/サンプル.avi"

source "$here/../scripts/xvfb.sh"
start_xvfb "$work" 800x600
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM

(cd "$work" && exec "$kinemo" サンプル.avi) >"$work/log" 2>&1 &
player=$!

for _ in $(seq 200); do
    xwininfo -root -children 2>/dev/null | grep -qE '"Kinemo": \("kinemo" "Kinemo"\) +800x600\+0\+0' && break
    sleep 0.1
done
sleep 2  # into the clip, past its first frames
import -window root "$work/screenshot.png"
convert "$work/screenshot.png" -strip -define png:compression-level=9 "$here/screenshot.png"
echo "wrote $here/screenshot.png"
