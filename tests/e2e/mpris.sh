#!/usr/bin/env bash
# The desktop's media controls (MPRIS 2 on the test's own session bus) do what the panel's
# buttons and position bar do; the playback status and the metadata follow.
# usage: dbus-run-session -- mpris.sh KINEMO MEDIA-DIR
KINEMO=$1
media=$(cd "$2" && pwd)
source "$(dirname "$0")/session.sh"

# Started with a relative path, as from a terminal; the name needs percent-encoding.
ln -s "$media/mjpeg.avi" "$work/動画 #1.avi"
cd "$work"
start_player "動画 #1.avi"
wait_for 10 status_is Playing
identity=$(gdbus call --session --dest org.mpris.MediaPlayer2.kinemo --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity)
[ "$identity" = "(<'Kinemo'>,)" ] || fail "identity: $identity"
metadata=$(mpris_get Metadata)
for item in "'xesam:title': <'動画 #1.avi'>" "'mpris:length': <int64 10000000>" \
            "'xesam:url': <'file://$work/%E5%8B%95%E7%94%BB%20%231.avi'>"; do
    grep -qF "$item" <<<"$metadata" || fail "metadata has no $item: $metadata"
done
# playerctl, as a desktop's applet reads the player.
ctl() { playerctl --player=kinemo "$@"; }
[ "$(ctl metadata xesam:url)" = "file://$work/%E5%8B%95%E7%94%BB%20%231.avi" ] || fail "playerctl url: $(ctl metadata xesam:url)"
[ "$(ctl metadata title)" = "動画 #1.avi" ] || fail "playerctl title: $(ctl metadata title)"
[ "$(ctl status)" = Playing ] || fail "playerctl status: $(ctl status)"
# One file and no playlist: nothing to go to.
for can in CanGoNext CanGoPrevious; do
    [ "$(mpris_get $can)" = "(<false>,)" ] || fail "$can with one file: $(mpris_get $can)"
done
for can in CanPlay CanPause CanSeek CanControl; do
    [ "$(mpris_get $can)" = "(<true>,)" ] || fail "$can while playing: $(mpris_get $can)"
done

# The volume is the desktop's to set, and the player keeps it.
[ "$(ctl volume)" = "1.000000" ] || fail "volume at start: $(ctl volume)"
ctl volume 0.25
wait_for 3 eval '[ "$(ctl volume)" = "0.250000" ]'
ctl volume 7
wait_for 3 eval '[ "$(ctl volume)" = "1.000000" ]'
ctl volume 0.5

# A relative file URI names no file: refused, as other schemes are.
! gdbus call --session --dest org.mpris.MediaPlayer2.kinemo --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Player.OpenUri "file:mpeg4.avi" >/dev/null 2>"$work/refused" ||
    fail "OpenUri took file:mpeg4.avi"
grep -q InvalidArgs "$work/refused" || fail "OpenUri file:mpeg4.avi: $(cat "$work/refused")"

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
sleep 0.3
before=$(position_us)
mpris Seek 3000000
sleep 0.3
moved=$(( $(position_us) - before ))
[ "$moved" -ge 2000000 ] && [ "$moved" -le 3800000 ] || fail "Seek 3 s moved by ${moved} us"
track=$(mpris_get Metadata | grep -oE "objectpath '[^']+'" | cut -d"'" -f2)
mpris SetPosition "$track" 1000000
sleep 0.3
at=$(position_us)
[ "$at" -ge 1000000 ] && [ "$at" -le 1600000 ] || fail "SetPosition 1 s went to ${at} us"
told() { [ "$(grep -c 'member=Seeked' "$work/seeked")" -eq "$1" ]; }
wait_for 3 told 2

# Next with a single file: nothing to move to, as with the button.
mpris Next
sleep 0.5
status_is Playing && shown "動画 #1.avi" || fail "Next without a playlist changed something"

# While a dialog is up nothing is taken, and the desktop hears so.
dbus-monitor --session "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'" \
    >"$work/changes" 2>/dev/null &
