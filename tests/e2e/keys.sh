#!/usr/bin/env bash
# Each key of the panel and the video window does what its button does, read from the device's
# position and state (through the media controls on the test's own session bus) and from the
# windows shown.
# usage: dbus-run-session -- keys.sh KINEMO MEDIA-DIR
KINEMO=$1
media=$(cd "$2" && pwd)
source "$(dirname "$0")/session.sh"

start_player "$media/mjpeg.avi"
wait_for 10 status_is Playing
wait_for 5 shown mjpeg.avi
wait_for 3 position_past 500000

# Space: Pause while playing (stopped in place), Play otherwise (on from there).
key mjpeg.avi space
wait_for 3 status_is Paused
before=$(position_us)
sleep 0.7
[ "$(position_us)" = "$before" ] || fail "Space did not stop in place"
key Kinemo space
wait_for 3 status_is Playing
wait_for 3 position_past "$before" || fail "Space did not play on"

# Right and Left: the position bar's line step, 100 frames (4 s at 25 fps) from where the bar
# last showed the device, which is up to half a second behind; the clip plays on meanwhile, by
# as long as the key took.
started=$(microseconds_now)
before=$(position_us)
key mjpeg.avi Right
wait_for 3 position_past $((before + 3000000))
moved=$(( $(position_us) - before ))
took=$(( $(microseconds_now) - started ))
[ "$moved" -le $((4700000 + took)) ] || fail "Right moved by ${moved} us in ${took} us"
started=$(microseconds_now)
before=$(position_us)
key Kinemo Left
wait_for 3 position_before $((before - 1000000))
moved=$(( $(position_us) - before ))
took=$(( $(microseconds_now) - started ))
[ "$moved" -ge -4700000 ] && [ "$moved" -le $((took - 3000000)) ] || fail "Left moved by ${moved} us in ${took} us"

# S: Stop closes the file and takes the video window away.
key mjpeg.avi s
wait_for 3 status_is Stopped
wait_for 3 hidden Kinemo

# Ctrl+L: the playlist editor; Page Down and Page Up: the next and the previous entry.
make_playlist mjpeg.avi "$media/mjpeg.avi" "$media/mpeg4.avi"
key mjpeg.avi space
wait_for 5 status_is Playing
key mjpeg.avi Next
wait_for 5 shown mpeg4.avi
key mpeg4.avi Prior
wait_for 5 shown mjpeg.avi

# Ctrl+O: File stops what plays and opens its dialog ("開く"), left with Escape.
key mjpeg.avi ctrl+o
wait_for 5 shown 開く
wait_for 5 status_is Stopped
xdotool key Escape
wait_for 5 hidden 開く

# Ctrl+Q: Exit.
key mjpeg.avi ctrl+q
player_ended() { ! kill -0 "$player" 2>/dev/null; }
wait_for 5 player_ended || fail "Ctrl+Q did not end the program"
player=""
echo "keys: Space, Right, Left, S, Ctrl+L, Page Down, Page Up, Ctrl+O and Ctrl+Q do what their buttons do"
