#!/usr/bin/env bash
# The real program under a window manager, on a 1024x768 screen, with the window manager's task bar
# where it has one (fluxbox, icewm), so the full-size video window is as large as the work area
# and lies under the control panel: the control panel stays visible and usable
# above it, the panel, the setup dialog, the playlist editor and the folder picker offer no
# minimise (or come back from it) and no close box where the window manager can be told (a close
# it asks all the same ends the program from the panel and is refused by a dialog), message boxes stand above the window they come from, the
# setup dialog maps every time, hints show on hover, and moves by the window manager or by
# the mouse end where they should.
# usage: wm.sh openbox|xfwm4|fluxbox|icewm|i3 KINEMO MEDIA_FOLDER
set -euo pipefail
wm=$1
kinemo=$2
media=$3
source "$(dirname "$0")/lib.sh"

e2e_start_x 1024x768
# Each with its own settings as installed, whatever the machine's user has set.
export XDG_CONFIG_HOME=$e2e_work/config HOME=$e2e_work
# fluxbox lists the request for the frame as supported but does not answer it for a window that
# is not yet mapped; i3 does not offer it.
frame_told_early=yes
# icewm keeps a window that the program moves inside the work area: as large as that, it can't move.
moves_full_size=yes
case $wm in
openbox) e2e_start_wm openbox ;;
xfwm4) e2e_start_wm dbus-run-session -- xfwm4 --compositor=off ;;
fluxbox)
    # Its wallpaper setter, finding nothing to set the wallpaper with, would stand a message
    # window on the screen.
    mkdir -p "$e2e_work/bin"
    printf '#!/bin/sh\n' >"$e2e_work/bin/fbsetbg"
    chmod +x "$e2e_work/bin/fbsetbg"
    PATH=$e2e_work/bin:$PATH e2e_start_wm fluxbox
    frame_told_early=no
    # It lists windows of a higher layer below those they stand above.
    stacking() { x_stacking; }
    ;;
icewm)
    e2e_start_wm icewm
    moves_full_size=no
    ;;
i3)
    printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$e2e_work/i3.config"
    e2e_start_wm i3 -c "$e2e_work/i3.config"
    frame_told_early=no
    ;;
*) fail "unknown window manager $wm" ;;
esac

# A window manager may turn a request around asynchronously: each check waits a little.
settle() { sleep 0.3; }

video_full() {
    local id
    id=$(client Kinemo NORMAL) && geometry_is "$id" "$area+$area_x+$area_y"
}

normal_state() {
    xprop -id "$1" WM_STATE | grep -q 'window state: Normal'
}

# no_minimise_left ID OWNER: minimising the window, where offered, leaves it and its owner up
no_minimise_left() {
    echo "  $wm offers for $2: $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g')"
    if allows "$1" MINIMIZE; then
        xdotool windowminimize "$1"
        sleep 0.5
        wait_until 30 normal_state "$1" || fail "$2: minimised window $1 stays hidden"
        wait_until 30 viewable "$1" || fail "$2: minimised window $1 not mapped again"
        # A window manager may minimise the owner and everything it owns along with it.
        wait_until 30 normal_state "$panel" || fail "$2: the control panel stays minimised"
        wait_until 30 viewable "$panel" || fail "$2: the control panel not mapped again"
        echo "  $wm offers minimise for $2; it is refused"
    fi
}

# openbox and xfwm4 keep a close box in every frame whatever they are told; the others leave it
# out. i3 lists no actions.
keeps_close=no
case $wm in openbox | xfwm4) keeps_close=yes ;; esac

# frame_buttons ID WHAT panel|dialog: the window manager offers neither minimise nor maximise,
# nor a close box where it can be told; a close from the window manager (a close box it keeps,
# a task bar) leaves a dialog up.
frame_buttons() {
    local offered
    offered=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed -n 's/.*= //p' | sed 's/_NET_WM_ACTION_//g')
    echo "  $wm offers for $2: ${offered:-nothing}"
    if [ "$wm" != i3 ]; then
        for unwanted in MINIMIZE MAXIMIZE_VERT MAXIMIZE_HORZ; do
            ! allows "$1" $unwanted || fail "$2: $wm offers $unwanted"
        done
        if [ "$keeps_close" = no ]; then
            ! allows "$1" CLOSE || fail "$2: $wm offers a close box"
        fi
    fi
    [ "$3" = dialog ] || return 0
    /usr/bin/python3 "$(dirname "$0")/close-window.py" "$1"
    # Nothing is to happen: the time a close would take to show.
    sleep 0.5
    viewable "$1" && normal_state "$1" || fail "$2: a close from $wm took it away"
}

