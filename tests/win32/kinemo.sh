#!/usr/bin/env bash
# kinemo.exe under Wine, on the X server of scripts/test-windows.sh: started with a Cinepak AVI
# whose Japanese name begins with "-", it shows the title, then the control panel at the
# bottom-left of the work area and the clip playing over the whole work area; the pointer resting
# on Stop shows its hint, the setup dialog shows its size frame and the frame total, and Stop
# hides the video window, the keyboard's Play and Stop keys play and stop it; the playlist editor's buttons are
# reached with Tab, and a playlist of two AVIs loaded there plays and advances from the first
# entry to the second. An MP3 then plays without a video window.
# usage: kinemo.sh KINEMO.EXE MEDIA-FOLDER
set -euo pipefail
kinemo=$1
media=$2
work=$(mktemp -d)
trap 'kill "$player" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/lib.sh"

printf '%s\r\n%s\r\n' "$(windows "$media/msvideo1.avi")" "$(windows "$media/raw.avi")" >"$work/list.VFL"

# A name the program's options could be taken for, given relative to the working folder.
clip=-動画.avi
cp "$media/cinepak.avi" "$work/$clip"
(cd "$work" && exec wine "$kinemo" "$clip") >"$work/log" 2>&1 &
player=$!

fail() {
    echo "FAIL: $*" >&2
    cat "$work/log" >&2
    exit 1
}

# stacking NAME...: the names, topmost first, in the order the X screen stacks their windows
stacking() {
    local pattern
    pattern=$(printf '"%s": |' "$@")
    xwininfo -root -children | grep -oE "${pattern%|}" | tr -d '":' | tr '\n' ' '
}
# hint: "WIDTHxHEIGHT+X+Y" of the program's hint window, when it is shown on top of the screen
hint() {
    local top
    top=$(xwininfo -root -children | grep -m1 -E '^ +0x[0-9a-f]+ ')
    [[ "$top" == *'(has no name): ("kinemo.exe"'* ]] || return 0
    xwininfo -id "$(echo "$top" | awk '{print $1}')" | grep -q 'IsViewable' || return 0
    echo "$top" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}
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

waitFor 100 isShown "$clip" || fail "no control panel: $(xwininfo -root -children | grep kinemo.exe)"
panel=$(geometry "$clip")
[[ "$panel" == *+14+693 ]] || fail "control panel: $panel"
waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "video window: $(geometry Kinemo)"
sleep 0.3
pictureChanges

# The pointer resting on Stop (the "□" button at 3,0 of the panel, 16x16) shows its hint near
# it, on top of the screen, and no window moves above or below another meanwhile.
read -r left top < <(frame "$clip" 104 50)
before=$(stacking Kinemo "$clip")
hasHint() { [ -n "$(hint)" ]; }
# The pointer comes to rest on the button; once more if the first arrival went by unseen.
for _ in 1 2 3; do
    xdotool mousemove --window "$(window "$clip")" $((left + 9)) $((top + 8))
    sleep 0.1
    xdotool mousemove --window "$(window "$clip")" $((left + 11)) $((top + 8))
    waitFor 20 hasHint && break
done
hasHint || fail "no hint on Stop: $(xwininfo -root -children | grep kinemo.exe)"
read -r hintWidth hintHeight hintLeft hintTop < <(hint | tr 'x+' '  ')
[ "$hintLeft" -lt 120 ] && [ "$hintTop" -gt 650 ] && [ "$hintWidth" -lt 100 ] || fail "hint far from Stop: $(hint)"
shot hint
# The hint's text: dark pixels on its light face.
dark=$(convert "$work/hint.png" -crop "${hintWidth}x${hintHeight}+${hintLeft}+${hintTop}" -threshold 50% \
    -negate -format '%[fx:mean*w*h]' info:)
awk -v d="$dark" 'BEGIN { exit !(d >= 10) }' || fail "the hint shows no text: $dark dark pixels"
[ "$(stacking Kinemo "$clip")" = "$before" ] || fail "the hint restacked the windows: $before -> $(stacking Kinemo "$clip")"

