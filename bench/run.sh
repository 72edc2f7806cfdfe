#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, as the tests are built, with -DKINEMO_BENCH=ON) and runs every one of them:
#
#     bench/run.sh [BUILD_DIR]        BUILD_DIR defaults to build-bench in the repo
#
# Each benchmark prints its figures with their goals, and MISSED where one is missed. The media
# controls' benchmark (mpris-flood) floods the program's MPRIS interface on a session bus of its
# own. The whole-program benchmark (desktop) runs the real kinemo against mpv and VLC, installed here
# from Debian, on a virtual 1024x768 display; KINEMO_BENCH_ROUNDS sets its rounds (default 5).
# KINEMO_BUILD_JOBS caps the build's parallel jobs on a shared machine (default: every core).
# Add a benchmark as one more "run NAME COMMAND..." line at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/xvfb.sh"
build=${1:-$repo/build-bench}
rounds=${KINEMO_BENCH_ROUNDS:-5}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The peers, and the X libraries the screen probe uses.
needed=()
for package in mpv vlc libxcb-shm0-dev libxcb-xtest0-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || needed+=("$package")
done
if [ ${#needed[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y --no-install-recommends "${needed[@]}" ||
        { as_root apt-get update && as_root apt-get install -y --no-install-recommends "${needed[@]}"; }
fi

# VLC refuses to run as root: it runs as an unprivileged user of its own.
vlc_user=kinemo-bench
id "$vlc_user" >/dev/null 2>&1 ||
    as_root useradd --system --no-create-home --shell /usr/sbin/nologin "$vlc_user"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"${KINEMO_BUILD_JOBS:-$(nproc)}" >/dev/null

# Where the unprivileged user can read it.
media=$(mktemp -d)
trap 'rm -rf "$media"' EXIT
bash "$repo/scripts/make-media.sh" bench "$media"
chmod -R a+rX "$media"

# A virtual display of 1024x768, the work area the program fills at full size.
with_display() {
    local work
    work=$(mktemp -d)
    start_xvfb "$work"
    local server=$xvfb_pid
    local status=0
    DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$work KINEMO_BENCH_X_SERVER_PID=$server "$@" || status=$?
    kill "$server"
    wait "$server" 2>/dev/null || true
    rm -rf "$work"
    return $status
}

run() {
    local name=$1
    shift
    echo "== $name"
    "$@"
    echo
}

run desktop with_display "$build/bench/desktop/bench_desktop" "$build/kinemo" "$media" "$rounds" "$vlc_user"
run device with_display "$build/bench/device/bench_device" "$media"
run playlist-file "$build/bench/playlist/bench_playlist"
run program "$build/bench/program/bench_program"
run list-box with_display "$build/bench/qt/bench_qt"
run idle with_display "$build/bench/idle/bench_idle"
run mpris-flood with_display dbus-run-session -- /usr/bin/python3 "$repo/bench/mpris/flood.py" "$build/kinemo" "$media"
