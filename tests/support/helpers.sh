# The helpers every shell test of Kinemo and the scripts that run them source: failing with what
# shows why, waits that end on what they wait for, and the program's windows on an X server.
# The suites' own helpers (tests/e2e/lib.sh, tests/e2e/session.sh, tests/win32/lib.sh) stand
# on these.

# ---- Failing ----

# fail MESSAGE: ends the script with MESSAGE; then what fail_details prints, where the script
# defines it, and the program's output, where fail_log names the file that holds it
fail() {
    tell_failure "$@"
    exit 1
}
told_failure=false
tell_failure() {
    told_failure=true
    echo "FAIL: $*" >&2
    if declare -F fail_details >/dev/null; then fail_details >&2 || true; fi
    if [ -n "${fail_log:-}" ] && [ -f "$fail_log" ]; then cat "$fail_log" >&2; fi
}

# fail_later MESSAGE: says MESSAGE and goes on, for checks each worth seeing on its own;
# end_checks then fails the script if any did
failures=0
fail_later() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
end_checks() {
    [ "$failures" -eq 0 ] || { told_failure=true; exit 1; }
}

# end_with COMMAND: runs COMMAND as the script ends. A script that ends with a failure it did not
# report (a command that failed under set -e) first says so: the command, the functions it ran
# in and the lines they were called from, then what fail adds.
end_with() {
    trap 'report_end $? "$BASH_COMMAND"; '"$1" EXIT
}
report_end() {
    local status=$1 command=$2 where="" i
    [ "$status" -ne 0 ] && ! $told_failure || return 0
    for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
        where+=" in ${FUNCNAME[i]} (called at line ${BASH_LINENO[i]})"
    done
    tell_failure "ended with status $status at: $command$where"
}

# ---- Waiting ----

# A wait ends on what it waits for. Its bound is what an idle machine needs, times
# KINEMO_WAIT_SCALE (10 unless set), so that a loaded machine with two cores meets it while a
# wait that is met costs no more. Wait with these, never with a fixed sleep for something that
# happens.

wait_scale=${KINEMO_WAIT_SCALE:-10}

milliseconds_now() {
    echo $(($(date +%s%N) / 1000000))
}

# wait_until TENTHS COMMAND...: true once COMMAND succeeds, false once TENTHS tenths of a second
# (times the scale) have passed, or at once when wait_is_vain, where the script defines it, holds
# (what was waited for can no longer come). A wait that outlasts what an idle machine needs says so on
# standard error, so that a test ended from outside (a ctest timeout) shows what it waited for.
wait_until() {
    local tenths=$1
    shift
    local start now noted=false
    start=$(milliseconds_now)
    until "$@"; do
        if declare -F wait_is_vain >/dev/null && wait_is_vain; then return 1; fi
        now=$(milliseconds_now)
        [ "$now" -lt $((start + tenths * 100 * wait_scale)) ] || return 1
        if ! $noted && [ "$now" -ge $((start + tenths * 100)) ]; then
            echo "still waiting after $((tenths / 10)).$((tenths % 10)) s for: $*" >&2
            noted=true
        fi
        sleep 0.1
    done
}

# picture_changes SHOT-COMMAND FOLDER: two shots taken by SHOT-COMMAND FILE differ in more than
# 1000 pixels within a second (times the scale): the picture moves. The first shot stays as
# FOLDER/first-picture.png.
picture_changes() {
    local shot=$1 folder=$2
    "$shot" "$folder/first-picture.png"
    wait_until 10 picture_differs "$shot" "$folder/first-picture.png" "$folder/later-picture.png"
}
picture_differs() {
    "$1" "$3"
    local changed
    changed=$(compare -metric AE "$2" "$3" null: 2>&1 || true)
    [ "${changed%%.*}" -gt 1000 ]
}

# ---- Windows on the X server ----

# screen_shot FILE: the whole screen
screen_shot() {
    import -window root "$1"
}

# window_geometry ID: "WIDTHxHEIGHT+X+Y" of the window's client area on the screen; nothing if
# there is no such window
window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {if (w != "") printf "%dx%d+%d+%d\n", w, h, x, y}'
}

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# toplevel_window TITLE: the id of the program's top-level window with that title, mapped or not,
# where no window manager has framed it
toplevel_window() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 | awk '{print $1}'
}

# toplevel_geometry TITLE: "WIDTHxHEIGHT+X+Y" of that window, if there is one
toplevel_geometry() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"kinemo\"" | head -1 |
        grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true
}