# no_shade_left ID WHAT: shading (rolling up) and maximising the window, where offered, are
# taken back, and the window keeps its size
no_shade_left() {
    local size
    size=$(geometry "$1" | cut -d+ -f1)
    for state in SHADED "MAXIMIZED_VERT MAXIMIZED_HORZ"; do
        case $state in SHADED) allows "$1" SHADE || continue ;; *) allows "$1" MAXIMIZE_VERT || allows "$1" MAXIMIZE_HORZ || continue ;; esac
        # shellcheck disable=SC2086
        /usr/bin/python3 "$(dirname "$0")/net-wm-state.py" "$1" $state
        wait_until 30 state_lacks "$1" "${state%% *}" || fail "$2: $state stays: $(xprop -id "$1" _NET_WM_STATE)"
        wait_until 30 size_is "$1" "$size" || fail "$2: $(geometry "$1") after $state, $size wanted"
        echo "  $wm offers ${state,,} for $2; it is taken back"
    done
}

size_is() {
    [ "$(geometry "$1" | cut -d+ -f1)" = "$2" ]
}

state_lacks() {
    ! xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"
}

# The saturation of part of a screenshot: the panel is grey and black, the test picture is not.
saturation() {
    convert "$e2e_work/$1.png" -crop "$2" -colorspace HSL -channel G -separate -format '%[fx:mean]' info:
}

# panel_seen SHOT: the panel's buttons, not the picture, are in the panel's place
panel_seen() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$panel")"
    local inside beside
    inside=$(saturation "$1" "${w}x31+$x+$y")
    beside=$(saturation "$1" "100x31+$((x + w + 20))+$y")
    awk -v i="$inside" -v b="$beside" 'BEGIN { exit !(i < 0.05 && b > 0.3) }' ||
        fail "$1: panel not seen over the picture (saturation $inside in its place, $beside beside it)"
}

title_bar() {
    local top w h x y
    read -r _ _ top _ <<<"$(extents "$1")"
    IFS='x+' read -r w h x y <<<"$(frame "$1")"
    screenshot "$2-screen"
    crop "$2-screen" "${w}x${top}+$x+$y" "$2"
}

# title_painted ID: the title display shows its picture (dark blue with white letters), not
# the black of a window nothing was painted in
title_painted() {
    import -window "$1" "$e2e_work/title.png" 2>/dev/null &&
        awk -v b="$(brightness title)" 'BEGIN { exit !(b > 0.15) }'
}

# --- a run without a file: the title display painted while it shows, a hint at once, the
# caption, and X ends the program
e2e_start_kinemo "$kinemo"
# xfwm4 does not list the title display among the windows it manages: found by caption and size.
title_display() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Kinemo$' 2>/dev/null); do
        geometry "$id" | grep -q '^121x60+' && echo "$id" && return 0
    done
    return 1
}
wait_until 50 title_display >/dev/null || fail "no title display"
title=$(title_display)
until title_painted "$title"; do
    viewable "$title" || fail "the title display went without being painted"
    sleep 0.05
done
wait_until 50 client "Kinemo ver0.20" >/dev/null || fail "no control panel"
panel=$(client "Kinemo ver0.20")
wait_until 20 viewable "$panel" || fail "control panel not mapped"
settle
point_at "$panel" 67 8
xdotool mousemove_relative 1 0
wait_until 30 tooltip_shown || fail "no hint on hover right after start-up"
click_at "$panel" 60 49
xdotool mousemove 600 100
settle
title_bar "$panel" idle-title
click_at "$panel" 91 8
wait_until 50 ended "$kinemo_pid" || fail "X on the panel did not end the program"
wait "$kinemo_pid" || fail "the program ended with status $?"

