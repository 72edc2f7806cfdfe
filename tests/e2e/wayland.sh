#!/usr/bin/env bash
# The real program in a Wayland session (weston, headless, with XWayland): asked for Wayland, it
# runs on X11 through XWayland and shows the picture; with no X display it says so at start and
# fails instead of failing every file.
# usage: wayland.sh KINEMO CLIP
set -euo pipefail
kinemo=$1
clip=$2
source "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR=$e2e_work
chmod 700 "$e2e_work"
socket=kinemo-wayland-$$
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1024 --height=768 \
    --idle-time=0 --log="$e2e_work/weston.log" 2>"$e2e_work/weston.err" &
e2e_pids+=($!)
xwayland_display() {
    grep -o 'xserver listening on display :[0-9]*' "$e2e_work/weston.log" 2>/dev/null | grep -o ':[0-9]*$'
}
wait_until 100 xwayland_display >/dev/null || { cat "$e2e_work/weston.log" >&2; fail "weston did not start XWayland"; }
display=$(xwayland_display)

# No X display: a clear message on stderr and a failure status, at once.
set +e
env -u DISPLAY WAYLAND_DISPLAY=none-$$ timeout 20 "$kinemo" "$clip" >"$e2e_work/alone.out" 2>"$e2e_work/alone.err"
status=$?
set -e
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "without an X display: status $status"
[ "$status" -eq 1 ] || fail "without an X display: status $status, not 1"
grep -q 'X ディスプレイに接続できません' "$e2e_work/alone.err" && grep -q 'Cannot connect to an X display' "$e2e_work/alone.err" ||
    fail "without an X display, in Japanese and English: $(cat "$e2e_work/alone.err")"

# Asked for Wayland with XWayland there: the windows are X11 windows and the picture shows.
export DISPLAY=$display WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
e2e_start_kinemo "$kinemo" "$clip"
# The top-level window (the one the window manager gave a state) of the video window at full size
video_window() {
    local id
    for id in $(xdotool search --name '^Kinemo$' 2>/dev/null); do
        xprop -id "$id" WM_STATE | grep -q 'window state' || continue
        [ "$(geometry "$id" | cut -d+ -f1)" = 1024x768 ] && echo "$id" && return 0
    done
    return 1
}
wait_until 100 video_window >/dev/null || fail "no 1024x768 video window on XWayland"
id=$(video_window)
sleep 0.5
import -window "$id" "$e2e_work/first.png"
sleep 1
import -window "$id" "$e2e_work/second.png"
bright=$(brightness first)
changed=$(differing first second)
awk -v b="$bright" 'BEGIN { exit !(b > 0.2) }' || fail "no picture: mean brightness $bright"
[ "$changed" -gt 1000 ] || fail "the picture does not change: $changed pixels differ"
kill -0 "$kinemo_pid" || fail "the player has ended"
echo "wayland: runs on XWayland when asked for Wayland and shows the picture; without X it says so and fails at start"
