# Sourced by the scripts and tests that need an X server of their own.
# start_xvfb FOLDER [WIDTHxHEIGHT [ARGUMENT...]]: an Xvfb on a display number of its own choosing,
# ready for clients, given the further arguments; sets xvfb_display (":N") and xvfb_pid. FOLDER
# holds the file it reports its number in.
# -noreset: without it the server resets whenever its last client leaves (a probe, a poll) and
# refuses the next one for a moment.
start_xvfb() {
    local folder=$1 size=${2:-1024x768} i
    shift $(($# < 2 ? $# : 2))
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$folder/display" 2>/dev/null &
    xvfb_pid=$!
    for i in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.05; done
    [ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    xvfb_display=":$(cat "$folder/display")"
    for i in $(seq 50); do DISPLAY=$xvfb_display xprop -root >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb on $xvfb_display takes no client" >&2
    return 1
}
