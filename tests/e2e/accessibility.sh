#!/usr/bin/env bash
# Over AT-SPI, as a screen reader reads it: the panel's buttons and position bar have their
# Japanese names, and the hidden step mirror is no text field there.
# usage: dbus-run-session -- accessibility.sh KINEMO [MEDIA-DIR, unused]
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
echo "accessibility: the panel's nine buttons and position bar by their Japanese names and descriptions, no hidden text field"
