# Sourced by the end-to-end tests of kinemo.exe under Wine: finding the program's windows on
# the X server and acting on them. The caller sets work (a folder of its own); the program's
# output in $work/log is shown when the test fails.
source "$(dirname "${BASH_SOURCE[0]}")/../support/helpers.sh"
fail_log=$work/log
windows() { winepath -w "$1"; }
# window NAME: the X window showing the program's window titled NAME, if it is on the screen
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
# geometry NAME: "WIDTHxHEIGHT+X+Y" of that window on the screen, if shown
geometry() {
    local id
    id=$(window "$1")
    [ -n "$id" ] || return 0
    window_geometry "$id"
}
# waitFor TENTHS COMMAND...: until COMMAND succeeds, within a bound scaled for a loaded machine
waitFor() { wait_until "$@"; }
isGeometry() { [ "$(geometry "$1")" = "$2" ]; }
isShown() { [ -n "$(window "$1")" ]; }
isHidden() { [ -z "$(window "$1")" ]; }
# frame NAME CLIENT-WIDTH CLIENT-HEIGHT: "LEFT TOP", the client area's offset in the X window
# (Wine draws the frame itself, but under a window manager), once the window holds the client
# area: a window manager may still be fitting a window it has just mapped
frame() {
    local size width height
    waitFor 30 holdsClientArea "$@" || echo "$1 shows $(geometry "$1"), less than its client area $2x$3" >&2
    size=$(geometry "$1" | cut -d+ -f1)
    width=${size%x*}
    height=${size#*x}
    echo "$(((width - $2) / 2)) $((height - $3 - (width - $2) / 2))"
}
holdsClientArea() {
    local size
    size=$(geometry "$1" | cut -d+ -f1)
    [ -n "$size" ] && [ "${size%x*}" -ge "$2" ] && [ "${size#*x}" -ge "$3" ]
}
# clientClick NAME X Y CLIENT-WIDTH CLIENT-HEIGHT: a click at X,Y of the client area of the
# window titled NAME
clientClick() {
    local name=$1 x=$2 y=$3 width=$4 height=$5 left top
    read -r left top < <(frame "$name" "$width" "$height")
    xdotool mousemove --window "$(window "$name")" $((left + x)) $((top + y)) click 1
}
# The control panel, titled $panel, and the setup dialog.
panelClick() { clientClick "$panel" "$1" "$2" 104 50; }
setupClick() { clientClick KinemoSetup "$1" "$2" 283 141; }
shot() { screen_shot "$work/$1.png"; }
