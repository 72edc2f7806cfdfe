#!/usr/bin/env bash
# Runs a command on an X server of its own at 1024x768, so a video output that opens a window
# has one: on-display.sh COMMAND... KINEMO_TEST_SERVER_ARGUMENTS adds to the server's arguments
# (e.g. "-extension MIT-SHM" for a server without shared memory).
set -euo pipefail
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../scripts/xvfb.sh"
# shellcheck disable=SC2086
start_xvfb "$work" 1024x768 ${KINEMO_TEST_SERVER_ARGUMENTS:-}
server=$xvfb_pid
export DISPLAY=$xvfb_display
"$@"
