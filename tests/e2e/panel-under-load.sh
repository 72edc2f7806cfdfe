#!/usr/bin/env bash
# The control panel on a bare X server while a picture plays at full size and four more
# processes keep the cores busy: each look at the panel, one for each new picture, finds each
# of its buttons drawn, never the black of a panel nothing was painted in.
# usage: panel-under-load.sh KINEMO CLIP
set -euo pipefail
kinemo=$1
clip=$2
work=$(mktemp -d)
trap 'kill "$player" "$load" "$server" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/../../scripts/xvfb.sh"
source "$(dirname "$0")/../support/helpers.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR=$work

stress-ng --cpu 4 --timeout 300 --quiet &
load=$!
"$kinemo" "$clip" >"$work/log" 2>&1 &
player=$!
fail_log=$work/log

clipName=$(basename "$clip")
has_geometry() { [ "$(toplevel_geometry "$1")" = "$2" ]; }
wait_until 60 has_geometry "$clipName" 107x50+14+693 || fail "control panel: $(toplevel_geometry "$clipName")"
wait_until 30 has_geometry Kinemo 1024x768+0+0 || fail "video window: $(toplevel_geometry Kinemo)"

# The buttons as the panel lays them out: left, top, width, height in the panel, caption.
buttons="3 0 16 16 □;19 0 17 16 ||;36 0 16 16 ＞;52 0 31 16 Set;83 0 16 16 X;3 16 16 15 <<;19 16 33 16 File;52 16 31 16 List;83 16 15 15 >>"

# buttons_drawn SHOT: inside its edges every button shows its light face and its dark caption;
# the panel stands at 14, 693 on the screen
buttons_drawn() {
    convert "$1" -crop 107x50+14+693 +repage -colorspace Gray -depth 8 txt:- |
        awk -v buttons="$buttons" -F'[,: ]+' '
            NR > 1 { grey[$1 "," $2] = substr($0, index($0, "(") + 1) + 0 }
            END {
                n = split(buttons, list, ";")
                for (b = 1; b <= n; ++b) {
                    split(list[b], f, " ")
                    light = 0; dark = 255
                    for (x = f[1] + 2; x < f[1] + f[3] - 2; ++x)
                        for (y = f[2] + 2; y < f[2] + f[4] - 2; ++y) {
                            v = grey[x "," y]
                            if (v > light) light = v
                            if (v < dark) dark = v
                        }
                    if (light < 153 || dark > 128) {
                        printf "button %s: lightest %d, darkest %d of 255\n", f[5], light, dark > "/dev/stderr"
                        bad = 1
                    }
                }
                exit bad
            }'
}

for look in $(seq 5); do
    picture_changes screen_shot "$work" || fail "look $look: the picture does not change"
    buttons_drawn "$work/later-picture.png" || {
        cp "$work/later-picture.png" "${E2E_KEEP:-$work}/black-panel.png" 2>/dev/null || true
        fail "look $look: the panel's buttons are not drawn while the picture plays"
    }
done
kill -0 "$player" || fail "the player has ended"
echo "panel under load: its buttons drawn in each of 5 looks while the picture plays"
