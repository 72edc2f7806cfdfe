#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, as the tests are built, with -DKINEMO_BENCH=ON) and runs every one of them:
#
#     bench/run.sh [BUILD_DIR]        BUILD_DIR defaults to build-bench in the repo
#
# Each benchmark prints its figures with their goals. Add a benchmark as one more
# "run NAME COMMAND..." line at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The device benchmark compares with the mpv program itself.
if ! command -v mpv >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y --no-install-recommends mpv ||
        { as_root apt-get update && as_root apt-get install -y --no-install-recommends mpv; }
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINEMO_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

media=$build/bench-media
bash "$repo/scripts/make-fixtures.sh" "$media"

# Video is shown with vo=x11 on a display: the one there is, else a virtual one.
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

run() {
    local name=$1
    shift
    echo "== $name"
    "$@"
    echo
}

run device with_display "$build/bench/device/bench_device" "$media"
run playlist-file "$build/bench/playlist/bench_playlist"
run program "$build/bench/program/bench_program"
run list-box with_display "$build/bench/qt/bench_qt"
run idle with_display "$build/bench/idle/bench_idle"
