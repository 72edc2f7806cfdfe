#!/usr/bin/env bash
# kinemo.exe under Wine at 96 dpi and at a higher DPI (LogPixels of the prefix of
# scripts/test-windows.sh, set for the run and removed after it), walked the same way at both:
# - the title display, the control panel over the full-size video, the setup dialog, the
#   playlist editor and its folder picker: their insides are the higher DPI's factor larger and
#   their frames grow by no more than it; the panel stays at the work area's bottom left, the
#   title in the middle of the screen;
# - each window's inside, shrunk to the same small size at both DPIs, is the same picture: its
#   controls in their places and none cut off;
# - the picture's own size and twice it play in the picture's pixels at both.
# usage: dpi.sh KINEMO.EXE MEDIA-FOLDER DPI
set -euo pipefail
kinemo=$1
media=$2
dpi=$3
work=$(mktemp -d)
player=
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null || true
    wait 2>/dev/null || true
    forgetDpi
    rm -rf "$work"
}
source "$(dirname "$0")/lib.sh"
end_with cleanup

near() { [ "$1" -ge $(($2 - 2)) ] && [ "$1" -le $(($2 + 2)) ]; }
part() { echo "$1" | tr 'x+' '  '; }

# client NAME WIDTH HEIGHT SHOT: the window's inside (WIDTH x HEIGHT layout pixels) cut from
# the screen into SHOT.png once it is drawn: a loaded machine may show a window some time before
# its controls are painted at the new scale. Its origin from the frame Wine draws around it.
client() {
    local left top x y
    read -r left top < <(frame "$1" "$(at "$2")" "$(at "$3")")
    read -r _ _ x y < <(part "$(geometry "$1")")
    rm -f "$work/small-$4.png"
    waitFor 50 drawn "$(at "$2")x$(at "$3")+$((x + left))+$((y + top))" "$2" "$3" "$4" \
        || fail "$run_dpi dpi: the inside of $1 never came to rest${compared:+ as the one at 96 dpi (it differs by $compared)}"
}
# drawn CROP WIDTH HEIGHT SHOT: shoots the inside into SHOT.png and its quarter-size copy into
# small-SHOT.png; true once it is as the shot before (the moving position bar weighs little at a
# quarter of the size) and, at the higher DPI, the same picture as the one at 96 dpi
drawn() {
    local previous=$work/small-$4.png current=$work/small-$4-next.png settled
    shot screen
    convert "$work/screen.png" -crop "$1" +repage "$work/$4.png"
    convert "$work/$4.png" -resize "$(($2 / 4))x$(($3 / 4))!" "$current"
    [ -f "$previous" ] && settled=$(difference "$previous" "$current")
    mv "$current" "$previous"
    [ -n "${settled:-}" ] && below "$settled" 0.02 || return 1
    [ "$run_dpi" = 96 ] && return 0
    compared=$(difference "$work/small-96-${4#*-}.png" "$previous")
    below "$compared" 0.2
}
compared=
# difference A B: how far two pictures of the same size differ, as a fraction of full scale
difference() {
    # compare exits 1 for images that differ at all
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}
below() { awk -v d="$1" -v bound="$2" 'BEGIN { exit !(d < bound) }'; }
# press NAME WIDTH HEIGHT X Y: a click at layout X,Y of that window's inside; the pointer then
# leaves for a corner of the screen before a control's hint shows
press() {
    layoutClick "$1" "$4" "$5" "$2" "$3"
    xdotool mousemove 1020 4
}

clip=cinepak.avi
cp "$media/$clip" "$work/$clip"
declare -A seen

