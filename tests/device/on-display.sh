#!/usr/bin/env bash
# Runs a command on an X server of its own at 1024x768, so a video output that opens a window
# has one: on-display.sh COMMAND...
set -euo pipefail
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
"$@"