helpers="$helpers $!"
sleep 0.3
key "動画 #1.avi" ctrl+l
wait_for 5 shown 再生リスト作成
can_all() { for can in CanPlay CanPause CanSeek CanControl; do [ "$(mpris_get $can)" = "(<$1>,)" ] || return 1; done; }
wait_for 3 can_all false
grep -A3 '"CanControl"' "$work/changes" | grep -q "boolean false" || fail "no PropertiesChanged for CanControl: $(cat "$work/changes")"
ctl play 2>/dev/null && fail "playerctl play went through while the dialog is up"
mpris Play
shown 再生リスト作成 || fail "the dialog went on a command"

# Next and Previous through a playlist, only where there is another entry; Stop closes; Play
# opens again.
drop 再生リスト作成 100 100 "$media/mjpeg.avi" "$media/mpeg4.avi"
sleep 0.3
click 再生リスト作成 180 272
wait_for 5 hidden 再生リスト作成
status_is Stopped || fail "status after List: $(mpris_get PlaybackStatus)"
# List closed the file: it can be played, not paused.
wait_for 3 eval '[ "$(mpris_get CanControl)" = "(<true>,)" ]'
[ "$(mpris_get CanPlay)" = "(<true>,)" ] && [ "$(mpris_get CanPause)" = "(<false>,)" ] ||
    fail "after the dialog: play $(mpris_get CanPlay), pause $(mpris_get CanPause)"
mpris_get CanGoNext | grep -qF false || fail "Next with the file closed: $(mpris_get CanGoNext)"
mpris Play
wait_for 5 status_is Playing
[ "$(mpris_get CanGoNext)" = "(<true>,)" ] && [ "$(mpris_get CanGoPrevious)" = "(<false>,)" ] ||
    fail "on the first of two: next $(mpris_get CanGoNext), previous $(mpris_get CanGoPrevious)"
mpris Next
wait_for 5 shown mpeg4.avi
mpris_get Metadata | grep -qF "'xesam:title': <'mpeg4.avi'>" || fail "metadata after Next: $(mpris_get Metadata)"
[ "$(mpris_get CanGoNext)" = "(<true>,)" ] && [ "$(mpris_get CanGoPrevious)" = "(<true>,)" ] ||
    fail "on the last of two: next $(mpris_get CanGoNext), previous $(mpris_get CanGoPrevious)"
mpris Previous
wait_for 5 shown mjpeg.avi
mpris Stop
wait_for 3 status_is Stopped
wait_for 3 hidden Kinemo
mpris_get Metadata | grep -qF "mpris:length" && fail "a closed file has no length: $(mpris_get Metadata)"

# A file's tags and cover reach the desktop; the cover is a private file of the user's, gone
# once another file plays.
mpris OpenUri "file://$media/tagged.mp3"
wait_for 5 status_is Playing
[ "$(ctl metadata title)" = "夜の曲" ] && [ "$(ctl metadata artist)" = "キネモ楽団" ] &&
    [ "$(ctl metadata album)" = "試験盤" ] || fail "tags: $(ctl metadata)"
art=$(ctl metadata mpris:artUrl)
cover=${art#file://}
[[ $art == file://$XDG_RUNTIME_DIR/* ]] && cmp -s "$cover" "$media/cover.jpg" || fail "cover: $art"
[ "$(stat -c %a "$cover")" = 600 ] || fail "the cover file is readable by others: $(stat -c %a "$cover")"
[ "$(ctl volume)" = "0.500000" ] || fail "the volume set went with the file: $(ctl volume)"
ctl open "file://$media/mpeg4.avi"
wait_for 5 eval '[ "$(ctl metadata title)" = mpeg4.avi ]'
ctl metadata mpris:artUrl >/dev/null 2>&1 && fail "mpeg4.avi has no cover: $(ctl metadata mpris:artUrl)"
[ ! -e "$cover" ] || fail "the cover of the last file is left behind"
echo "mpris: PlayPause, Seek, SetPosition, Next, Previous, Stop and Play act as the panel does; status, abilities, volume, tags and cover follow"
