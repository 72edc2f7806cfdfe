#!/usr/bin/env bash
# The program's own options, on the real binary: what each prints, where, and its exit status;
# and that the toolkit is given none of the user's arguments. None of these needs a display.
# usage: commandline.sh KINEMO
set -euo pipefail
kinemo=$1
source "$(dirname "$0")/../support/helpers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen  # should the program wrongly start, it starts without a display

# run ARGS...: the program's status, standard output and error into status, out, err
run() {
    status=0
    timeout 20 "$kinemo" "$@" >out 2>err || status=$?
    out=$(cat out)
    err=$(cat err)
}

usage_first_lines=$'使い方: kinemo [オプション] [--] [メディアファイル]\nUsage:  kinemo [OPTION] [--] [MEDIA-FILE]'

for option in -h --help; do
    run "$option"
    [ "$status" -eq 0 ] || fail_later "$option: status $status"
    [ "$(head -2 <<<"$out")" = "$usage_first_lines" ] || fail_later "$option: output: $out"
    grep -qF -- '"-" で始まる名前' <<<"$out" || fail_later "$option: the rule for names starting with \"-\" is missing"
    grep -qF -- 'A name starting with "-"' <<<"$out" || fail_later "$option: the English rule is missing"
    [ -z "$err" ] || fail_later "$option: error output: $err"
done

run --version
[ "$status" -eq 0 ] || fail_later "--version: status $status"
[ "$(sed -n 1p <<<"$out")" = "Kinemo ver0.20" ] || fail_later "--version: first line: $out"
grep -qE '^Qt 6\.[0-9]+\.[0-9]+$' <<<"$out" || fail_later "--version: no Qt version: $out"
grep -qE '^libmpv [0-9]+\.[0-9]+\.[0-9]+ \(client API [0-9]+\.[0-9]+\)$' <<<"$out" || fail_later "--version: no libmpv version: $out"
[ -z "$err" ] || fail_later "--version: error output: $err"

# Unknown options; the ones Qt would take for its own too, which it never sees.
for arguments in "--bogus" "-x clip.avi" "-qwindowtitle" "-reverse" "-platform offscreen" "--help=all"; do
    read -ra words <<<"$arguments"
    run "${words[@]}"
    [ "$status" -eq 2 ] || fail_later "$arguments: status $status"
    [ -z "$out" ] || fail_later "$arguments: standard output: $out"
    grep -qF -- "unknown option: ${words[0]}" <<<"$err" || fail_later "$arguments: error output names no option: $err"
    grep -qF -- "$usage_first_lines" <<<"$err" || fail_later "$arguments: no usage on the error stream"
done

# The first of help, version or an unknown option decides; "--" ends the options.
run --version --help
[ "$status" -eq 0 ] && [ "$(sed -n 1p <<<"$out")" = "Kinemo ver0.20" ] || fail_later "--version --help: $status $out"
run --bogus --help
[ "$status" -eq 2 ] || fail_later "--bogus --help: status $status"
run --help -- --bogus
[ "$status" -eq 0 ] || fail_later "--help -- --bogus: status $status"

# A text that could not be written is a failure.
status=0
"$kinemo" --help >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail_later "--help into a full device: status $status"

# No display to show the windows on: said in Japanese and English, as the usage is, and status 1.
status=0
env -u QT_QPA_PLATFORM timeout 20 "$kinemo" clip.avi >out 2>err || status=$?
[ "$status" -eq 1 ] || fail_later "without a display: status $status"
grep -qF 'X ディスプレイに接続できません' err && grep -qF 'Cannot connect to an X display' err ||
    fail_later "without a display: $(cat err)"

end_checks
echo "command line: help, version, unknown options, \"--\", write failure, no display"
