#!/usr/bin/env bash
# kinemo.exe under Wine, on the X server of scripts/test-windows.sh: started with a Cinepak AVI
# it shows the title, then the control panel at the bottom-left of the work area and the clip
# playing over the whole work area; Stop hides the video window; a playlist of two AVIs loaded
# in the playlist editor plays and advances from the first entry to the second.
# usage: kinemo.sh KINEMO.EXE MEDIA-FOLDER
set -euo pipefail
kinemo=$1
media=$2
work=$(mktemp -d)
trap 'kill "$player" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

windows() { winepath -w "$1"; }
printf '%s\r\n%s\r\n' "$(windows "$media/msvideo1.avi")" "$(windows "$media/raw.avi")" >"$work/list.VFL"

wine "$kinemo" "$(windows "$media/cinepak.avi")" >"$work/log" 2>&1 &
player=$!

fail() {
    echo "FAIL: $*" >&2
    cat "$work/log" >&2
    exit 1
}

# window NAME: the id of the viewable top-level window with that title, if any
window() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo.exe\"" | awk '{print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}
# geometry NAME: "WIDTHxHEIGHT+X+Y" of that window, if shown
geometry() {
    local id
    id=$(window "$1")
    [ -n "$id" ] || return 0
    xwininfo -root -children 2>/dev/null | grep -F "$id " | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}
waitFor() {  # waitFor TENTHS COMMAND...: until COMMAND succeeds
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    "$@"
}
isGeometry() { [ "$(geometry "$1")" = "$2" ]; }
isShown() { [ -n "$(window "$1")" ]; }
isHidden() { [ -z "$(window "$1")" ]; }
# click NAME X Y: a click at X,Y of the client area of a window whose frame is LEFT,TOP wide
click() {
    local id=$1 x=$2 y=$3
    xdotool mousemove --window "$id" "$x" "$y" click 1
}
# frame NAME CLIENT-WIDTH CLIENT-HEIGHT: "LEFT TOP", the offset of the client area in the window
frame() {
    local size width height
    size=$(geometry "$1" | cut -d+ -f1)
    width=${size%x*}
    height=${size#*x}
    echo "$(((width - $2) / 2)) $((height - $3 - (width - $2) / 2))"
}
shot() { import -window root "$work/$1.png"; }
pictureChanges() {
    shot first
    sleep 1
    shot second
    local brightness changed
    brightness=$(convert "$work/first.png" -crop 900x600+100+0 -format '%[fx:mean]' info:)
    changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1 || true)
    awk -v b="$brightness" 'BEGIN { exit !(b > 0.2) }' || fail "no picture: mean brightness $brightness"
    [ "${changed%%.*}" -gt 1000 ] || fail "the picture does not change: $changed pixels differ"
}

# The title shows for a second from start-up.
waitFor 300 isGeometry Kinemo 121x60+451+354 || fail "title display: $(geometry Kinemo)"

waitFor 100 isShown cinepak.avi || fail "no control panel"
panel=$(geometry cinepak.avi)
[[ "$panel" == *+14+693 ]] || fail "control panel: $panel"
waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "video window: $(geometry Kinemo)"
sleep 0.3
pictureChanges

# Stop (the "□" button at 3,0 of the panel, 16x16) hides the video window.
read -r left top < <(frame cinepak.avi 104 50)
click "$(window cinepak.avi)" $((left + 11)) $((top + 8))
waitFor 30 isHidden Kinemo || fail "Stop left the video window up"

# List (52,16, 31x16) opens the playlist editor; 読込 (112,255) the open dialog for the list.
click "$(window cinepak.avi)" $((left + 67)) $((top + 24))
waitFor 50 isShown 再生リスト作成 || fail "no playlist editor"
read -r editorLeft editorTop < <(frame 再生リスト作成 210 310)
editor=$(window 再生リスト作成)
click "$editor" $((editorLeft + 132)) $((editorTop + 263))
sleep 1.5
xdotool type --delay 20 "$(windows "$work/list.VFL")"
xdotool key Return
sleep 1
# OK (160,256, 41x32) takes the first entry; Play (36,0) plays it.
click "$editor" $((editorLeft + 180)) $((editorTop + 272))
waitFor 30 isHidden 再生リスト作成 || fail "the playlist editor stays"
click "$(window cinepak.avi)" $((left + 44)) $((top + 8))
waitFor 50 isShown msvideo1.avi || fail "the first entry does not play: $(xwininfo -root -children | grep kinemo.exe)"
waitFor 30 isGeometry Kinemo 1024x768+0+0 || fail "video window for the first entry: $(geometry Kinemo)"
# 2 s long: then the end-of-file watcher plays the second entry.
waitFor 80 isShown raw.avi || fail "the playlist does not advance"

kill -0 "$player" || fail "the player has ended"
echo "kinemo.exe: title, control panel, full-size picture changing, Stop, a playlist of two advancing"
