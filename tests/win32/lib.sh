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
# waitFor TENTHS COMMAND...: until COMMAND succeeds, within a bound scaled for a loaded machine;
# a wait that finds the program ended fails with how it ended
waitFor() {
    wait_until "$@" && return 0
    ! programEnded || failEnded "${*:2}"
    return 1
}
# The walk's program: player holds the process of the wine that runs it (player=$!), nothing
# while none runs. Nothing can come from it once it has ended.
wait_is_vain() { programEnded; }
programEnded() { [ -n "${player:-}" ] && ! kill -0 "$player" 2>/dev/null; }
# failEnded WHAT: fails with how the program ended while the walk waited for WHAT: wine's status
# (only the script that started it can read it, not a subshell of it), and whether the Wine
# server of the prefix, which ends every program of the prefix with it, is still there.
failEnded() {
    local status="" server=gone
    if [ "$BASHPID" = "$$" ]; then
        wait "$player" 2>/dev/null && status=0 || status=$?
    fi
    [ -z "$(prefixServer)" ] || server="still running"
    fail "kinemo.exe (wine, process $player) has ended${status:+ with status $status}, the Wine server is $server, while waiting for: $1"
}
# prefixServer: the process of the Wine server of WINEPREFIX, which works in a folder named by
# the device and inode of the prefix
prefixServer() {
    local folder pid prefix=${WINEPREFIX:-$HOME/.wine}
    folder=server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")
    for pid in $(pgrep -x 'wineserver|wineserver64'); do
        [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == */"$folder" ]] && echo "$pid" && return 0
    done
    return 0
}
# start_prefix_server: the prefix's Wine server kept running, and Wine's services started, on the
# X server of DISPLAY; with no pipe of the caller's open, which would otherwise wait on them
start_prefix_server() {
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}
# end_prefix_server: the prefix's Wine server ended, and every program of the prefix with it
end_prefix_server() {
    wineserver -k 2>/dev/null || true
    wineserver -w
}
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

# The DPI the program starts at: the LogPixels of the Wine prefix of scripts/test-windows.sh,
# absent at 96 as in a fresh prefix. A test that changes it calls forgetDpi as it ends.
run_dpi=96
desktop='HKCU\Control Panel\Desktop'
useDpi() {
    run_dpi=$1
    if [ "$run_dpi" = 96 ]; then
        forgetDpi
    else
        wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$run_dpi" /f >/dev/null 2>&1
    fi
}
forgetDpi() { wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true; }
# at N: N layout pixels at the DPI of the run, rounded as Windows' MulDiv rounds
at() { echo $(((2 * $1 * run_dpi + 96) / 192)); }
# layoutClick NAME X Y WIDTH HEIGHT: clientClick in layout pixels, the forms' designed ones
layoutClick() { clientClick "$1" "$(at "$2")" "$(at "$3")" "$(at "$4")" "$(at "$5")"; }

# The control panel, titled $panel, and the setup dialog.
panelClick() { layoutClick "$panel" "$1" "$2" 104 50; }
setupClick() { layoutClick KinemoSetup "$1" "$2" 283 141; }
shot() { screen_shot "$work/$1.png"; }
