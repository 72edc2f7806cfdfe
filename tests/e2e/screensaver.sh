#!/usr/bin/env bash
# While a picture plays the desktop is asked not to blank the screen (org.freedesktop.ScreenSaver,
# here a stand-in on the test's own session bus); pause, stop and exit let it blank again; sound
# alone asks nothing.
# usage: dbus-run-session -- screensaver.sh KINEMO MEDIA-DIR
KINEMO=$1
media=$(cd "$2" && pwd)
source "$(dirname "$0")/session.sh"

log=$work/screensaver.log
/usr/bin/python3 "$(dirname "$0")/fake-screensaver.py" "$log" &
helpers=$!
wait_for 10 grep -qs ready "$log"

# lines: the requests noted so far, on one line; asked EXPECTED: whether they are those
lines() { grep -v ready "$log" | tr '\n' ' ' | sed 's/ $//'; }
asked() { [ "$(lines)" = "$1" ]; }

start_player "$media/mjpeg.avi"
wait_for 10 status_is Playing
wait_for 3 asked "Inhibit Kinemo 1"
key mjpeg.avi space
wait_for 3 asked "Inhibit Kinemo 1 UnInhibit 1 known"
key mjpeg.avi space
wait_for 3 asked "Inhibit Kinemo 1 UnInhibit 1 known Inhibit Kinemo 2"
key mjpeg.avi s
wait_for 3 asked "Inhibit Kinemo 1 UnInhibit 1 known Inhibit Kinemo 2 UnInhibit 2 known"

# Sound alone: nothing is asked. The requests of one connection arrive in order, so one asked
# late for the sound still shows before the next clip's, which the exact lists below would see.
mpris OpenUri "file://$media/sound.mp3"
wait_for 5 status_is Playing
wait_for 5 position_past 1000000
[ "$(lines)" = "Inhibit Kinemo 1 UnInhibit 1 known Inhibit Kinemo 2 UnInhibit 2 known" ] ||
    fail "sound asked: $(lines)"

# Exit while a picture plays lets the screen blank again.
mpris OpenUri "file://$media/mpeg4.avi"
wait_for 5 asked "Inhibit Kinemo 1 UnInhibit 1 known Inhibit Kinemo 2 UnInhibit 2 known Inhibit Kinemo 3"
key mpeg4.avi ctrl+q
player_ended() { ! kill -0 "$player" 2>/dev/null; }
wait_for 5 player_ended
player=""
wait_for 3 asked "Inhibit Kinemo 1 UnInhibit 1 known Inhibit Kinemo 2 UnInhibit 2 known Inhibit Kinemo 3 UnInhibit 3 known"
echo "screensaver: held off while a picture plays, let go on pause, stop and exit, not asked for sound"
