#!/usr/bin/env bash
# The desktop's media controls (MPRIS 2 on the test's own session bus) do what the panel's
# buttons and position bar do; the playback status and the metadata follow.
# usage: dbus-run-session -- mpris.sh KINEMO MEDIA-DIR
KINEMO=$1
media=$(cd "$2" && pwd)
source "$(dirname "$0")/session.sh"

start_player "$media/mjpeg.avi"
wait_for 10 status_is Playing
identity=$(gdbus call --session --dest org.mpris.MediaPlayer2.kinemo --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity)
[ "$identity" = "(<'Kinemo'>,)" ] || fail "identity: $identity"
metadata=$(mpris_get Metadata)
for item in "'xesam:title': <'mjpeg.avi'>" "'mpris:length': <int64 10000000>" \
            "'xesam:url': <'file://$media/mjpeg.avi'>"; do
    grep -qF "$item" <<<"$metadata" || fail "metadata has no $item: $metadata"
done

# PlayPause: Pause while playing, then Play on from the same place.
mpris PlayPause
wait_for 3 status_is Paused
before=$(position_us)
sleep 0.7
[ "$(position_us)" = "$before" ] || fail "PlayPause did not stop in place"
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.kinemo /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Player.PlayPause
wait_for 3 status_is Playing
shown Kinemo || fail "the video window went on Play after Pause"

# Seek: relative, as the bar moves; SetPosition: to a place of the current track. Both tell
# where they went (Seeked).
dbus-monitor --session "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked'" \
    >"$work/seeked" 2>/dev/null &
helpers=$!
# The monitor listens once the bus has made it one (it then loses its own name).
monitoring() { grep -q 'member=NameLost' "$work/seeked"; }
wait_for 3 monitoring
told() { [ "$(grep -c 'member=Seeked' "$work/seeked")" -eq "$1" ]; }
# The clip plays on meanwhile, by as long as the call and the check took.
started=$(microseconds_now)
before=$(position_us)
mpris Seek 3000000
wait_for 3 told 1
moved=$(( $(position_us) - before ))
took=$(( $(microseconds_now) - started ))
[ "$moved" -ge 2000000 ] && [ "$moved" -le $((3800000 + took)) ] || fail "Seek 3 s moved by ${moved} us in ${took} us"
track=$(mpris_get Metadata | grep -oE "objectpath '[^']+'" | cut -d"'" -f2)
started=$(microseconds_now)
mpris SetPosition "$track" 1000000
wait_for 3 told 2
at=$(position_us)
took=$(( $(microseconds_now) - started ))
[ "$at" -ge 1000000 ] && [ "$at" -le $((1600000 + took)) ] || fail "SetPosition 1 s went to ${at} us in ${took} us"

# Next with a single file: nothing to move to, as with the button.
mpris Next
sleep 0.5
status_is Playing && shown mjpeg.avi || fail "Next without a playlist changed something"

# Next and Previous through a playlist; Stop closes; Play opens again.
make_playlist mjpeg.avi "$media/mjpeg.avi" "$media/mpeg4.avi"
status_is Stopped || fail "status after List: $(mpris_get PlaybackStatus)"
mpris Play
wait_for 5 status_is Playing
mpris Next
wait_for 5 shown mpeg4.avi
mpris_get Metadata | grep -qF "'xesam:title': <'mpeg4.avi'>" || fail "metadata after Next: $(mpris_get Metadata)"
mpris Previous
wait_for 5 shown mjpeg.avi
mpris Stop
wait_for 3 status_is Stopped
wait_for 3 hidden Kinemo
mpris_get Metadata | grep -qF "mpris:length" && fail "a closed file has no length: $(mpris_get Metadata)"
echo "mpris: PlayPause, Seek, SetPosition, Next, Previous, Stop and Play act as the panel does; status and metadata follow"