# --- a run with a clip at full size, as large as the work area: the screen less the window
# manager's task bar, which is up by now; the screen where the window manager does not say (i3)
read -r area_x area_y area_w area_h <<<"$(xprop -root _NET_WORKAREA | grep -oE '[0-9]+' | head -4 | tr '\n' ' ')"
[ -n "${area_h:-}" ] || read -r area_x area_y area_w area_h <<<"0 0 1024 768"
area=${area_w}x$area_h
e2e_start_kinemo "$kinemo" "$media/mjpeg.avi"
wait_until 60 client mjpeg.avi >/dev/null || fail "no control panel for the clip"
panel=$(client mjpeg.avi)
wait_until 30 video_full ||
    fail "no full-size video window: $(client Kinemo NORMAL >/dev/null && geometry "$(client Kinemo NORMAL)" || echo none) for $area+$area_x+$area_y, work area now $(xprop -root _NET_WORKAREA)"
video=$(client Kinemo NORMAL)
settle

read -r l r t b <<<"$(extents "$panel")"
[ $((t + b)) -gt 0 ] || fail "$wm reports no frame for the panel"
IFS='x+' read -r fw fh fx fy <<<"$(frame "$panel")"
# 107 wide with the frame, unless the frame leaves the controls less than 99 pixels; where the
# window manager does not tell the frame before the window maps, the client area is sized for
# a typical one, and only the room for the controls is promised.
want=$((99 + l + r > 107 ? 99 + l + r : 107))
[ "$fx" -eq 14 ] || fail "panel frame ${fw}x$fh+$fx+$fy: left 14 wanted"
[ "$(geometry "$panel" | cut -dx -f1)" -ge 99 ] || fail "panel client area $(geometry "$panel"): 99 wide at least wanted"
[ "$frame_told_early" = no ] || [ "$fw" -eq "$want" ] || fail "panel frame ${fw}x$fh+$fx+$fy: outer width $want wanted"
[ "$fy" -eq $((area_h - 75)) ] || [ $((fy + fh)) -eq $((area_y + area_h)) ] ||
    fail "panel frame top $fy: $((area_h - 75)) or bottom on $((area_y + area_h)) wanted"
[ $((fy + fh)) -le $((area_y + area_h)) ] || fail "panel frame ${fw}x$fh+$fx+$fy reaches below the work area"
echo "  $wm: panel frame ${fw}x$fh+$fx+$fy, extents $l $r $t $b"

wait_until 30 above "$panel" "$video" || fail "panel below the full-size video window: $(stacking | tr '\n' ' ')"
screenshot playing
panel_seen playing
xdotool mousemove 500 300 click 1
wait_until 30 above "$panel" "$video" || fail "panel below the video window after a click on the picture"
screenshot clicked
panel_seen clicked

# The panel answers clicks: Pause stands the picture still, Play moves it again.
click_at "$panel" 27 8
wait_until 30 picture_still screenshot 600x400+200+100 || fail "Pause on the panel did not stop the picture"
click_at "$panel" 44 8
wait_until 30 picture_moved_on screenshot 600x400+200+100 || fail "Play on the panel did not move the picture on"

point_at "$panel" 11 49
xdotool mousemove_relative 0 -41
wait_until 30 tooltip_shown || fail "no hint on hover with the video window active"

click_at "$panel" 60 49
xdotool mousemove 600 100
settle
title_bar "$panel" clip-title
[ "$(differing idle-title clip-title)" -gt 30 ] || fail "the panel's caption does not show in its title bar"
frame_buttons "$panel" "the control panel" panel
no_minimise_left "$panel" "the control panel"
no_shade_left "$panel" "the control panel"
above "$panel" "$video" || fail "panel below the video window after minimise"

