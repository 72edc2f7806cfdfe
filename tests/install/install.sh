#!/usr/bin/env bash
# What a user or a packager installs: `cmake --install` into a prefix, checked by the desktop's
# own validators; then the Debian package: its dependencies, its contents, and its program
# playing a clip. The package is unpacked, not installed, so the machine is left as it was.
# usage: install.sh BUILD-DIR CLIP
set -euo pipefail
build=$1
clip=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/../support/helpers.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The menu entry: valid, started with "--" so that no file name is taken for an option, and
# offered for every name of the six kinds.
entry=$prefix/share/applications/kinemo.desktop
desktop-file-validate "$entry" || fail_later "desktop-file-validate"
grep -qx 'Exec=kinemo -- %f' "$entry" || fail_later "Exec: $(grep ^Exec= "$entry")"
grep -qx 'TryExec=kinemo' "$entry" || fail_later "no TryExec"
grep -q '^Name\[ja\]=' "$entry" || fail_later "no Japanese name"
grep -q '^Keywords=' "$entry" && grep -q '^Keywords\[ja\]=' "$entry" || fail_later "no keywords"
types=";$(sed -n 's/^MimeType=//p' "$entry")"
for type in video/x-msvideo video/avi video/vnd.avi video/msvideo video/x-avi \
            video/mpeg video/x-mpeg video/mpg video/x-mpeg2 video/mpeg-system video/x-mpeg-system \
            video/quicktime audio/mpeg audio/mp3 audio/x-mp3 audio/x-mpeg audio/mpg audio/x-mpg; do
    [[ $types == *";$type;"* ]] || fail_later "MIME type $type not offered"
done

# The software-centre entry, in Japanese and English, naming the menu entry and offering the
# same media types.
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
grep -q '<summary xml:lang="ja">' "$metainfo" || fail_later "no Japanese summary"
grep -q '<launchable type="desktop-id">kinemo.desktop</launchable>' "$metainfo" || fail_later "no launchable"
offered=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort)
[ "$offered" = "$(tr ';' '\n' <<<"${types#;}" | sed '/^$/d' | sort)" ] ||
    fail_later "the metainfo's media types are not the menu entry's: $offered"
# A screenshot, where one is given, is published under a name that resolves, in the size given.
screenshot=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*|\1x\2 \3|p' "$metainfo")
if [ -n "$screenshot" ]; then
    host=$(sed -E 's|^[^ ]* https://([^/:]+).*|\1|' <<<"$screenshot")
    [[ $screenshot == *" https://"* && ! $host =~ (^|\.)(invalid|example|test|localhost)$ ]] ||
        fail_later "the screenshot is not at an address that can resolve: $screenshot"
    [ "$(identify -format '%wx%h' "$here/../../resources/screenshot.png")" = "${screenshot%% *}" ] ||
        fail_later "the screenshot is not ${screenshot%% *}"
fi

# The icons: each hicolor size as large as its folder says, and the scalable one.
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kinemo.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail_later "icon $size: $(identify "$icon" 2>&1)"
done
svg=$prefix/share/icons/hicolor/scalable/apps/kinemo.svg
rsvg-convert --width 64 --height 64 "$svg" -o "$work/scalable.png" && \
    [ "$(identify -format '%wx%h' "$work/scalable.png")" = "64x64" ] || fail_later "scalable icon"

# The manual pages render without complaint, in English and Japanese.
for page in man1/kinemo.1.gz:NAME ja/man1/kinemo.1.gz:名前; do
    file=$prefix/share/man/${page%%:*}
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings "$file" >"$work/page" 2>"$work/page-warnings" || fail_later "man -l $file"
    grep -q "^${page##*:}" "$work/page" || fail_later "$file: no section ${page##*:}"
    grep -qF -- '--version' "$work/page" || fail_later "$file: --version not described"
    grep -q '^ *KINEMO_VO' "$work/page" || fail_later "$file: KINEMO_VO not described"
    # Every exit status: 0, 1 (no display), 2 (usage).
    sed -n '/^\(EXIT STATUS\|終了ステータス\)$/,/^[^ ]/p' "$work/page" | sed '1d;$d' >"$work/statuses"
    [ "$(grep -oE '^ +[0-9]+( |$)' "$work/statuses" | tr -d ' ' | tr '\n' ' ')" = "0 1 2 " ] ||
        fail_later "$file: exit statuses: $(cat "$work/statuses")"
    grep -qiE 'display|ディスプレイ' "$work/statuses" || fail_later "$file: status 1 for no display not described"
    [ ! -s "$work/page-warnings" ] || fail_later "$file: $(cat "$work/page-warnings")"
done

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/kinemo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=" $(sed -E 's/\([^)]*\)//g; s/[ ,|]+/ /g' <<<"$depends") "
for package in libmpv2 libqt6widgets6 libqt6gui6 libicu72 fonts-ipafont-gothic; do
    [[ $depends_names == *" $package "* ]] || fail_later "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-translations-l10n" ] || fail_later "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# As a distribution checks a package: lintian finds no error and no warning, and the
# software-centre entry passes the validator run the way a distribution runs it.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail_later "lintian: $(cat "$work/lintian")"
cat "$work/lintian"
dpkg -x "$deb" "$work/root"
appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml >"$work/appstream" 2>&1 ||
    fail_later "appstreamcli validate: $(cat "$work/appstream")"
cat "$work/appstream"
# The copyright in the machine-readable format, and the changelog of the version packaged.
copyright=$work/root/usr/share/doc/kinemo/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail_later "the copyright is not machine-readable"
changelog=$work/root/usr/share/doc/kinemo/changelog.gz
zcat "$changelog" >"$work/changelog"
version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$version" = "$(dpkg-deb -f "$deb" Version)" ] || fail_later "the changelog's version $version is not the package's"

# The package holds what `cmake --install` puts, under /usr.
(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | sort) >"$work/installed"
dpkg -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packaged"
diff "$work/installed" "$work/packaged" >&2 || fail_later "the package holds other files than the install"

# apt would install it here: every dependency is known and satisfiable (nothing is changed).
apt-get install --simulate "$deb" >"$work/apt" 2>&1 || { cat "$work/apt" >&2; fail_later "apt-get cannot install the package"; }

# Every library the packaged program links, and the xcb platform plugin, comes from a package
# it depends on.
program=$work/root/usr/bin/kinemo
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
libraries=$(ldd "$program" | awk -v needed=" $(tr '\n' ' ' <<<"$needed")" 'index(needed, " " $1 " ") && $3 ~ /^\// { print $3 }')
[ "$(wc -w <<<"$libraries")" -eq "$(wc -w <<<"$needed")" ] || fail_later "not every library is found: $needed"
plugin=$(dpkg -L libqt6gui6 | grep '/platforms/libqxcb\.so$')
for library in $libraries $plugin; do
    owner=$(dpkg -S "$(realpath "$library")" 2>/dev/null | head -1 | cut -d: -f1) ||
        owner=$(dpkg -S "$library" 2>/dev/null | head -1 | cut -d: -f1) || owner=""
    [[ $depends_names == *" $owner "* ]] || fail_later "$library comes from ${owner:-no package}, which is not a dependency"
done

# The packaged program plays a clip as the menu entry starts it.
cp "$clip" "$work/clip.avi"
(cd "$work" && "$here/plays.sh" "$program" clip.avi -- clip.avi) || fail_later "the packaged program does not play"

end_checks
echo "install: desktop entry, metainfo, icons, manual pages; package lint, dependencies, contents, playing"
