#!/usr/bin/env bash
# Installs what is missing, builds the player and starts it; arguments go to the player
# (the first one names a media file to play).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target kinemo
exec "$root/build/kinemo" "$@"
