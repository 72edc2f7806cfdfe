# Sourced by the end-to-end tests of kinemo.exe under Wine: finding the program's windows on
# the X server and acting on them. The caller sets work (a folder of its own).
windows() { winepath -w "$1"; }
# window NAME: the id of the viewable top-level window with that title, if any
window() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo.exe\"" | awk '{print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}
# geometry NAME: "WIDTHxHEIGHT+X+Y" of that window, if shown
geometry() {
    local id
    id=$(window "$1")
    [ -n "$id" ] || return 0
    xwininfo -root -children 2>/dev/null | grep -F "$id " | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}
waitFor() {  # waitFor TENTHS COMMAND...: until COMMAND succeeds
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    "$@"
}
isGeometry() { [ "$(geometry "$1")" = "$2" ]; }
isShown() { [ -n "$(window "$1")" ]; }
isHidden() { [ -z "$(window "$1")" ]; }
# click NAME X Y: a click at X,Y of the client area of a window whose frame is LEFT,TOP wide
click() {
    local id=$1 x=$2 y=$3
    xdotool mousemove --window "$id" "$x" "$y" click 1
}
# frame NAME CLIENT-WIDTH CLIENT-HEIGHT: "LEFT TOP", the offset of the client area in the window
frame() {
    local size width height
    size=$(geometry "$1" | cut -d+ -f1)
    width=${size%x*}
    height=${size#*x}
    echo "$(((width - $2) / 2)) $((height - $3 - (width - $2) / 2))"
}
shot() { import -window root "$work/$1.png"; }