# Set, many times during full-size playback: the dialog maps each time above both windows.
for round in $(seq 8); do
    click_at "$panel" 67 8
    wait_until 30 client KinemoSetup >/dev/null || fail "round $round: no setup dialog"
    setup=$(client KinemoSetup)
    wait_until 30 viewable "$setup" || fail "round $round: setup dialog not mapped"
    wait_until 10 normal_state "$setup" || fail "round $round: setup dialog not in normal state"
    above "$setup" "$panel" && above "$setup" "$video" || fail "round $round: setup dialog below: $(stacking | tr '\n' ' ')"
    if [ "$round" -eq 1 ]; then
        frame_buttons "$setup" "the setup dialog" dialog
        no_minimise_left "$setup" "the setup dialog"
        no_shade_left "$setup" "the setup dialog"
    fi
    if [ "$round" -eq 2 ]; then
        no_minimise_left "$video" "the video window, owner of the setup dialog"
        no_shade_left "$video" "the video window, owner of the setup dialog"
        wait_until 30 viewable "$setup" || fail "the setup dialog gone with its owner minimised"
        wait_until 10 normal_state "$setup" || fail "the setup dialog minimised with its owner"
    fi
    click_at "$setup" 236 124
    wait_until 30 unmapped "$setup" || fail "round $round: OK left the setup dialog up"
    click_at "$panel" 44 8
    sleep 0.3
done
above "$panel" "$video" || fail "panel below the video window after the setup dialog"

# A move by the window manager (Alt and drag) is where the next drag of the picture starts. A
# window manager may keep a window as tall as the work area from going far past the screen's
# edge or into its task bar (fluxbox, icewm): it moves across, and down by less.
moved_by_wm() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$video")"
    [ "${w}x$h" = "$area" ] && [ "$x" -eq 40 ] && [ "$y" -ge "$area_y" ] && [ "$y" -le 30 ]
}
xdotool mousemove 500 300 keydown alt mousedown 1 sleep 0.2 mousemove 520 315 sleep 0.2 mousemove 540 330 sleep 0.2 mouseup 1 keyup alt
wait_until 20 moved_by_wm || fail "Alt and drag did not move the video window: $(geometry "$video")"
if [ "$moves_full_size" = yes ]; then
    IFS='x+' read -r _ _ vx vy <<<"$(geometry "$video")"
    xdotool mousemove 600 400 mousedown 1 sleep 0.2 mousemove 605 405 sleep 0.2 mousemove 610 410 sleep 0.2 mouseup 1
    wait_until 20 geometry_is "$video" "$area+$((vx + 10))+$((vy + 10))" ||
        fail "drag after the window manager's move: $(geometry "$video"), $area+$((vx + 10))+$((vy + 10)) wanted"

    # A right-button drag released outside the picture goes on when the pointer comes back over it.
    xdotool mousemove 500 300 mousedown 3 sleep 0.2 mousemove 20 20 sleep 0.2 mouseup 3 sleep 0.3 mousemove 600 400
    wait_until 20 geometry_is "$video" "$area+$((vx + 110))+$((vy + 110))" ||
        fail "right-button drag after a release outside: $(geometry "$video"), $area+$((vx + 110))+$((vy + 110)) wanted"
    xdotool click 1
fi
wait_until 30 above "$panel" "$video" || fail "panel below the video window after the drags"

# At the picture's own size (320x240, centred), after Stop and Play: a drag moves the window by
# as much as the pointer.
click_at "$panel" 67 8
wait_until 30 client KinemoSetup >/dev/null || fail "no setup dialog for the play size"
setup=$(client KinemoSetup)
wait_until 30 viewable "$setup" || fail "setup dialog for the play size not mapped"
click_at "$setup" 32 96
click_at "$setup" 236 124
wait_until 30 unmapped "$setup" || fail "OK left the setup dialog up"
click_at "$panel" 11 8
wait_until 30 unmapped "$video" || fail "Stop left the video window up"
click_at "$panel" 44 8
original() { geometry "$video" | grep -q '^320x240+'; }
wait_until 50 original || fail "no window of the picture's own size after Play: $(geometry "$video")"
IFS='x+' read -r _ _ vx vy <<<"$(geometry "$video")"
xdotool mousemove $((vx + 160)) $((vy + 120)) mousedown 1 sleep 0.2 mousemove_relative 10 5 sleep 0.2 mousemove_relative 10 5 sleep 0.2 mouseup 1
wait_until 20 geometry_is "$video" "320x240+$((vx + 20))+$((vy + 10))" ||
    fail "drag at the picture's own size: $(geometry "$video"), 320x240+$((vx + 20))+$((vy + 10)) wanted"
