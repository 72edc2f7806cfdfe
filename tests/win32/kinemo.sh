#!/usr/bin/env bash
# kinemo.exe under Wine, on the X server of scripts/test-windows.sh (no window manager), walked
# as a user does:
# - started with a Cinepak AVI whose Japanese name begins with "-": the title, then the control
#   panel at the bottom-left of the work area, black behind its buttons and on the screen above
#   the clip that plays over the whole work area; the pointer resting on Stop shows its hint;
# - the setup dialog shows its size frame and the frame total; the original and the double
#   size play at their sizes, the full size again; activation returns to the panel after it;
# - Stop hides the video window, the keyboard's Play and Stop keys play and stop it;
# - the playlist editor: its buttons reached with Tab, a playlist loaded with 読込, its folder
#   picker from ディレクトリー読込 with the drive list, a message box from a drive that can't be
#   entered, Enter opening a folder, OK importing it; activation returns to the editor after the
#   picker and to the panel after the editor; a file dropped on the panel under the editor does
#   nothing there;
# - a playlist of an MPG and an MP3 advances from each entry to the next and round again, and the
#   program keeps answering.
# Every wait ends on what it waits for, within a bound a busy machine meets (tests/support/helpers.sh).
# With "openbox", the same walk on an X server of its own under openbox, which Wine leaves the
# program's windows to.
# usage: kinemo.sh KINEMO.EXE MEDIA-FOLDER TOP-WINDOWS.EXE [openbox]
set -euo pipefail
kinemo=$1
media=$2
lister=$3
windowManager=${4:-}
work=$(mktemp -d)
player=
started=()
suiteDisplay=${DISPLAY:-}
# managed Y|N: whether Wine leaves the windows of the programs it starts from now on to a
# window manager (scripts/test-windows.sh makes the prefix with N, for the runs without one)
managed() { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1; }
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null || true
    if [ -n "$windowManager" ]; then
        managed N
        end_prefix_server
        DISPLAY=$suiteDisplay start_prefix_server
    fi
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
source "$(dirname "$0")/lib.sh"
end_with cleanup

# On failure, the windows as Windows lists them, before the program's output.
fail_details() { listed | grep -vE 'WineDde|Shell_Tray| IME '; }
# What Windows says of the program's windows, topmost first (top_windows.exe), and the line of
# the visible window titled NAME; its flags are v(isible) e(nabled) t(opmost) a(ctive) f(ocus).
listed() { wine "$lister" 2>/dev/null | tr -d '\r'; }
windowsLine() { listed | grep -E " v[-e][-t][-a][-f] [0-9A-Fa-f]+ [-0-9,]+ $1\$" | head -1; }
isActive() { windowsLine "$1" | grep -qE ' v.{2}a. '; }
messageBoxUp() { listed | grep -qE '^[0-9A-Fa-f]+ #32770 ve'; }
# The controls of the visible window titled NAME (top_windows.exe NAME), one a line:
# CLASS flags(v visible, e enabled, c checked) LEFT,TOP TEXT, a list box's items after it as
# "item TEXT"; and the text of the control at LEFT,TOP of NAME's client area.
controls() { wine "$lister" "$1" 2>/dev/null | tr -d '\r'; }
controlText() { controls "$1" | awk -v at="$2" '$3 == at { sub(/^[^ ]+ [^ ]+ [^ ]+ ?/, ""); print; exit }'; }

