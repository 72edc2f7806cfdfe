#!/usr/bin/env bash
# kinemo.exe under Wine, on the X server of scripts/test-windows.sh, with the kinds of file the
# media control interface has no device for or opens by type: a clip whose frames show their own
# number in 8 stripes, as H.264 with AAC sound in .MOV and .MP4 and as a video CD's .DAT, each
# plays at full size, at twice and at once its own size, the picture filling the video window
# and moving on frame by frame. On the .MOV the setup dialog's repeat of frames 37 to 42 (none
# of them a key frame) shows those frames and no others. An uncompressed AVI stored top down,
# light above and dark below, shows so over the work area. (Wine's MPEG device draws no picture
# into the window it is given and moves nowhere, so Stop can't rewind it: the .DAT is checked
# to open and play at full size.) At a DPI other than 96 (LogPixels of the suite's Wine prefix,
# set for the run and removed after it) the forms are clicked where that DPI lays them out, and
# the picture still plays at exact multiples of its own size in the screen's pixels.
# usage: media.sh KINEMO.EXE MEDIA-FOLDER [DPI]
set -euo pipefail
kinemo=$1
media=$2
work=$(mktemp -d)
player=
cleanup() {
    kill "$player" 2>/dev/null || true
    wait 2>/dev/null || true
    forgetDpi
    rm -rf "$work"
}
source "$(dirname "$0")/lib.sh"
end_with cleanup
useDpi "${3:-96}"

# number GEOMETRY: the frame number the window at GEOMETRY shows across its middle row; -1
# where a stripe is neither light nor dark.
number() {
    local width height x y
    read -r width height x y < <(echo "$1" | tr 'x+' '  ')
    import -window root -crop "${width}x1+${x}+$((y + height / 2))" "$work/row.png"
    convert "$work/row.png" -colorspace gray -scale '8x1!' -depth 8 gray:- | od -An -v -tu1 | awk '
        { for (i = 1; i <= NF; ++i) { if ($i > 170) n += 2 ^ (k); else if ($i > 85) bad = 1; ++k } }
        END { print bad ? -1 : n + 0 }'
}

# isPlaced GEOMETRY: the video window has that size, and that place but for the rounding of a
# layout pixel to the screen's at a DPI that is no multiple of 96 (at 144 a layout pixel is one
# and a half of them)
isPlaced() {
    local width height x y shownWidth shownHeight shownX shownY slack=$((run_dpi % 96 ? 1 : 0))
    read -r width height x y < <(echo "$1" | tr 'x+' '  ')
    read -r shownWidth shownHeight shownX shownY < <(geometry Kinemo | tr 'x+' '  ')
    [ "$shownWidth" = "$width" ] && [ "$shownHeight" = "$height" ] \
        && [ "${shownX:-0}" -ge $((x - slack)) ] && [ "${shownX:-0}" -le $((x + slack)) ] \
        && [ "${shownY:-0}" -ge $((y - slack)) ] && [ "${shownY:-0}" -le $((y + slack)) ]
}

# playsAtSize NAME GEOMETRY: the video window is placed so and its picture moves on
playsAtSize() {
    local name=$1 expected=$2 shown first second
    waitFor 100 isPlaced "$expected" || fail "$name: video window $(geometry Kinemo), not $expected"
    shown=$(geometry Kinemo)
    isMoving() {
        first=$(number "$shown")
        sleep 0.3
        second=$(number "$shown")
        [ "$first" -ge 0 ] && [ "$second" -gt "$first" ]
    }
    waitFor 30 isMoving || fail "$name at $shown: frames $first then $second"
    echo "  $name at $shown: frame $first, then $second"
}

