# Helpers the end-to-end tests share: an X server of their own, a window manager, the program's
# windows found by caption, their properties and screenshots. Source it, then call e2e_start_x.
# Everything a test starts is ended when the test's shell exits.

e2e_work=$(mktemp -d)
fail_log=$e2e_work/log
e2e_pids=()

# e2e_kill_tree PID: ends PID and everything it started, deepest first. A session launcher
# such as dbus-run-session leaves its child running when it is ended itself, and a Wayland
# compositor, unlike an X client, does not end with the test's X server.
e2e_kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do e2e_kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}

# E2E_KEEP=FOLDER keeps the screenshots there.
e2e_cleanup() {
    if [ -n "${E2E_KEEP:-}" ]; then
        mkdir -p "$E2E_KEEP" && cp "$e2e_work"/*.png "$E2E_KEEP"/ 2>/dev/null || true
    fi
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        e2e_kill_tree "${e2e_pids[i]}"
    done
    wait 2>/dev/null || true
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
# fail, and wait_until TENTHS COMMAND... and picture_changes: every wait of these tests goes
# through them, with bounds scaled for a loaded machine (KINEMO_WAIT_SCALE); new tests use them too.
source "$(dirname "${BASH_SOURCE[0]}")/../support/helpers.sh"

# e2e_start_x [WIDTHxHEIGHT]: an Xvfb of the test's own, ready for clients.
e2e_start_x() {
    local started=0
    start_xvfb "$e2e_work" "${1:-1024x768}" && started=1
    e2e_pids+=("$xvfb_pid")
    [ "$started" = 1 ] || fail "no X server"
    export DISPLAY=$xvfb_display
    export XDG_RUNTIME_DIR=$e2e_work
    chmod 700 "$e2e_work"
}

# e2e_start_wm COMMAND...: a window manager, ready once it announces itself on the root window
e2e_start_wm() {
    "$@" >"$e2e_work/wm.log" 2>&1 &
    e2e_pids+=($!)
    wait_until 100 wm_running || { cat "$e2e_work/wm.log" >&2; fail "window manager $1 did not start"; }
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# tooltip_shown: a hint window of the program is on the screen
tooltip_shown() {
    local id
    for id in $(xdotool search --onlyvisible --classname kinemo 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
    done
    return 1
}

# e2e_start_kinemo PROGRAM [ARGUMENT...]: the program, its output in the log; its pid in kinemo_pid
e2e_start_kinemo() {
    "$@" >"$e2e_work/log" 2>&1 &
    kinemo_pid=$!
    e2e_pids+=("$kinemo_pid")
}

# The window ids of _NET_CLIENT_LIST_STACKING, bottom first.
stacking() {
    xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+'
}

# The client windows in the X server's own stacking order, bottom first, for a window manager
# whose _NET_CLIENT_LIST_STACKING differs from what shows.
x_stacking() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/x-stacking.py"
}

# caption ID: the window's title
caption() {
    xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# client NAME [WINDOW_TYPE]: the id of the managed window with that caption (and type, e.g. DIALOG)
client() {
    local id
    for id in $(stacking); do
        [ "$(caption "$id")" = "$1" ] || continue
        [ -z "${2:-}" ] || xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q "_NET_WM_WINDOW_TYPE_$2\b" || continue
        echo "$id"
        return 0
    done
    return 1
}

# above UPPER LOWER: UPPER stands higher in the stacking order than LOWER
above() {
    local ids
    ids="$(stacking | tr '\n' ' ')"
    local upper=${ids#*"$1 "} lower=${ids#*"$2 "}
    [ "$upper" != "$ids" ] && [ "$lower" != "$ids" ] && [ ${#upper} -lt ${#lower} ]
}

unmapped() {
    ! viewable "$1"
}

# has_keyboard ID: the window has the keyboard, so that what is typed next goes to it
has_keyboard() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]
}

# give_keyboard ID WHAT: ID asked to take the keyboard, and holding it before anything is typed
give_keyboard() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    wait_until 30 has_keyboard "$1" || fail "$2 has no keyboard"
}

# type_path ID PATH: PATH typed into the file dialog ID, which holds the keyboard, and Return;
# true once the dialog has closed. A dialog still up after that, and still holding the keyboard,
# gets the path typed again, as a person would type it: under load a dialog has been seen to stay
# after Return, and after a second Return too.
type_path() {
    enter_path "$1" "$2" 10 && return 0
    if has_keyboard "$1"; then
        echo "  the file dialog is still up after Return: the path typed again" >&2
        enter_path "$1" "$2" 30 && return 0
    fi
    describe_stuck "$1"
    return 1
}

# enter_path ID PATH TENTHS: PATH typed and Return; true once the dialog closes within TENTHS
enter_path() {
    xdotool key ctrl+a type --delay 5 "$2"
    xdotool key Return
    wait_until "$3" unmapped "$1"
}

# describe_stuck ID: what stands on the screen, and what the program that owns window ID is
# doing (its threads' states; with gdb, where its main thread is): a program stuck in a wait and
# one that went on without closing the window fail alike otherwise.
describe_stuck() {
    local id pid task
    echo "  shown windows, bottom first:" >&2
    for id in $(stacking); do
        viewable "$id" && echo "    $id \"$(caption "$id")\"" >&2
    done
    pid=$(xprop -id "$1" -notype _NET_WM_PID 2>/dev/null | grep -oE '[0-9]+$') || return 0
    echo "  program $pid, its threads (state, waiting in):" >&2
    for task in /proc/"$pid"/task/*; do
        echo "    $(cat "$task/comm" 2>/dev/null) $(sed 's/^.*) //; s/ .*//' "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)" >&2
    done
    command -v gdb >/dev/null || return 0
    echo "  its main thread:" >&2
    timeout 120 gdb -p "$pid" -batch -nx -ex 'bt 25' 2>/dev/null | grep -E '^#' | sed 's/^/    /' >&2 || true
}

