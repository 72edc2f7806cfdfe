# Waits of the end-to-end tests, on Linux and under Wine; sourced by lib.sh and session.sh, and
# by the scripts that do without them. A wait ends on what it waits for. Its bound is what an
# idle machine needs, times KINEMO_WAIT_SCALE (10 unless set), so that a loaded machine with two
# cores meets it while a wait that is met costs no more. Wait with these, never with a fixed
# sleep for something that happens.

wait_scale=${KINEMO_WAIT_SCALE:-10}

milliseconds_now() {
    echo $(($(date +%s%N) / 1000000))
}

# wait_until TENTHS COMMAND...: true once COMMAND succeeds, false once TENTHS tenths of a second
# (times the scale) have passed. A wait that outlasts what an idle machine needs says so on
# standard error, so that a test ended from outside (a ctest timeout) shows what it waited for.
wait_until() {
    local tenths=$1
    shift
    local start now noted=false
    start=$(milliseconds_now)
    until "$@"; do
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