settle
above "$panel" "$video" || fail "panel below the video window at the picture's own size"

# choose_file PATH: picks PATH in the file dialog that the last click opened
choose_file() {
    wait_until 50 new_dialog >/dev/null || fail "no file dialog"
    local dialog
    dialog=$(new_dialog)
    give_keyboard "$dialog" "the file dialog"
    type_path "$dialog" "$1" || { screenshot file-dialog; fail "file dialog did not close"; }
}

# message_above OWNER WHAT: a message box owned by OWNER stands above it; then OK dismisses it
message_above() {
    wait_until 50 client Kinemo DIALOG >/dev/null || fail "no message box over $2"
    local box
    box=$(client Kinemo DIALOG)
    wait_until 20 viewable "$box" || fail "message box over $2 not mapped"
    wait_until 30 above "$box" "$1" || fail "message box below $2: $(stacking | tr '\n' ' ')"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$1" || fail "message box not owned by $2"
    screenshot "message-over-$2"
    give_keyboard "$box" "the message box over $2"
    xdotool key Return
    wait_until 30 unmapped "$box" || fail "message box over $2 did not close"
}

# The default error report of a playlist that can't be read stands above the editor.
click_at "$panel" 67 24
wait_until 30 client 再生リスト作成 >/dev/null || fail "no playlist editor"
editor=$(client 再生リスト作成)
wait_until 20 viewable "$editor" || fail "playlist editor not mapped"
wait_until 30 above "$editor" "$panel" || fail "playlist editor below the panel"
known=" $(stacking | tr '\n' ' ') "
click_at "$editor" 132 263
choose_file "$e2e_work/missing.vfl"
message_above "$editor" editor
frame_buttons "$editor" "the playlist editor" dialog
no_minimise_left "$editor" "the playlist editor"
no_shade_left "$editor" "the playlist editor"

# first_entry_shown ID: the first row of the playlist editor's list shows an entry, dark text
# on the light ground of an empty row
first_entry_shown() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    screenshot list
    crop list "180x10+$((x + 12))+$((y + 10))" first-row
    [ "$(convert "$e2e_work/first-row.png" -colorspace Gray -format '%[fx:int(255 * minima)]' info:)" -lt 128 ]
}

# The unsupported-file message, raised by the delayed play of a double-clicked entry while the
# folder picker is up, stands above the picker.
known=" $(stacking | tr '\n' ' ') "
click_at "$editor" 76 264
choose_file "$media/text.avi"
wait_until 30 first_entry_shown "$editor" || fail "the chosen file is not shown in the list"
point_at "$editor" 50 15
/usr/bin/python3 "$(dirname "$0")/double-click.py"
wait_until 30 unmapped "$editor" || fail "double-click did not close the editor"
click_at "$panel" 67 24
wait_until 20 viewable "$editor" || fail "playlist editor not mapped again"
click_at "$editor" 134 301
wait_until 30 client 読込むフォルダを選択してください >/dev/null || fail "no folder picker"
picker=$(client 読込むフォルダを選択してください)
wait_until 20 viewable "$picker" || fail "folder picker not mapped"
above "$picker" "$editor" || fail "folder picker below the editor"
message_above "$picker" picker
frame_buttons "$picker" "the folder picker" dialog
no_minimise_left "$picker" "the folder picker"
no_shade_left "$picker" "the folder picker"
click_at "$picker" 249 217
wait_until 30 unmapped "$picker" || fail "picker OK did not close it"
click_at "$editor" 180 272
wait_until 30 unmapped "$editor" || fail "editor OK did not close it"

kill -0 "$kinemo_pid" || fail "the player has ended"
# A close the window manager asks of the panel is its "X".
/usr/bin/python3 "$(dirname "$0")/close-window.py" "$panel"
wait_until 50 ended "$kinemo_pid" || fail "a close of the panel from $wm did not end the program"
wait "$kinemo_pid" || fail "the program ended with status $?"
echo "$wm: panel above a screen-sized video, no minimise left, caption shown, hints on hover, Set maps every time, message boxes above their owners, moves by the window manager and right-button drags"