editorClick() { clientClick 再生リスト作成 "$1" "$2" 210 310; }
pickerClick() { clientClick 読込むフォルダを選択してください "$1" "$2" 299 236; }
# mean NAME-OF-SHOT WxH+X+Y: the mean brightness of that part of the shot, 0 to 1
mean() { convert "$work/$1.png" -crop "$2" -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The picture plays: a shot differs from the one before, and is no black screen.
pictureMoves() {
    shot before
    waitFor 30 movingPicture
}
movingPicture() {
    picture_differs screen_shot "$work/before.png" "$work/after.png" && above "$(mean after 900x600+100+0)" 0.2
}
# The position bar (3,32 of the panel, 94x15): a shot of it, and its thumb moved since the shot "bar".
barShot() {
    local left top x y
    read -r left top < <(frame "$panel" 104 50)
    read -r _ _ x y < <(geometry "$panel" | tr 'x+' '  ')
    import -window root -crop "94x15+$((x + left + 3))+$((y + top + 32))" "$work/$1.png"
}
barMoves() {
    barShot bar-now
    [ "$(compare -metric AE "$work/bar.png" "$work/bar-now.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1)" -gt 10 ]
}
# The panel on the screen: its buttons' light faces, not the picture beneath, and black behind them.
panelOnTop() {
    local panel left top
    panel=$(geometry "$clip")
    [ -n "$panel" ] || return 1
    read -r left top < <(frame "$clip" 104 50)
    read -r _ _ x y < <(echo "$panel" | tr 'x+' '  ')
    shot panel
    above "$(mean panel "12x12+$((x + left + 4))+$((y + top + 2))")" 0.5 \
        && ! above "$(mean panel "3x10+$((x + left + 100))+$((y + top + 36))")" 0.05
}

case $windowManager in
"") ;;
openbox)
    # The prefix's Wine server and its services belong to the suite's X server: they end here,
    # start again on this walk's own, and are back on the suite's once the walk ends.
    end_prefix_server
    source "$(dirname "$0")/../../scripts/xvfb.sh"
    start_xvfb "$work" || fail "no X server"
    started+=("$xvfb_pid")
    export DISPLAY=$xvfb_display
    managed Y
    HOME=$work XDG_CONFIG_HOME=$work openbox >"$work/wm.log" 2>&1 &
    started+=($!)
    wmRunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    waitFor 100 wmRunning || fail "openbox did not start: $(cat "$work/wm.log")"
    ;;
*) fail "unknown window manager $windowManager" ;;
esac

# Two drives the picker lists, which the prefix has from its start (scripts/test-windows.sh): X:
# holds the folder to import from, Y: a folder that goes away while the program runs.
driveX=$(readlink "$WINEPREFIX/dosdevices/x:" || true)
driveY=$(readlink "$WINEPREFIX/dosdevices/y:" || true)
[ -n "$driveX" ] && [ -n "$driveY" ] || fail "the Wine prefix has no drives X: and Y:"
rm -rf "$driveX" "$driveY"
mkdir -p "$driveX/sub/inner" "$driveY"
cp "$media/msvideo1.avi" "$media/raw.avi" "$driveX/sub/"

# A name the program's options could be taken for, given relative to the working folder.
clip=-動画.avi
panel=$clip
cp "$media/cinepak.avi" "$work/$clip"
(cd "$work" && exec wine "$kinemo" "$clip") >"$work/log" 2>&1 &
player=$!

# The title shows for a second from start-up, centred.
waitFor 300 isShown Kinemo || fail "no title display"
[[ "$(geometry Kinemo)" == 121x60+* ]] || fail "title display: $(geometry Kinemo)"

waitFor 100 isShown "$clip" || fail "no control panel"
waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "video window: $(geometry Kinemo)"
[[ "$(geometry "$clip")" == *+14+693 ]] || fail "control panel: $(geometry "$clip")"
# Under a window manager, it manages the program's windows.
managedByTheWindowManager() { xprop -root _NET_CLIENT_LIST | grep -qw "$(printf '0x%x' "$(window "$1")")"; }
[ -z "$windowManager" ] || managedByTheWindowManager "$clip" || fail "$windowManager does not manage the panel"
pictureMoves || fail "no moving picture"
waitFor 30 panelOnTop || fail "the full-size video covers the control panel"

# The pointer resting on Stop (the "□" button at 3,0 of the panel, 16x16) shows its hint near it.
# The hint goes after a few seconds, which one listing of the windows can take on a loaded
# machine: where it was is kept from the listing that saw it.
hint() { listed | awk '$2 == "tooltips_class32" && $3 ~ /^v/ {print $5; exit}'; }
seenHint=
hasHint() { seenHint=$(hint); [ -n "$seenHint" ]; }
for _ in 1 2 3; do
    read -r left top < <(frame "$clip" 104 50)
    xdotool mousemove --window "$(window "$clip")" $((left + 9)) $((top + 8))
    sleep 0.1
    xdotool mousemove --window "$(window "$clip")" $((left + 11)) $((top + 8))
    waitFor 20 hasHint && break
done
[ -n "$seenHint" ] || fail "no hint on Stop"
IFS=, read -r hintLeft hintTop _ _ <<<"$seenHint"
[ "$hintLeft" -lt 150 ] && [ "$hintTop" -gt 600 ] || fail "hint far from Stop: $seenHint"