# new_dialog: a shown dialog (a file dialog or a message box) whose id is not in $known, the
# windows the caller noted before the click that opens it
new_dialog() {
    local id
    for id in $(stacking); do
        case " $known " in *" $id "*) continue ;; esac
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && viewable "$id" && echo "$id" && return 0
    done
    return 1
}

# ended PID: the process has gone
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# geometry ID: "WIDTHxHEIGHT+X+Y" of the client area on the screen
geometry() { window_geometry "$1"; }

# extents ID: "LEFT RIGHT TOP BOTTOM" of the frame the window manager draws; where it does not
# say (i3), the window it put the client window in, if any, is the frame
extents() {
    local said
    said=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -oE '[0-9]+' | tr '\n' ' ' | sed 's/ $//')
    if [ -n "$said" ]; then
        echo "$said"
        return
    fi
    local parent w h x y pw ph px py
    parent=$(xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    if [ -z "$parent" ] || xwininfo -id "$parent" | grep -q '(the root window)'; then
        echo "0 0 0 0"
        return
    fi
    IFS='x+' read -r pw ph px py <<<"$(geometry "$parent")"
    echo "$((x - px)) $((px + pw - x - w)) $((y - py)) $((py + ph - y - h))"
}

# frame ID: "WIDTHxHEIGHT+X+Y" of the window with its frame
frame() {
    local l r t b w h x y
    read -r l r t b <<<"$(extents "$1")"
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    echo "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))"
}

# allows ID ACTION: the window manager offers ACTION (MINIMIZE, CLOSE...) for the window
allows() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\b"
}

# geometry_is ID GEOMETRY
geometry_is() {
    [ "$(geometry "$1")" = "$2" ]
}

# point_at ID X Y: the pointer onto X, Y of the window's client area
point_at() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    xdotool mousemove $((x + $2)) $((y + $3))
}

# click_at ID X Y [BUTTON]: a click at X, Y of the window's client area
click_at() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}

# screenshot NAME: the whole screen into $e2e_work/NAME.png
screenshot() {
    screen_shot "$e2e_work/$1.png"
}

# crop NAME GEOMETRY OUT: part of a screenshot
crop() {
    convert "$e2e_work/$1.png" -crop "$2" +repage "$e2e_work/$3.png"
}

# differing A B: how many pixels two pictures of one size differ in
differing() {
    local n
    n=$(compare -metric AE "$e2e_work/$1.png" "$e2e_work/$2.png" null: 2>&1 || true)
    echo "${n%%.*}"
}

# picture_still CAPTURE REGION: two captures 0.6 s apart (CAPTURE NAME takes one) agree in REGION
picture_still() {
    "$1" paused-1
    sleep 0.6
    "$1" paused-2
    crop paused-1 "$2" still-1
    crop paused-2 "$2" still-2
    [ "$(differing still-1 still-2)" -lt 100 ]
}

# picture_moved_on CAPTURE REGION: a new capture differs in REGION from the last still one
picture_moved_on() {
    "$1" resumed
    crop resumed "$2" moving
    [ "$(differing still-2 moving)" -gt 1000 ]
}

# weston_screen FILE: what weston composes on its screen (weston started with --use-pixman and
# --debug, WAYLAND_DISPLAY set), where the X server of a rootless XWayland has no picture of it
weston_screen() {
    (cd "$e2e_work" && rm -f wayland-screenshot-*.png && timeout 20 weston-screenshooter >/dev/null 2>&1 &&
        mv wayland-screenshot-*.png "$1")
}

# shown_on_top ID: under weston, its screen shows the window's own picture where its client area
# lies: no other window covers it
shown_on_top() {
    local w h x y differ
    IFS='x+' read -r w h x y <<<"$(geometry "$1")"
    [ -n "${w:-}" ] && weston_screen "$e2e_work/composed.png" && import -window "$1" "$e2e_work/own.png" || return 1
    convert "$e2e_work/composed.png" -crop "${w}x$h+$x+$y" +repage "$e2e_work/composed-part.png"
    differ=$(compare -metric AE "$e2e_work/own.png" "$e2e_work/composed-part.png" null: 2>&1 || true)
    [ "${differ%%[. ]*}" -lt $((w * h / 5)) ]
}

# brightness NAME [GEOMETRY]: mean brightness from 0 to 1
brightness() {
    convert "$e2e_work/$1.png" ${2:+-crop "$2"} -format '%[fx:mean]' info:
}