# Set (52,0, 31x16) shows the setup dialog: the inside of the "再生サイズ" frame (0,32) in the
# dialog's colour, and the total of 50 frames in full in the label at 232,96 that is designed 4
# pixels wide. OK (192,112, 89x25) closes it.
click "$(window "$clip")" $((left + 67)) $((top + 8))
waitFor 50 isShown KinemoSetup || fail "no setup dialog"
read -r setupLeft setupTop < <(frame KinemoSetup 283 141)
read -r setupWidth setupHeight setupX setupY < <(geometry KinemoSetup | tr 'x+' '  ')
sleep 0.3
shot setup
inside=$(convert "$work/setup.png" -crop "10x40+$((setupX + setupLeft + 6))+$((setupY + setupTop + 60))" -format '%[fx:mean]' info:)
awk -v m="$inside" 'BEGIN { exit !(m > 0.5) }' || fail "the size frame's inside is dark: $inside"
total=$(convert "$work/setup.png" -crop "12x12+$((setupX + setupLeft + 238))+$((setupY + setupTop + 96))" -threshold 50% \
    -negate -format '%[fx:mean*w*h]' info:)
awk -v d="$total" 'BEGIN { exit !(d >= 5) }' || fail "the frame total is cut short: $total dark pixels beyond the label's designed width"
click "$(window KinemoSetup)" $((setupLeft + 236)) $((setupTop + 124))
waitFor 30 isHidden KinemoSetup || fail "OK left the setup dialog up"

# Stop hides the video window.
click "$(window "$clip")" $((left + 11)) $((top + 8))
waitFor 30 isHidden Kinemo || fail "Stop left the video window up"

# The keyboard's media keys: Play plays the clip again, Stop stops it.
xdotool key XF86AudioPlay
waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "the Play key shows no video window: $(geometry Kinemo)"
sleep 0.3
pictureChanges
xdotool key XF86AudioStop
waitFor 30 isHidden Kinemo || fail "the Stop key left the video window up"

# List (52,16, 31x16) opens the playlist editor. Its tab stops: the list, △, ▽, 追加, 削除 and
# 読込, whose open dialog Space then brings up.
click "$(window "$clip")" $((left + 67)) $((top + 24))
waitFor 50 isShown 再生リスト作成 || fail "no playlist editor"
read -r editorLeft editorTop < <(frame 再生リスト作成 210 310)
editor=$(window 再生リスト作成)
hasKeyboard() { [ "$(printf '0x%x' "$(xdotool getwindowfocus)")" = "$1" ]; }
waitFor 30 hasKeyboard "$editor" || fail "the playlist editor has no keyboard"
before=$(xwininfo -root -children | grep -cF '("kinemo.exe"')
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab space
# The open dialog: a window more.
dialogUp() { [ "$(xwininfo -root -children | grep -cF '("kinemo.exe"')" -gt "$before" ]; }
waitFor 30 dialogUp || fail "Tab and Space on 読込 brought up no open dialog: $(xwininfo -root -children | grep kinemo.exe)"
sleep 0.5
xdotool type --delay 20 "$(windows "$work/list.VFL")"
xdotool key Return
sleep 1
# OK (160,256, 41x32) takes the first entry; Play (36,0) plays it.
click "$editor" $((editorLeft + 180)) $((editorTop + 272))
waitFor 30 isHidden 再生リスト作成 || fail "the playlist editor stays"
click "$(window "$clip")" $((left + 44)) $((top + 8))
waitFor 50 isShown msvideo1.avi || fail "the first entry does not play: $(xwininfo -root -children | grep kinemo.exe)"
waitFor 30 isGeometry Kinemo 1024x768+0+0 || fail "video window for the first entry: $(geometry Kinemo)"
# 2 s long: then the end-of-file watcher plays the second entry.
waitFor 80 isShown raw.avi || fail "the playlist does not advance"

kill -0 "$player" || fail "the player has ended"
kill "$player"
wait "$player" 2>/dev/null || true

# A sound file plays with the video window hidden, and no message that it is unsupported.
wine "$kinemo" "$(windows "$media/tone.mp3")" >>"$work/log" 2>&1 &
player=$!
waitFor 100 isShown tone.mp3 || fail "no control panel for the sound file"
sleep 1.5
isHidden Kinemo || fail "a window over the sound file: $(geometry Kinemo), the unsupported message?"
kill -0 "$player" || fail "the player has ended"
echo "kinemo.exe: a Japanese \"-\" name, title, control panel, full-size picture changing, Stop's hint, the setup dialog, Stop, the Play and Stop keys, Tab in the editor, a playlist of two advancing, an MP3"