# Set (52,0, 31x16) shows the setup dialog: the inside of the "再生サイズ" frame in the dialog's
# colour, and the total of 50 frames in full in the label at 232,96 designed 4 pixels wide.
setupShown() { isShown KinemoSetup && isActive KinemoSetup; }
openSetup() {
    panelClick 67 8
    waitFor 50 setupShown || fail "no active setup dialog"
}
closeSetup() {
    setupClick 236 124  # OK
    waitFor 30 isHidden KinemoSetup || fail "OK left the setup dialog up"
    waitFor 30 isActive "$clip" || fail "the panel is not active again after the setup dialog"
}
openSetup
read -r setupLeft setupTop < <(frame KinemoSetup 283 141)
read -r _ _ setupX setupY < <(geometry KinemoSetup | tr 'x+' '  ')
totalShown() {
    shot setup
    above "$(mean setup "10x40+$((setupX + setupLeft + 6))+$((setupY + setupTop + 60))")" 0.5 &&
        above "$(convert "$work/setup.png" -crop "12x12+$((setupX + setupLeft + 238))+$((setupY + setupTop + 96))" \
            -threshold 50% -negate -format '%[fx:mean*w*h]' info:)" 4
}
waitFor 30 totalShown || fail "the size frame or the frame total is not shown in full"
# Original size (24,88), then Stop and Play: 160x120; double (24,64): 320x240; full size again.
for size in "88 160x120" "64 320x240" "48 1024x768"; do
    read -r radio expected <<<"$size"
    setupClick 30 $((radio + 6))
    closeSetup
    panelClick 11 8  # Stop: the size is laid out as a file opens
    waitFor 30 isHidden Kinemo || fail "Stop left the video window up"
    panelClick 44 8  # Play
    waitFor 50 eval '[[ "$(geometry Kinemo)" == '"$expected"'+* ]]' || fail "play size $expected: $(geometry Kinemo)"
    [ "$expected" = 1024x768 ] || openSetup
done
waitFor 30 panelOnTop || fail "the video covers the panel after the play sizes"

# Frame指定繰り返し (152,8) with from (192,24) 20 and to (192,48) 30: OK plays the clip round that
# range. Once the clip's own two seconds are over, its picture still moves, and Set finds it in
# the range (give or take what a busy machine lets it pass the end by), not at its end, 50.
# Stop and Play: the clip from its start, which the position bar follows.
panelClick 11 8
waitFor 30 isHidden Kinemo || fail "Stop left the video window up"
barShot bar
panelClick 44 8
waitFor 30 barMoves || fail "the position bar does not follow the clip"
openSetup
[ "$(controlText KinemoSetup 232,96)" = 50 ] || fail "the frame total: $(controlText KinemoSetup 232,96)"
setupClick 160 16
setupClick 200 34
xdotool type --delay 50 20
setupClick 200 58
xdotool type --delay 50 30
controls KinemoSetup | grep -q '^Button v.c 152,8 ' || fail "the repeat switch is not checked"
closeSetup
repeatStarted=$(milliseconds_now)
clipOver() { [ $(($(milliseconds_now) - repeatStarted)) -gt 3000 ]; }
waitFor 50 clipOver
pictureMoves || fail "the repeat plays no picture after the clip's length"
openSetup
frame=$(controlText KinemoSetup 236,80)
[ "$frame" -ge 20 ] && [ "$frame" -le 45 ] || fail "the repeat of 20 to 30 stopped at frame $frame"
# Unchecked, OK closes the dialog and leaves the clip stopped.
setupClick 160 16
controls KinemoSetup | grep -q '^Button v.- 152,8 ' || fail "the repeat switch is still checked"
closeSetup
# The bar's left arrow (3,32, 15 wide) moves it a step of 100 back, to 0, so far from the device's
# frame that the device goes there and plays.
panelClick 10 39
pictureMoves || fail "a click on the position bar's arrow plays no picture"

# Stop hides the video window.
panelClick 11 8
waitFor 30 isHidden Kinemo || fail "Stop left the video window up"

# The keyboard's media keys: Play plays the clip again, Stop stops it.
xdotool key XF86AudioPlay
waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "the Play key shows no video window: $(geometry Kinemo)"
pictureMoves || fail "the Play key plays no picture"
xdotool key XF86AudioStop
waitFor 30 isHidden Kinemo || fail "the Stop key left the video window up"

# The playlist: an MPEG-1 .MPG and an MP3.
printf '%s\r\n%s\r\n' "$(windows "$media/clip.mpg")" "$(windows "$media/tone.mp3")" >"$work/list.VFL"

