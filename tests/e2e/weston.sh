#!/usr/bin/env bash
# The program under weston, walked as a person at weston's screen would: weston's X11 backend draws
# its screen into a window of a plain X server and takes that server's pointer and keyboard for its
# own seat, so xdotool there is the user (headless weston has no seat, and input sent through
# XWayland does not move weston's pointer). What weston composes is read with its screenshooter.
# The full-size video window stands at the origin, also when shown again after Stop and Play; the
# panel stands above it and answers clicks ("‖" stops the picture, "＞" plays it on); the setup
# dialog opens above both and is modal, the playlist editor opens above, a message box stands above
# the window it comes from, and weston is still running afterwards.
# usage: weston.sh KINEMO MEDIA
set -euo pipefail
kinemo=$1
media=$2
source "$(dirname "$0")/lib.sh"

# A screen larger than weston's, so that the pointer can come into weston's window from outside:
# weston follows the pointer from when it enters.
e2e_start_x 1100x900
host=$DISPLAY
socket=kinemo-weston-$$
weston --backend=x11-backend.so --use-pixman --debug --xwayland --socket="$socket" --width=1024 --height=768 \
    --idle-time=0 --log="$e2e_work/weston.log" 2>"$e2e_work/weston.err" &
weston_pid=$!
e2e_pids+=("$weston_pid")
xwayland_display() {
    grep -o 'xserver listening on display :[0-9]*' "$e2e_work/weston.log" 2>/dev/null | grep -o ':[0-9]*$'
}
wait_until 100 xwayland_display >/dev/null || { cat "$e2e_work/weston.log" >&2; fail "weston did not start XWayland"; }
DISPLAY=$(xwayland_display)
export DISPLAY WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# user XDOTOOL-ARGUMENTS...: input on the X server weston's window is on. weston's screen starts
# at that window's top left, where XWayland's coordinates start too.
user() { DISPLAY=$host xdotool "$@"; }
user mousemove 1060 850 sleep 0.2 mousemove 512 384
# press_at ID X Y: a click at X, Y of the window's client area
press_at() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    user mousemove $((x + $2)) $((y + $3)) sleep 0.2 click 1
}
# shown NAME: the id of the mapped window with that caption
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .; }

e2e_start_kinemo "$kinemo" "$media/mjpeg.avi"
full_size_video() {
    local id
    id=$(shown Kinemo) && [ "$(geometry "$id" | cut -d+ -f1)" = 1024x768 ]
}
wait_until 100 full_size_video || fail "no 1024x768 video window"
video=$(shown Kinemo)
# At the origin, or one row lower where weston would take 0,0 for no position at all
at_origin() { geometry "$video" | grep -qE '^1024x768\+0\+[01]$'; }
wait_until 50 at_origin || fail "full-size video window at $(geometry "$video"), not at the origin"
wait_until 50 shown 'mjpeg\.avi' >/dev/null || fail "no control panel"
panel=$(shown 'mjpeg\.avi')
video_shot() { import -window "$video" "$e2e_work/$1.png"; }
region=600x400+200+100

wait_until 100 shown_on_top "$panel" || fail "the panel is not above the full-size video window"
press_at "$panel" 27 8
wait_until 30 picture_still video_shot "$region" || fail "‖ on the panel did not stop the picture"
press_at "$panel" 44 8
wait_until 30 picture_moved_on video_shot "$region" || fail "＞ on the panel did not play the picture on"

# Stop hides the video window and Play shows it again at full size, with the panel above it.
press_at "$panel" 11 8
wait_until 50 unmapped "$video" || fail "□ on the panel left the video window up"
press_at "$panel" 44 8
wait_until 50 viewable "$video" || fail "＞ after □ did not show the video window"
wait_until 50 at_origin || fail "video window shown again at $(geometry "$video"), not at the origin"
wait_until 100 shown_on_top "$panel" || fail "the panel is not above the video window shown again"
wait_until 30 picture_moved_on video_shot "$region" || fail "no moving picture after □ and ＞"

# Set (which stops the picture): the dialog above both windows, and modal: "＞" on the panel does
# nothing while it is up; the picture stays still through three looks, two seconds.
press_at "$panel" 67 8
wait_until 50 shown KinemoSetup >/dev/null || fail "no setup dialog"
setup=$(shown KinemoSetup)
wait_until 100 shown_on_top "$setup" || fail "the setup dialog is not above the other windows"
press_at "$panel" 44 8
for look in 1 2 3; do
    picture_still video_shot "$region" || fail "look $look: ＞ played the picture on while the setup dialog was up"
done
press_at "$setup" 236 124
wait_until 50 unmapped "$setup" || fail "OK left the setup dialog up"
press_at "$panel" 44 8
wait_until 30 picture_moved_on video_shot "$region" || fail "＞ on the panel did not play the picture on after the setup dialog"
wait_until 100 shown_on_top "$panel" || fail "the panel is not above the video window after the setup dialog"

# message_box: the id of the shown message box
message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Kinemo$' 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$id" && return 0
    done
    return 1
}
# message_on_top WHAT: a message box stands above every window, then Return dismisses it
message_on_top() {
    wait_until 100 message_box >/dev/null || fail "no message box $1"
    local box
    box=$(message_box)
    wait_until 100 shown_on_top "$box" || fail "the message box $1 is not above the other windows"
    press_at "$box" 20 20
    user key Return
    wait_until 50 unmapped "$box" || fail "Return did not close the message box $1"
}

# The playlist editor above the panel, until its OK.
press_at "$panel" 67 24
wait_until 50 shown '再生リスト作成' >/dev/null || fail "no playlist editor"
editor=$(shown '再生リスト作成')
wait_until 100 shown_on_top "$editor" || fail "the playlist editor is not above the other windows"
press_at "$editor" 180 272
wait_until 50 unmapped "$editor" || fail "OK did not close the editor"
kill -0 "$kinemo_pid" || fail "the player has ended"
kill "$kinemo_pid"
wait "$kinemo_pid" 2>/dev/null || true

# A file the player can't play: the message says so above the panel.
e2e_start_kinemo "$kinemo" "$media/text.avi"
message_on_top "for a file the player can't play"

kill -0 "$weston_pid" || fail "weston has ended"
echo "weston: full-size video at the origin, shown again there after □ and ＞, panel above it and clickable, setup dialog modal and above, editor above, message box above"
