#!/usr/bin/env bash
# The real program on the desktops most users have: GNOME (mutter) and KDE Plasma (kwin), each
# on X11 and on Wayland with XWayland. A clip plays at full size, then every dialog opens in turn
# (setup, playlist editor, folder picker, both file dialogs, a message box) and the window
# manager must still be running after each; the dialogs are modal and above, minimised windows
# come back, the panel stays above the full-size picture and answers clicks, and the picture is
# dragged at full size (on X11) and at original size.
# usage: gnome-kde.sh gnome-x11|gnome-wayland|kde-x11|kde-wayland KINEMO MEDIA_FOLDER
set -euo pipefail
desktop=$1
kinemo=$2
media=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# A Wayland compositor starts its XWayland on the lowest display that no lock file in /tmp and no
# socket claims, and kwin gives up after the first hundred. In mount and network namespaces of its
# own (a /tmp of its own, and the abstract sockets of X servers elsewhere out of sight), every
# display is free and the compositor's is this test's alone.
# private_tmp PATH...: this namespace's own /tmp, holding of the shared one only what holds the
# PATHs (a checkout or a build folder under /tmp)
private_tmp() {
    local shared path entry
    exec {shared}</tmp
    mount -t tmpfs none /tmp
    mkdir -m 1777 /tmp/.X11-unix
    for path in "$@"; do
        case $path in /tmp/?*) ;; *) continue ;; esac
        entry=${path#/tmp/}
        entry=${entry%%/*}
        [ -e "/tmp/$entry" ] && continue
        if [ -d "/proc/self/fd/$shared/$entry" ]; then mkdir "/tmp/$entry"; else touch "/tmp/$entry"; fi
        mount --no-canonicalize --bind "/proc/self/fd/$shared/$entry" "/tmp/$entry"
    done
    exec {shared}<&-
}
case $desktop in
*-wayland)
    if [ -z "${E2E_PRIVATE_X11_SOCKETS:-}" ]; then
        exec env E2E_PRIVATE_X11_SOCKETS=1 unshare -mn bash "$here/gnome-kde.sh" "$desktop" \
            "$(realpath "$kinemo")" "$media"
    fi
    private_tmp "$here" "$kinemo" "$media" "${TMPDIR:-}"
    ;;
esac
source "$here/lib.sh"
export HOME=$e2e_work XDG_CONFIG_HOME=$e2e_work/config XDG_RUNTIME_DIR=$e2e_work
chmod 700 "$e2e_work"

# wm_alive: the window manager (or compositor and its XWayland) is still running
wm_alive() {
    local pid
    for pid in "${wm_pids[@]}"; do
        [ -n "$(ps -o stat= -p "$pid" 2>/dev/null | grep -v Z)" ] || return 1
    done
}

wm_pids=()
case $desktop in
gnome-x11 | kde-x11)
    e2e_start_x 1024x768
    if [ "$desktop" = gnome-x11 ]; then
        e2e_start_wm dbus-run-session -- mutter --x11 --replace --sm-disable
    else
        e2e_start_wm dbus-run-session -- kwin_x11 --replace
    fi
    wm_pids=("${e2e_pids[-1]}")
    ;;
gnome-wayland)
    socket=kinemo-mutter-$$
    dbus-run-session -- mutter --wayland --headless --virtual-monitor 1024x768 --wayland-display "$socket" \
        --sm-disable >"$e2e_work/wm.log" 2>&1 &
    e2e_pids+=($!)
    wm_pids=($!)
    ;;
kde-wayland)
    socket=kinemo-kwin-$$
    # The packaged compositor carries a file capability that a sandbox may refuse to run; a copy
    # has none, and keeps the name its platform plugin looks for.
    mkdir "$e2e_work/kwin"
    cp "$(command -v kwin_wayland)" "$e2e_work/kwin/kwin_wayland"
    dbus-run-session -- "$e2e_work/kwin/kwin_wayland" --virtual --width 1024 --height 768 --xwayland \
        --socket "$socket" --no-lockscreen >"$e2e_work/wm.log" 2>&1 &
    e2e_pids+=($!)
    wm_pids=($!)
    ;;
*) fail "unknown desktop $desktop" ;;
esac

case $desktop in
*-wayland)
    wayland=1
    # The compositor itself is ended with the test (it outlives the bus session that started it),
    # and ends its XWayland.
    compositor() { pgrep -P "${wm_pids[0]}" -f -- "$socket" | head -1; }
    wait_until 50 compositor >/dev/null || { cat "$e2e_work/wm.log" >&2; fail "$desktop: the compositor did not start"; }
    e2e_pids+=("$(compositor)")
    # The display users get: mutter names it (it keeps a second one for its own services), and
    # kwin's is the only one in this namespace.
    xwayland_display() {
        local named
        named=$(grep -o 'Using public X11 display :[0-9]*' "$e2e_work/wm.log" 2>/dev/null | grep -o ':[0-9]*$')
        [ -n "$named" ] || named=$(ls /tmp/.X11-unix 2>/dev/null | sed -n 's/^X\([0-9]*\)$/:\1/p' | head -1)
        [ -n "$named" ] && echo "$named"
    }
    xwayland_ready() {
        local auth
        DISPLAY=$(xwayland_display) || return 1
        export DISPLAY
        auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
        [ -z "$auth" ] || export XAUTHORITY=$auth
        xprop -root >/dev/null 2>&1
    }
    export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
    wait_until 150 xwayland_ready || { cat "$e2e_work/wm.log" >&2; fail "$desktop: no XWayland"; }
    wait_until 100 wm_running || { cat "$e2e_work/wm.log" >&2; fail "$desktop: no window manager on XWayland"; }
    ;;
*) wayland= ;;
esac
echo "  $desktop: window manager up on $DISPLAY"

# alive_after WHAT: fails when the window manager has gone, naming what came just before
alive_after() {
    wm_alive || { cat "$e2e_work/wm.log" >&2; fail "$desktop: the window manager died after $1"; }
}

normal_state() {
    xprop -id "$1" WM_STATE | grep -q 'window state: Normal'
}

modal() {
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL
}

# comes_back ID WHAT: minimised, the window is shown again
comes_back() {
    xdotool windowminimize "$1"
    wait_until 10 sh -c "xprop -id $1 WM_STATE | grep -q 'window state: Iconic'" || true
    wait_until 50 normal_state "$1" || fail "$desktop: $2 stays minimised"
    wait_until 30 viewable "$1" || fail "$desktop: $2 not mapped again"
    wait_until 30 normal_state "$panel" || fail "$desktop: the panel stays minimised with $2"
    alive_after "minimising $2"
}

# dialog_up NAME WHAT: the dialog with that caption is mapped, modal, above the panel and the video
dialog_up() {
    wait_until 50 client "$1" >/dev/null || fail "$desktop: no $2"
    local id
    id=$(client "$1")
    wait_until 30 viewable "$id" || fail "$desktop: $2 not mapped"
    alive_after "$2 opened"
    wait_until 20 modal "$id" || fail "$desktop: $2 not modal: $(xprop -id "$id" _NET_WM_STATE)"
    wait_until 20 above "$id" "$panel" || fail "$desktop: $2 below the panel: $(stacking | tr '\n' ' ')"
    if viewable "$video"; then
        above "$id" "$video" || fail "$desktop: $2 below the video window: $(stacking | tr '\n' ' ')"
    fi
    echo "$id"
}

# choose_file WHAT PATH [OWNER]: in the file dialog the last click opened, PATH is picked
choose_file() {
    wait_until 50 new_dialog >/dev/null || fail "$desktop: no $1"
    local dialog
    dialog=$(new_dialog)
    alive_after "$1 opened"
    wait_until 20 modal "$dialog" || fail "$desktop: $1 not modal"
    [ -z "${3:-}" ] || above "$dialog" "$3" || fail "$desktop: $1 below its owner: $(stacking | tr '\n' ' ')"
    give_keyboard "$dialog" "$desktop: $1"
    type_path "$dialog" "$2" || { [ -n "$wayland" ] || screenshot file-dialog; fail "$desktop: $1 did not close"; }
    alive_after "$1 closed"
}

# shot NAME: what the video window shows (on Wayland, there is no picture of the whole screen)
# A capture that hangs (seen once on a loaded machine under mutter's XWayland) is taken again.
shot() {
    timeout 20 import -window "$video" "$e2e_work/$1.png" || timeout 20 import -window "$video" "$e2e_work/$1.png" ||
        fail "$desktop: no picture of the video window for $1"
}

# frame_window ID: the window manager's frame around a client, the client itself where it has none
frame_window() {
    local parent
    parent=$(xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    if [ -n "$parent" ] && ! xwininfo -id "$parent" | grep -q '(the root window)'; then echo "$parent"; else echo "$1"; fi
}

# title_bar ID NAME: the title bar above the client, from the frame window's own picture
title_bar() {
    local top
    top=$(extents "$1" | cut -d' ' -f3)
    import -window "$(frame_window "$1")" "$e2e_work/$2-frame.png"
    crop "$2-frame" "x${top}+0+0" "$2"
}

video_is() {
    local id
    id=$(client Kinemo NORMAL) && geometry_is "$id" "$1"
}

# The work area: the screen less what panels of the desktop keep for themselves.
area=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -oE '[0-9]+' | head -4 | tr '\n' ' ' || true)
read -r area_x area_y area_w area_h <<<"${area:-0 0 1024 768}"
full="${area_w}x${area_h}+${area_x}+${area_y}"

# offers_as_told ID WHAT: the window manager offers no caption button: neither minimise, maximise
# nor close
offers_as_told() {
    local action
    echo "  $desktop offers for $2: $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g')"
    for action in MINIMIZE MAXIMIZE_VERT MAXIMIZE_HORZ CLOSE; do
        ! allows "$1" $action || fail "$desktop: $2 offered $action"
    done
}

e2e_start_kinemo "$kinemo" "$media/mjpeg.avi"
wait_until 100 client mjpeg.avi >/dev/null || fail "$desktop: no control panel titled with the clip"
panel=$(client mjpeg.avi)
wait_until 60 video_is "$full" || fail "$desktop: no video window at $full: $(client Kinemo NORMAL | xargs -r -I{} sh -c 'xwininfo -id {} | grep -E "Absolute|Width|Height"')"
video=$(client Kinemo NORMAL)
alive_after "the clip opened"
wait_until 30 above "$panel" "$video" || fail "$desktop: panel below the full-size video: $(stacking | tr '\n' ' ')"
[ "$(xprop -id "$panel" -notype _NET_WM_NAME)" = '_NET_WM_NAME = "mjpeg.avi"' ] || fail "$desktop: panel caption $(xprop -id "$panel" _NET_WM_NAME)"
offers_as_told "$panel" "the control panel"
IFS='x+' read -r pw ph px py <<<"$(geometry "$panel")"
[ "$pw" -ge 99 ] && [ "$ph" -ge 32 ] || fail "$desktop: panel client area ${pw}x$ph does not hold its buttons"
IFS='x+' read -r fw fh fx fy <<<"$(frame "$panel")"
[ "$fw" -eq 107 ] || fail "$desktop: panel frame ${fw}x$fh+$fx+$fy (extents $(extents "$panel")): outer width 107 wanted"
[ $((fy + fh)) -le $((area_y + area_h)) ] || fail "$desktop: panel frame ${fw}x$fh+$fx+$fy reaches below the work area"
echo "  $desktop: panel frame ${fw}x$fh+$fx+$fy, video $(geometry "$video")"

# The panel answers clicks above the full-size picture: Pause stands it still, Play moves it on.
click_at "$panel" 27 8
wait_until 30 picture_still shot 400x300+300+200 || fail "$desktop: || on the panel did not stop the picture"
click_at "$panel" 44 8
wait_until 30 picture_moved_on shot 400x300+300+200 || fail "$desktop: ＞ on the panel did not move the picture on"
alive_after "clicks on the panel"

comes_back "$video" "the video window"
comes_back "$panel" "the control panel"
above "$panel" "$video" || fail "$desktop: panel below the video window after minimise: $(stacking | tr '\n' ' ')"

# At full size the window covers the work area: mutter and kwin keep such a window where it is
# when the program moves it, so the picture's drag is handed to them as the user's own move. On
# Wayland the compositor moves a window with its own pointer, which input sent through XWayland
# does not move: there the drag at full size is left untested.
# drag_picture X Y TO: the button is released once the window has followed the pointer to TO
drag_picture() {
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mousemove $(($1 + 5)) $(($2 + 5)) sleep 0.2 \
        mousemove $(($1 + 10)) $(($2 + 10))
    wait_until 50 geometry_is "$video" "$3" || true
    xdotool mouseup 1
}
if [ -z "$wayland" ]; then
    drag_picture 600 400 "${area_w}x${area_h}+$((area_x + 10))+$((area_y + 10))"
    sleep 0.3
    geometry_is "$video" "${area_w}x${area_h}+$((area_x + 10))+$((area_y + 10))" ||
        fail "$desktop: drag at full size: $(geometry "$video"), 10 right and 10 down wanted"
    # A press with no move is a click, and leaves the window where it is.
    xdotool mousemove 500 300 click 1
    sleep 0.5
    geometry_is "$video" "${area_w}x${area_h}+$((area_x + 10))+$((area_y + 10))" ||
        fail "$desktop: a click on the picture after the drag moved it: $(geometry "$video")"
    drag_picture 600 400 "${area_w}x${area_h}+$((area_x + 20))+$((area_y + 20))"
    wait_until 30 geometry_is "$video" "${area_w}x${area_h}+$((area_x + 20))+$((area_y + 20))" ||
        fail "$desktop: second drag at full size: $(geometry "$video"), 20 right and 20 down wanted"
    alive_after "the drags at full size"
    wait_until 30 above "$panel" "$video" || fail "$desktop: panel below the video window after the drags"
fi

# Set: the setup dialog, transient for the panel, which is transient for the video window.
click_at "$panel" 67 8
setup=$(dialog_up KinemoSetup "the setup dialog")
offers_as_told "$setup" "the setup dialog"
comes_back "$setup" "the setup dialog"
click_at "$setup" 236 124
wait_until 30 unmapped "$setup" || fail "$desktop: OK left the setup dialog up"
alive_after "the setup dialog closed"

# List: the playlist editor; its reading of a missing list raises a message box above it.
click_at "$panel" 67 24
editor=$(dialog_up 再生リスト作成 "the playlist editor")
offers_as_told "$editor" "the playlist editor"
comes_back "$editor" "the playlist editor"
known=" $(stacking | tr '\n' ' ') "
click_at "$editor" 132 263
choose_file "the editor's file dialog" "$e2e_work/missing.vfl" "$editor"
wait_until 50 new_dialog >/dev/null || fail "$desktop: no message box for the missing list"
box=$(new_dialog)
alive_after "the message box opened"
wait_until 20 above "$box" "$editor" || fail "$desktop: message box below the editor: $(stacking | tr '\n' ' ')"
give_keyboard "$box" "$desktop: the message box"
xdotool key Return
wait_until 30 unmapped "$box" || fail "$desktop: the message box did not close"
alive_after "the message box closed"

# The folder picker, opened from the editor, stands above it.
click_at "$editor" 134 301
picker=$(dialog_up 読込むフォルダを選択してください "the folder picker")
above "$picker" "$editor" || fail "$desktop: folder picker below the editor"
offers_as_told "$picker" "the folder picker"
comes_back "$picker" "the folder picker"
click_at "$picker" 249 217
wait_until 30 unmapped "$picker" || fail "$desktop: OK left the folder picker up"
alive_after "the folder picker closed"
click_at "$editor" 180 272
wait_until 30 unmapped "$editor" || fail "$desktop: OK left the editor up"
alive_after "the editor closed"

# File: the video window goes while the file dialog is up, and comes back with the new clip,
# whose name the panel's title bar shows where the window manager draws one.
framed=$([ "$(extents "$panel" | cut -d' ' -f3)" -gt 0 ] 2>/dev/null && echo 1 || true)
[ -n "$framed" ] && title_bar "$panel" first-title
case $desktop in gnome-*) [ -n "$framed" ] || fail "$desktop: no title bar on the panel" ;; esac
known=" $(stacking | tr '\n' ' ') "
click_at "$panel" 35 24
choose_file "File's file dialog" "$media/mpeg1.mpg" "$panel"
wait_until 50 client mpeg1.mpg >/dev/null || fail "$desktop: the panel's caption is not the new clip's name"
wait_until 60 video_is "$full" || fail "$desktop: no full-size video window after File"
video=$(client Kinemo NORMAL)
if [ -n "$framed" ]; then
    sleep 0.3
    title_bar "$panel" second-title
    [ "$(differing first-title second-title)" -gt 30 ] || fail "$desktop: the panel's title bar does not show its caption"
fi
wait_until 30 above "$panel" "$video" || fail "$desktop: panel below the video after File: $(stacking | tr '\n' ' ')"

# Set again, now that the video window has gone and come back under the panel.
click_at "$panel" 67 8
setup=$(dialog_up KinemoSetup "the setup dialog after File")
# Original size from now on; the clip opens again at its own size, which the mouse drags.
click_at "$setup" 30 96
click_at "$setup" 236 124
wait_until 30 unmapped "$setup" || fail "$desktop: OK left the setup dialog up"
known=" $(stacking | tr '\n' ' ') "
click_at "$panel" 35 24
choose_file "File's file dialog" "$media/mjpeg.avi" "$panel"
wait_until 60 sh -c "xwininfo -id \$(xdotool search --name '^Kinemo\$' | head -1) >/dev/null" || true
small() {
    local id w h x y
    id=$(client Kinemo NORMAL) || return 1
    IFS='x+' read -r w h x y <<<"$(geometry "$id")"
    [ "$w" -lt "$area_w" ] && [ "$h" -lt "$area_h" ] && viewable "$id"
}
wait_until 60 small || fail "$desktop: no original-size video window: $(geometry "$(client Kinemo NORMAL)")"
video=$(client Kinemo NORMAL)
alive_after "the clip opened at original size"
IFS='x+' read -r vw vh vx vy <<<"$(geometry "$video")"
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) mousedown 1 sleep 0.2 \
    mousemove $((vx + vw / 2 + 20)) $((vy + vh / 2 + 15)) sleep 0.2 \
    mousemove $((vx + vw / 2 + 40)) $((vy + vh / 2 + 30)) sleep 0.2 mouseup 1
wait_until 30 geometry_is "$video" "${vw}x${vh}+$((vx + 40))+$((vy + 30))" ||
    fail "$desktop: drag at original size: $(geometry "$video"), ${vw}x${vh}+$((vx + 40))+$((vy + 30)) wanted"
alive_after "the drag"

kill -0 "$kinemo_pid" || fail "$desktop: the player has ended"
echo "$desktop: the window manager outlives every dialog; dialogs modal and above; minimised windows come back; panel above the full-size picture and clickable; drags at full size (on X11) and at original size"
