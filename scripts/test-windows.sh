#!/usr/bin/env bash
# Cross-builds Kinemo for 64-bit Windows with mingw-w64 (CMake preset "windows") and runs its
# tests under Wine, in a Wine prefix and on an X server of their own that end with the run; then
# the same whole suite for the 32-bit build (preset "windows32") under Wine's 32-bit part. Among
# them the program runs at 96 and at 144 dpi (win32_dpi), and plays the media Windows users have at
# both (win32_media, win32_media_144).
# usage: test-windows.sh [SOURCE-ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
jobs=$(nproc)
cd "$root"

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
# Wine takes the system code page and the file names' encoding from the locale: Japanese, UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    "${as_root[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

work=$(mktemp -d)
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "${sound:-}" ] && kill "$sound" 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/xvfb.sh"
start_xvfb "$work"
server=$xvfb_pid
export DISPLAY=$xvfb_display
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export XDG_RUNTIME_DIR=$work

# Sound needs an audio device: a PulseAudio null sink of this run's own.
env -u DISPLAY pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit -L module-null-sink \
    -L "module-native-protocol-unix socket=$work/sound auth-anonymous=1" >/dev/null 2>&1 &
sound=$!
export PULSE_SERVER=unix:$work/sound
source "$root/tests/support/helpers.sh"
sound_ready() { [ -S "$work/sound" ]; }
wait_until 50 sound_ready || true

wineboot -i >/dev/null 2>&1
# Two drives for the end-to-end test's folder picker, there from the Wine server's start, which
# is when it reads them.
mkdir -p "$work/drives/x" "$work/drives/y"
ln -s "$work/drives/x" "$WINEPREFIX/dosdevices/x:"
ln -s "$work/drives/y" "$WINEPREFIX/dosdevices/y:"
# Without a window manager a managed window stalls for seconds on every hide; the program's
# font and the dialogs' fonts are replaced by the Japanese font Debian has.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1
# A program that crashes ends at once with a backtrace on its output, instead of waiting with
# Wine's crash dialog on the screen, in the way of the tests after it.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
for font in "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2" "ＭＳ Ｐゴシック" "ＭＳ ゴシック"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d IPAPGothic /f >/dev/null 2>&1
done
wineserver -w

cmake --preset windows -DKINEMO_WERROR=ON >/dev/null
cmake --build --preset windows
cmake --preset windows32 -DKINEMO_WERROR=ON >/dev/null
cmake --build --preset windows32
# A running wineserver and Wine's services started here, with no pipe of ctest's open, save
# each test their start-up and keep ctest from waiting on the services' output.
source "$root/tests/win32/lib.sh"
start_prefix_server
ctest --preset windows -j "$jobs"
ctest --preset windows32 -j "$jobs"
