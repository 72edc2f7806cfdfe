#!/usr/bin/env bash
# The program's own options, on the real binary: what each prints, where, and its exit status;
# and that the toolkit is given none of the user's arguments. None of these needs a display.
# usage: commandline.sh KINEMO
set -euo pipefail
kinemo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen  # should the program wrongly start, it starts without a display

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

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
    [ "$status" -eq 0 ] || fail "$option: status $status"
    [ "$(head -2 <<<"$out")" = "$usage_first_lines" ] || fail "$option: output: $out"
    grep -qF -- '"-" で始まる名前' <<<"$out" || fail "$option: the rule for names starting with \"-\" is missing"
    grep -qF -- 'A name starting with "-"' <<<"$out" || fail "$option: the English rule is missing"
    [ -z "$err" ] || fail "$option: error output: $err"
done

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(sed -n 1p <<<"$out")" = "Kinemo ver0.20" ] || fail "--version: first line: $out"
grep -qE '^Qt 6\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version: no Qt version: $out"
grep -qE '^libmpv [0-9]+\.[0-9]+\.[0-9]+ \(client API [0-9]+\.[0-9]+\)$' <<<"$out" || fail "--version: no libmpv version: $out"
[ -z "$err" ] || fail "--version: error output: $err"

# Unknown options; the ones Qt would take for its own too, which it never sees.
for arguments in "--bogus" "-x clip.avi" "-qwindowtitle" "-reverse" "-platform offscreen" "--help=all"; do
    read -ra words <<<"$arguments"
    run "${words[@]}"
    [ "$status" -eq 2 ] || fail "$arguments: status $status"
    [ -z "$out" ] || fail "$arguments: standard output: $out"
    grep -qF -- "unknown option: ${words[0]}" <<<"$err" || fail "$arguments: error output names no option: $err"
    grep -qF -- "$usage_first_lines" <<<"$err" || fail "$arguments: no usage on the error stream"
done

# The first of help, version or an unknown option decides; "--" ends the options.
run --version --help
[ "$status" -eq 0 ] && [ "$(sed -n 1p <<<"$out")" = "Kinemo ver0.20" ] || fail "--version --help: $status $out"
run --bogus --help
[ "$status" -eq 2 ] || fail "--bogus --help: status $status"
run --help -- --bogus
[ "$status" -eq 0 ] || fail "--help -- --bogus: status $status"

# A text that could not be written is a failure.
status=0
"$kinemo" --help >/dev/full 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--help into a full device: status $status"

# No display to show the windows on: said in Japanese and English, as the usage is, and status 1.
status=0
env -u QT_QPA_PLATFORM timeout 20 "$kinemo" clip.avi >out 2>err || status=$?
[ "$status" -eq 1 ] || fail "without a display: status $status"
grep -qF 'X ディスプレイに接続できません' err && grep -qF 'Cannot connect to an X display' err ||
    fail "without a display: $(cat err)"

[ "$failures" -eq 0 ] || exit 1
echo "command line: help, version, unknown options, \"--\", write failure, no display"
