#!/usr/bin/env bash
# The installer under Wine: a silent install puts kinemo.exe with its README and licence, a
# Start-menu entry, the "Open with" offers for the six media kinds and an uninstall entry naming
# publisher, version and size in place, and the uninstaller takes them away again. The zip holds
# the same program, README and licence.
# usage: install.sh SETUP.EXE ZIP INSTALL-FOLDER 64|32
set -euo pipefail
setup=$1
zip=$2
folder=$3
bits=$4
unix() { winepath -u "$1" 2>/dev/null; }
# In the registry view of the installer's processor.
registry() { wine reg query "$@" "/reg:$bits" 2>/dev/null | tr -d '\r'; }
source "$(dirname "$0")/../support/helpers.sh"

shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kinemo.lnk'
kinds=(.avi .mpg .mpeg .dat .mov .mp3)

wine "$setup" /S
[ -f "$(unix "$folder\\kinemo.exe")" ] || fail "kinemo.exe not installed"
[ -f "$(unix "$shortcut")" ] || fail "no Start-menu entry"
registry 'HKLM\Software\Classes\Applications\kinemo.exe\shell\open\command' | grep -qF "\"$folder\\kinemo.exe\" \"%1\"" ||
    fail "no open command"
# The registry as the installer left it, once Wine has written it through.
offered() { registry 'HKLM\Software\Classes\Applications\kinemo.exe\SupportedTypes' /v "$1" >/dev/null; }
in_open_with() { registry "HKLM\\Software\\Classes\\$1\\OpenWithList\\kinemo.exe" >/dev/null; }
for kind in "${kinds[@]}"; do
    wait_until 20 offered "$kind" || fail "not offered for $kind"
    wait_until 20 in_open_with "$kind" || fail "not in Open with for $kind"
done
for file in kinemo.exe README.txt LICENSE.txt; do
    [ -f "$(unix "$folder\\$file")" ] || fail "$file not installed"
    unzip -p "$zip" "Kinemo/$file" | cmp -s - "$(unix "$folder\\$file")" || fail "the zip holds another $file"
done
grep -q "Kinemo" "$(unix "$folder\\README.txt")" || fail "README.txt holds no README"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kinemo'
registry "$uninstall" /v Publisher | grep -qE 'REG_SZ +[^ ]' || fail "no publisher: $(registry "$uninstall")"
registry "$uninstall" /v DisplayVersion | grep -qE 'REG_SZ +[0-9]+\.[0-9]+' || fail "no version: $(registry "$uninstall")"
size=$(registry "$uninstall" /v EstimatedSize | grep -oE '0x[0-9a-f]+' || true)
[ -n "$size" ] && [ $((size)) -gt 100 ] || fail "no size in KiB: $(registry "$uninstall")"

# The uninstaller runs from a copy of itself in the temporary folder and returns at once.
wine "$(unix "$folder\\uninstall.exe")" /S
removed() { [ ! -e "$(unix "$folder")" ]; }
wait_until 100 removed || true
[ ! -e "$(unix "$folder")" ] || fail "left behind: $(ls "$(unix "$folder")")"
[ ! -e "$(unix "$shortcut")" ] || fail "Start-menu entry left behind"
! registry 'HKLM\Software\Classes\Applications\kinemo.exe' >/dev/null || fail "registration left behind"
for kind in "${kinds[@]}"; do
    ! registry "HKLM\\Software\\Classes\\$kind\\OpenWithList\\kinemo.exe" >/dev/null || fail "still offered for $kind"
done
! registry "$uninstall" >/dev/null || fail "uninstall entry left behind"
echo "installer: program, README and licence, Start-menu entry, Open with for six kinds, an uninstall entry of $((size)) KiB; uninstaller removes them"
