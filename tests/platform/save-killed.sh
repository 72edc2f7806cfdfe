#!/usr/bin/env bash
# kill -9 at random points of saves by playlist_saver.exe under Wine, spread over the time a
# whole save takes: each time the list is the old or the new one, byte for byte, and the next
# save removes the temporary files the killed ones left.
# usage: save-killed.sh PLAYLIST_SAVER.EXE [KILLS]
set -euo pipefail
saver=$1
kills=${2:-${KINEMO_SAVE_KILLS:-20}}
work=$(mktemp -d)
trap 'kill -9 "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
list=$work/list.VFL
target=$(winepath -w "$list")
source "$(dirname "$0")/../support/helpers.sh"

# save TAG ENTRIES: a save in the background, its pid in $pid, once it has started saving
save() {
    rm -f "$work/started"
    wine "$saver" "$target" "$1" "$2" >"$work/started" &
    pid=$!
    # Wine's start-up on a busy machine: up to a minute.
    for _ in $(seq 600); do [ -s "$work/started" ] || ! kill -0 "$pid" 2>/dev/null && break; sleep 0.1; done
    [ -s "$work/started" ] || fail "playlist_saver did not start saving"
}

save old 100000
wait "$pid" || fail "the old list was not saved"
cp "$list" "$work/old"
save new 114285
begun=$(milliseconds_now)
wait "$pid" || fail "the new list was not saved"
span=$(($(milliseconds_now) - begun))
cp "$list" "$work/new"
cmp -s "$work/old" "$work/new" && fail "the two lists are the same"

declare -A found
for _ in $(seq "$kills"); do
    cp "$work/old" "$list"
    save new 114285
    sleep "$(awk -v span="$span" -v seed="$RANDOM" 'BEGIN { srand(seed); printf "%.3f", rand() * span * 1.1 / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if cmp -s "$list" "$work/old"; then state=old; elif cmp -s "$list" "$work/new"; then state=new; else
        fail "after a kill the list is neither the old nor the new one ($(stat -c %s "$list") bytes)"
    fi
    compgen -G "$work/.kinemo-save-*" >/dev/null && state="$state, temporary file left"
    found[$state]=$((${found[$state]:-0} + 1))
done
echo "$kills kills of a save of $(stat -c %s "$work/new") bytes (a whole save $span ms):"
for state in "${!found[@]}"; do echo "  ${found[$state]}  $state"; done

save last 1
wait "$pid" || fail "the last save failed"
left=$(compgen -G "$work/.kinemo-save-*" || true)
[ -z "$left" ] || fail "the next save left temporary files: $left"
