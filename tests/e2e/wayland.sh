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
# The pixman renderer and the debug protocols let weston-screenshooter read what weston composes.
weston --backend=headless-backend.so --use-pixman --debug --xwayland --socket="$socket" --width=1024 --height=768 \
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
# At the screen's origin; weston takes 0,0 for no position at all, so one row lower, under its own
# panel, counts as there too.
at_origin() { geometry "$id" | grep -qE '^1024x768\+0\+[01]$'; }
wait_until 50 at_origin || fail "full-size video window at $(geometry "$id"), not at the origin"
window_shot() { import -window "$id" "$1"; }
picture_changes window_shot "$e2e_work" || fail "the picture does not change"
bright=$(convert "$e2e_work/later-picture.png" -format '%[fx:mean]' info:)
awk -v b="$bright" 'BEGIN { exit !(b > 0.2) }' || fail "no picture: mean brightness $bright"

# The panel where the program put it: its frame's left edge at 14, its top 75 above the bottom of
# the screen (weston tells no work area). weston draws a shadow around every frame, inside the
# window it reparents the client into; its width is where the borderless video window sits in its
# own. The panel's frame is the shadowed window less the shadow.
panel=$(xdotool search --name '^mjpeg\.avi$' | head -1)
[ -n "$panel" ] || fail "no control panel"
parent_of() { xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
# Both are read at each look: weston maps the program's windows again when they move or show, and
# for that moment a window's parent is the root.
shadow() {
    local vx vfx
    IFS='x+' read -r _ _ vx _ <<<"$(geometry "$id")"
    IFS='x+' read -r _ _ vfx _ <<<"$(geometry "$(parent_of "$id")")"
    echo $((vx - vfx))
}
panel_placed() {
    local fx fy edge
    edge=$(shadow)
    [ "$edge" -gt 0 ] || return 1
    IFS='x+' read -r _ _ fx fy <<<"$(geometry "$(parent_of "$panel")")"
    [ $((fx + edge)) -eq 14 ] && [ $((fy + edge)) -eq $((768 - 75)) ]
}
wait_until 50 panel_placed || fail "panel frame not at 14,$((768 - 75)): shadowed frame $(geometry "$(parent_of "$panel")"), shadow $(shadow)"

# The panel above the full-size picture, as weston composes the screen.
wait_until 100 shown_on_top "$panel" || fail "the panel is not above the full-size video window"
kill -0 "$kinemo_pid" || fail "the player has ended"
echo "wayland: runs on XWayland when asked for Wayland, shows the picture with the panel above it where it was put; without X it says so and fails at start"