# List (52,16) opens the playlist editor, active. Its tab stops: the list, △, ▽, 追加, 削除 and 読込,
# whose open dialog Space brings up.
panelClick 67 24
editorActive() { isShown 再生リスト作成 && isActive 再生リスト作成; }
waitFor 50 editorActive || fail "no active playlist editor"
dialogs() { listed | grep -cE '^[0-9A-Fa-f]+ #32770 v'; }
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab space
dialogUp() { [ "$(dialogs)" -gt 0 ]; }
waitFor 50 dialogUp || fail "Tab and Space on 読込 brought up no open dialog"
# fileDialog PATH: the file dialog up, active with the keyboard in its file name box, takes PATH
# typed and Enter, and the editor is active again once it is gone.
fileDialogActive() { listed | grep -qE '^[0-9A-Fa-f]+ #32770 ve.af'; }
dialogGone() { [ "$(dialogs)" -eq 0 ]; }
fileDialog() {
    waitFor 50 fileDialogActive || fail "no active file dialog for $1"
    xdotool type --delay 20 "$1"
    xdotool key Return
    waitFor 50 dialogGone || fail "the file dialog for $1 stays"
    waitFor 30 editorActive || fail "the editor is not active again after the file dialog for $1"
}
fileDialog "$(windows "$work/list.VFL")"

# A file dropped on the panel while the editor is up does nothing: no video window, the panel
# keeps its caption; the same file dropped on the editor is appended, which ends the wait.
entries() {  # the dark rows of the editor's list, 12 pixels each
    local name=再生リスト作成 left top x y
    read -r left top < <(frame "$name" 210 310)
    read -r _ _ x y < <(geometry "$name" | tr 'x+' '  ')
    shot list
    local row count=0
    for row in $(seq 0 19); do
        above "$(convert "$work/list.png" -crop "180x10+$((x + left + 12))+$((y + top + 11 + row * 12))" \
            -threshold 50% -negate -format '%[fx:mean]' info:)" 0.005 && count=$((count + 1))
    done
    echo "$count"
}
# dropOn NAME X Y PATH: drops PATH at X,Y of the window's client area; the drop helper's status,
# 0 when the window took the drop, 3 when it refused it, 1 when it reached none
dropOn() {
    local left top x y
    read -r left top < <(frame "$1" "$2" "$3")
    read -r _ _ x y < <(geometry "$1" | tr 'x+' '  ')
    /usr/bin/python3 "$(dirname "$0")/../e2e/xdnd-drop.py" $((x + left + 60)) $((y + top + 40)) "$4" >"$work/drop.log" 2>&1
}
[ "$(entries)" -eq 2 ] || fail "the loaded playlist shows $(entries) entries"
cp "$media/raw.avi" "$work/dropped.avi"
dropped=0
dropOn "$clip" 104 50 "$work/dropped.avi" || dropped=$?
echo "drop on the panel under the editor: status $dropped" >&2
[ "$dropped" -ne 1 ] || fail "the drop on the panel reached no window: $(cat "$work/drop.log")"
dropOn 再生リスト作成 210 310 "$work/dropped.avi" || fail "the drop on the editor: $(cat "$work/drop.log")"
threeEntries() { [ "$(entries)" -eq 3 ]; }
waitFor 50 threeEntries || fail "a drop on the editor is not appended: $(entries) entries"
isHidden Kinemo || fail "a drop on the panel under the editor plays"
isShown "$clip" || fail "a drop on the panel under the editor changed its caption"
# 削除 (48,273) deletes the selected entry: the dropped one, chosen in the list first.
editorClick 60 $((9 + 2 * 12 + 6))
editorClick 76 280
twoEntries() { [ "$(entries)" -eq 2 ]; }
waitFor 30 twoEntries || fail "削除 left $(entries) entries"

# 追加 (48,256) appends the file its open dialog is given; △ (8,256) and ▽ (8,272) move the
# selected entry up and down; 保存 (112,272) writes the entries, each ended by CR LF, to the file
# its dialog is given.
listEntries() { controls 再生リスト作成 | sed -n 's/^item //p'; }
entriesAre() { [ "$(listEntries)" = "$(printf '%s\n' "$@")" ]; }
mpg=$(windows "$media/clip.mpg")
mp3=$(windows "$media/tone.mp3")
added=$(windows "$media/raw.avi")
editorClick 76 264
fileDialog "$added"
waitFor 30 entriesAre "$mpg" "$mp3" "$added" || fail "追加 gave the entries: $(listEntries)"
editorClick 60 $((9 + 2 * 12 + 6))
editorClick 24 264
waitFor 30 entriesAre "$mpg" "$added" "$mp3" || fail "△ gave the entries: $(listEntries)"
editorClick 24 280
waitFor 30 entriesAre "$mpg" "$mp3" "$added" || fail "▽ gave the entries: $(listEntries)"
editorClick 132 280
fileDialog "$(windows "$work/saved.VFL")"
printf '%s\r\n' "$mpg" "$mp3" "$added" >"$work/expected.VFL"
savedAsListed() { cmp -s "$work/saved.VFL" "$work/expected.VFL"; }
waitFor 30 savedAsListed || fail "保存 wrote: $(od -c "$work/saved.VFL" 2>&1 | head -5)"
# The added entry, still selected, deleted again.
editorClick 76 280
waitFor 30 entriesAre "$mpg" "$mp3" || fail "削除 gave the entries: $(listEntries)"

