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
expected="push button|停止|focusable
push button|一時停止|focusable
push button|再生|focusable
push button|設定|focusable
push button|終了|focusable
push button|前へ|focusable
push button|ファイル|focusable
push button|再生リスト|focusable
push button|次へ|focusable
scroll bar|再生位置|focusable"
[ "$(cat "$work/panel")" = "$expected" ] || fail "the panel as read: $(cat "$work/panel")"
echo "accessibility: the panel's nine buttons and position bar by their Japanese names, no hidden text field"
