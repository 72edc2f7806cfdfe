#!/usr/bin/env bash
# Over AT-SPI, as a screen reader reads it: the panel's buttons and position bar have their
# Japanese names, and the hidden step mirror is no text field there.
# usage: dbus-run-session -- accessibility.sh KINEMO MEDIA-DIR
KINEMO=$1
source "$(dirname "$0")/session.sh"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
helpers=$!
# Qt's bridge otherwise waits for a screen reader to say it runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_player
wait_for 10 shown "Kinemo ver0.20"

# read_panel: the panel's controls as assistive tools see them, into $work/panel
read_panel() {
    /usr/bin/python3 "$(dirname "$0")/accessible-panel.py" "Kinemo ver0.20" >"$work/panel" 2>/dev/null &&
        [ -s "$work/panel" ]
}
wait_for 10 read_panel
expected="push button|停止|再生を止めて映像を閉じます|focusable
push button|一時停止|再生をその位置で止めます|focusable
push button|再生|ファイルを再生します|focusable
push button|設定|シークの間隔、再生の大きさ、繰り返す範囲を設定します|focusable
push button|終了|キネモを終了します|focusable
push button|前へ|再生リストの前のファイルを再生します|focusable
push button|ファイル|再生するファイルを選びます|focusable
push button|再生リスト|再生リストを作ります|focusable
push button|次へ|再生リストの次のファイルを再生します|focusable
scroll bar|再生位置|再生の進み具合を示し、動かすとその位置へ移ります|focusable"
[ "$(cat "$work/panel")" = "$expected" ] || fail "the panel as read: $(cat "$work/panel")"
# What the bar shows is what the desktop's media controls say: paused, its place and its end are
# Position and mpris:length, in frames of 40 ms.
media=$(cd "$2" && pwd)
mpris OpenUri "file://$media/mjpeg.avi"
wait_for 10 status_is Playing
sleep 1
mpris Pause
wait_for 3 status_is Paused
# bar_settled: the bar has caught up with the stopped file, into $work/bar
bar_settled() {
    /usr/bin/python3 "$e2e_dir/accessible-panel.py" mjpeg.avi --bar >"$work/bar" 2>/dev/null || return 1
    local value
    read -r value _ <"$work/bar"
    sleep 0.3
    /usr/bin/python3 "$e2e_dir/accessible-panel.py" mjpeg.avi --bar | grep -q "^$value "
}
wait_for 10 bar_settled
read -r bar bar_max <"$work/bar"
length=$(mpris_get Metadata | grep -oE "'mpris:length': <int64 [0-9]+>" | grep -oE '[0-9]+>' | tr -d '>')
[ "$bar_max" -gt 0 ] && [ "$((bar_max * 40000))" -eq "$length" ] || fail "the bar ends at frame $bar_max, mpris:length is $length us"
[ "$((bar * 40000))" -eq "$(position_us)" ] || fail "the bar is at frame $bar, Position at $(position_us) us"
echo "accessibility: the panel's nine buttons and position bar by their Japanese names and descriptions, no hidden text field; the bar agrees with the media controls"