# setup ACTION...: opens the setup dialog with Set, does the actions (a radio button's or an
# edit box's client position with what to type) and closes it with OK.
setup() {
    panelClick 67 8
    waitFor 50 isShown KinemoSetup || fail "no setup dialog"
    while [ $# -gt 0 ]; do
        setupClick "$1" "$2"
        if [ -n "$3" ]; then
            xdotool key ctrl+a BackSpace
            xdotool type --delay 20 "$3"
        fi
        shift 3
    done
    setupClick 236 124
    waitFor 30 isHidden KinemoSetup || fail "OK left the setup dialog up"
}
stop() {
    panelClick 11 8
    waitFor 30 isHidden Kinemo || fail "$name: Stop left the video window up"
}
play() { panelClick 44 8; }

# The radio buttons of the play sizes, as positions in the setup dialog.
full=(34 56 "")
twice=(34 76 "")
once=(34 96 "")

# start NAME: the program started with the file, its control panel up
start() {
    name=$1
    panel=$name
    [ -z "$player" ] || { kill "$player"; wait "$player" 2>/dev/null || true; }
    cp "$media/$name" "$work/$name"
    wine "$kinemo" "$(windows "$work/$name")" >"$work/log" 2>&1 &
    player=$!
    waitFor 100 isShown "$name" || fail "$name: no control panel: $(xwininfo -root -children | grep kinemo.exe)"
}

# plays NAME WIDTH HEIGHT: the file at each play size; the player is left running at once its size
plays() {
    start "$1"
    local width=$2 height=$3
    playsAtSize "$name" 1024x768+0+0
    stop
    setup "${twice[@]}"
    play
    playsAtSize "$name" "$((2 * width))x$((2 * height))+$((512 - width))+$((384 - height))"
    stop
    setup "${once[@]}"
    play
    playsAtSize "$name" "${width}x${height}+$((512 - width / 2))+$((384 - height / 2))"
}

# brightness GEOMETRY: the mean brightness of that part of the screen, 0 to 1
brightness() {
    import -window root -crop "$1" "$work/part.png"
    convert "$work/part.png" -colorspace gray -format '%[fx:mean]' info:
}
start topdown.avi
waitFor 100 isGeometry Kinemo 1024x768+0+0 || fail "topdown.avi: video window $(geometry Kinemo)"
upright() {
    above=$(brightness 1024x300+0+30)
    below=$(brightness 1024x300+0+420)
    awk -v a="$above" -v b="$below" 'BEGIN { exit !(a > 0.8 && b < 0.2) }'
}
waitFor 30 upright || fail "topdown.avi: brightness $above above, $below below"

# No message that it is unsupported: the video window over the work area, still there a second on.
start numbered.dat
waitFor 100 isGeometry Kinemo 1024x768+0+0 || fail "numbered.dat: video window $(geometry Kinemo)"
sleep 1
isGeometry Kinemo 1024x768+0+0 || fail "numbered.dat: video window $(geometry Kinemo) a second on"
plays numbered.mp4 160 120
plays numbered.mov 160 120

# The repeat: "Frame指定繰り返し" (8,8 in the panel at 144,0) from 37 to 42; every frame shown
# meanwhile is one of the range, or one of the two after it that end a round: the dialog's monitor
# looks every 30 ms, and under Wine a picture follows a sound clock that moves in 10 ms steps, so
# the frame after the range can be up for less than one look and the next one end the round.
setup 156 16 "" 200 34 37 200 58 42
geometry=$(geometry Kinemo)
# OK plays on from the frame shown; the repeat has begun once the dialog's monitor has sent it
# to the range.
inRound() { [ "$1" -ge 37 ] && [ "$1" -le 44 ]; }
inRepeat() { inRound "$(number "$geometry")"; }
waitFor 50 inRepeat || fail "the repeat of 37-42 never began: frame $(number "$geometry")"
seen=()
for _ in $(seq 15); do
    seen+=("$(number "$geometry")")
done
for frame in "${seen[@]}"; do
    inRound "$frame" || fail "the repeat of 37-42 showed frame $frame: ${seen[*]}"
done
kill -0 "$player" || fail "the player has ended"
echo "kinemo.exe at $run_dpi dpi: a top-down AVI upright, a .DAT at full size, H.264/AAC .MP4 and .MOV at full, twice and once their size; the .MOV's frames 37-42 repeated: ${seen[*]}"