# walk DPI: one start of the program at that DPI; what it shows goes into seen[DPI,...] and
# the shots DPI-*.png.
walk() {
    useDpi "$1"
    local run=$1
    (cd "$work" && exec wine "$kinemo" "$clip") >"$work/log" 2>&1 &
    player=$!
    waitFor 50 isShown Kinemo || fail "$run dpi: no title display"
    seen[$run,title]=$(geometry Kinemo)
    waitFor 50 isShown "$clip" || fail "$run dpi: no control panel"
    waitFor 50 isGeometry Kinemo 1024x768+0+0 || fail "$run dpi: full-size video window $(geometry Kinemo)"
    seen[$run,panel]=$(geometry "$clip")
    client "$clip" 104 50 "$run-panel"

    press "$clip" 104 50 67 8  # Set
    waitFor 50 isShown KinemoSetup || fail "$run dpi: no setup dialog"
    seen[$run,setup]=$(geometry KinemoSetup)
    client KinemoSetup 283 141 "$run-setup"
    local size
    for size in "88 160x120" "64 320x240"; do
        read -r radio expected <<<"$size"
        press KinemoSetup 283 141 30 $((radio + 6))
        press KinemoSetup 283 141 236 124  # OK
        waitFor 30 isHidden KinemoSetup || fail "$run dpi: OK left the setup dialog up"
        press "$clip" 104 50 11 8  # Stop
        waitFor 30 isHidden Kinemo || fail "$run dpi: Stop left the video window up"
        press "$clip" 104 50 44 8  # Play
        waitFor 50 eval '[[ "$(geometry Kinemo)" == '"$expected"'+* ]]' \
            || fail "$run dpi: the picture's size $expected plays at $(geometry Kinemo)"
        if [ "$expected" = 160x120 ]; then
            press "$clip" 104 50 67 8
            waitFor 50 isShown KinemoSetup || fail "$run dpi: no setup dialog again"
        fi
    done

    press "$clip" 104 50 67 24  # List
    waitFor 50 isShown 再生リスト作成 || fail "$run dpi: no playlist editor"
    seen[$run,editor]=$(geometry 再生リスト作成)
    client 再生リスト作成 210 310 "$run-editor"
    press 再生リスト作成 210 310 134 300  # ディレクトリー読込
    waitFor 50 isShown 読込むフォルダを選択してください || fail "$run dpi: no folder picker"
    seen[$run,picker]=$(geometry 読込むフォルダを選択してください)
    client 読込むフォルダを選択してください 299 236 "$run-picker"
    kill "$player"
    wait "$player" 2>/dev/null || true
    player=
    waitFor 50 isHidden "$clip" || fail "$run dpi: the program did not end"
}

walk 96
walk "$dpi"

# The insides are the factor larger; the frames Wine draws around them grow by the factor at
# most (its caption's lettering and borders grow by less). framed EXTENT INSIDE EXTENT-AT-96:
# the extent holds the scaled inside, give or take a pixel of rounding, and a frame no more
# than the scaled one.
declare -A inside=([title]="121 60" [panel]="104 50" [setup]="283 141" [editor]="210 310" [picker]="299 236")
run_dpi=$dpi
framed() {
    local frame=$(($1 - $(at "$2")))
    [ "$frame" -ge -1 ] && [ "$frame" -le $(($(at $(($3 - $2))) + 2)) ]
}
for form in title panel setup editor picker; do
    read -r width height _ _ < <(part "${seen[96,$form]}")
    read -r bigWidth bigHeight _ _ < <(part "${seen[$dpi,$form]}")
    read -r insideWidth insideHeight <<<"${inside[$form]}"
    framed "$bigWidth" "$insideWidth" "$width" && framed "$bigHeight" "$insideHeight" "$height" \
        || fail "$form: ${seen[$dpi,$form]} at $dpi dpi, ${seen[96,$form]} at 96"
    echo "  $form: ${seen[96,$form]} at 96 dpi, ${seen[$dpi,$form]} at $dpi"
done
# The panel sits at the left of the work area's bottom, its distance from both scaled.
read -r _ _ x y < <(part "${seen[96,panel]}")
read -r _ _ bigX bigY < <(part "${seen[$dpi,panel]}")
near "$bigX" "$(at "$x")" && near $((768 - bigY)) "$(at $((768 - y)))" \
    || fail "panel at $dpi dpi placed ${seen[$dpi,panel]}, at 96 ${seen[96,panel]}"
# The title display stays in the middle of the screen.
read -r width height x y < <(part "${seen[$dpi,title]}")
near $((2 * x + width)) 1024 && near $((2 * y + height)) 768 || fail "title display at $dpi dpi: ${seen[$dpi,title]}"

# Each window's inside at both DPIs, shrunk to a quarter of its size at 96 dpi (so that the finer
# lettering, a pixel of frame and the moving position bar weigh little), is the same picture: a
# control cut off or out of its place differs by far more (the panel without "X" and ">>" by
# 0.34 of full scale).
for form in panel setup editor picker; do
    read -r width height < <(identify -format '%w %h\n' "$work/96-$form.png")
    for shown in 96 "$dpi"; do
        convert "$work/$shown-$form.png" -resize "$((width / 4))x$((height / 4))!" "$work/small-$shown-$form.png"
    done
    apart=$(difference "$work/small-96-$form.png" "$work/small-$dpi-$form.png")
    echo "  $form inside: $apart of full scale from the one at 96 dpi"
    below "$apart" 0.2 || fail "$form at $dpi dpi: its inside differs by $apart"
done
echo "PASS: $dpi dpi"
