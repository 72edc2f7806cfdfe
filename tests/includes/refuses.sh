#!/usr/bin/env bash
# The include check fails, naming the line, for each kind of include the INCLUDES files forbid,
# on a copy of the real tree with that one include added.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/e2e/lib.sh"
work=$e2e_work

fresh_copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$root/src" "$root/platform" "$work/tree/"
}

fresh_copy
python3 "$here/check-includes.py" "$work/tree" >"$work/out" || fail "the copy of the tree itself fails: $(cat "$work/out")"

# file, include added to it, why it is refused
cases=(
    'platform/system/Number.cpp|"platform/ui/Form.h"|system/ includes ui/, a layer above it'
    'platform/playlist/PlaylistFormat.cpp|"platform/media/MediaPlayer.h"|playlist/ includes media/'
    'platform/system/Wildcard.cpp|"platform/system/windows/Encoding.h"|a file for both systems includes a Windows one'
    'platform/ui/Form.cpp|"platform/qt/Backend.h"|the layer includes a backend'
    'platform/ui/Timer.cpp|<QTimer>|the layer includes Qt'
    'platform/ui/Widget.cpp|"platform/ui/Application.h"|a widget includes the application above it'
    'platform/qt/FormPeer.cpp|"platform/ui/Application.h"|a backend includes the application'
    'platform/win32/Backend.cpp|"platform/mci/MciDevice.h"|a backend includes another backend'
    'platform/mpv/MpvDevice.cpp|"platform/qt/Peer.h"|a media device includes a toolkit backend'
    'platform/qt/Backend.cpp|"src/Unit1.h"|a backend includes a window of the program'
    'src/Unit2.cpp|"platform/qt/Backend.h"|the program includes a backend'
    'src/Unit1.cpp|<windows.h>|the program includes a system header'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include why <<<"$entry"
    fresh_copy
    printf '#include %s\n' "$include" >>"$work/tree/$file"
    line=$(wc -l <"$work/tree/$file")
    if python3 "$here/check-includes.py" "$work/tree" >"$work/out"; then
        fail "passed although $why ($file: $include)"
    fi
    grep -qF "$file:$line: may not include" "$work/out" || fail "$why: not named: $(cat "$work/out")"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$why: more than the one include refused: $(cat "$work/out")"
done

# A folder nobody wrote the rules of is refused as a whole.
fresh_copy
mkdir -p "$work/tree/platform/new"
printf '#include "platform/ui/Form.h"\n' >"$work/tree/platform/new/Device.cpp"
python3 "$here/check-includes.py" "$work/tree" >"$work/out" && fail "a folder without INCLUDES passed"
grep -qF "platform/new/Device.cpp: no INCLUDES file" "$work/out" || fail "no INCLUDES not named: $(cat "$work/out")"
echo "every forbidden include was refused"