# ディレクトリー読込 (67,292) opens the folder picker over the editor, active.
pickerActive() { isShown 読込むフォルダを選択してください && isActive 読込むフォルダを選択してください; }
editorClick 134 300
waitFor 50 pickerActive || fail "no active folder picker"
# A drive that can't be entered, chosen in the drive list (its folder gone since the start):
# its message box, over the picker; the picker is active again after OK.
rm -rf "$driveY"
pickerClick 150 12
xdotool key --delay 100 Escape y
waitFor 50 messageBoxUp || fail "no message box for a drive that can't be entered"
xdotool key Return
messageBoxGone() { ! messageBoxUp; }
waitFor 50 messageBoxGone || fail "the message box stays"
waitFor 30 pickerActive || fail "the picker is not active again after the message box"
# Drive X: holds the folder to import, "sub": Tab to the folder box, its arrow highlights "sub"
# under the drive's root and Enter opens it; then OK imports its AVIs and closes the picker.
xdotool key --delay 100 Escape x Tab Down Return
# Opened, "sub" shows its own folder "inner" on the third line.
subOpened() {
    local left top x y
    read -r left top < <(frame 読込むフォルダを選択してください 299 236)
    read -r _ _ x y < <(geometry 読込むフォルダを選択してください | tr 'x+' '  ')
    shot picker
    above "$(convert "$work/picker.png" -crop "100x12+$((x + left + 8))+$((y + top + 24 + 2 + 32))" \
        -threshold 50% -negate -format '%[fx:mean]' info:)" 0.01
}
waitFor 50 subOpened || fail "Enter did not open the highlighted folder"
pickerClick 250 217  # OK
waitFor 50 editorActive || fail "the editor is not active again after the picker"
fourEntries() { [ "$(entries)" -eq 4 ]; }
waitFor 30 fourEntries || fail "the import added $(($(entries) - 2)) entries, not 2"

# OK (160,256, 41x32) takes the first entry; the panel is active again.
editorClick 180 272
waitFor 30 isHidden 再生リスト作成 || fail "the playlist editor stays"
waitFor 30 isActive "$clip" || fail "the panel is not active again after the editor"

# Play (36,0): the MPG, then the MP3, the two AVIs and round to the MPG again, each entry
# followed by the next once it has ended.
panelClick 44 8
for entry in clip.mpg tone.mp3 msvideo1.avi raw.avi clip.mpg; do
    waitFor 150 isShown "$entry" || fail "the playlist does not reach $entry"
done
# The program still answers: the MPG plays its picture again, and Stop hides it.
pictureMoves || fail "the MPG plays no picture the second time round"
# The playlist goes on meanwhile, and the panel's caption with it: Stop is clicked on the panel
# under the name it has at the time, and again should the name change before the click lands.
stoppedByClick() {
    local entry
    for entry in clip.mpg tone.mp3 msvideo1.avi raw.avi; do isShown "$entry" && panel=$entry; done
    panelClick 11 8 2>/dev/null || return 1
    wait_until 10 isHidden Kinemo
}
waitFor 50 stoppedByClick || fail "Stop after the playlist left the video window up"
kill -0 "$player" || fail "the player has ended"
kill "$player"
wait "$player" 2>/dev/null || true
player=

# A sound file plays with the video window hidden, and no message that it is unsupported.
wine "$kinemo" "$(windows "$media/tone.mp3")" >>"$work/log" 2>&1 &
player=$!
waitFor 100 isShown tone.mp3 || fail "no control panel for the sound file"
# It plays: the position bar's thumb moves, which no message box would let it.
panel=tone.mp3
barShot bar
waitFor 50 barMoves || fail "the sound file does not play"
waitFor 30 isHidden Kinemo || fail "a window over the sound file: $(geometry Kinemo)"
messageBoxUp && fail "a message box over the sound file"
kill -0 "$player" || fail "the player has ended"
echo "kinemo.exe: title, panel above the full-size picture, Stop's hint, setup and the play sizes, Stop, the media keys, the editor (Tab, 読込, a refused drop, 削除), the picker (drive list, message box, Enter, OK), activation after each dialog, an MPG, MP3 and AVI playlist round, an MP3"
