#!/usr/bin/env bash
# Installs the Debian packages the build, the player and the tests need; only missing ones.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libxcb1-dev libxcb-shm0-dev libmpv-dev libjack-jackd2-dev ffmpeg
    libmpg123-dev libpulse-dev libasound2-dev
    fonts-ipafont-gothic fonts-dejavu-core
    xvfb xauth x11-utils xdotool imagemagick stress-ng
    desktop-file-utils
    appstream
    lintian
    man-db
    groff-base
    librsvg2-bin
    dpkg-dev
    file
    procps
    dbus-daemon
    dbus-bin
    libglib2.0-bin
    at-spi2-core
    python3-pyatspi
    python3-dbus
    python3-gi
    python3-xlib
    playerctl
    libegl-dev
    libfontconfig-dev
    openbox xfwm4 xfconf i3-wm fluxbox icewm
    mutter kwin-x11 kwin-wayland kwin-style-breeze
    weston xwayland qt6-wayland
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64 locales nsis zip
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav pulseaudio
    # Wine's 32-bit part, for the 32-bit Windows build, and the plugins it plays media with.
    # They take JACK as jackd2: libjack-jackd2-dev, listed beside libmpv-dev, keeps libmpv-dev.
    wine32:i386 gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386
    gstreamer1.0-plugins-bad:i386 gstreamer1.0-libav:i386
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
