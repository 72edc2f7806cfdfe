#!/bin/sh
# Draws the program icon (32x32, 16 colours) and the title picture (128x64, 256 colours)
# with ImageMagick, and the desktop's icons (a scalable picture and the hicolor sizes 16 to
# 256). Run from anywhere; writes icon.png, title.png and icons/ beside this script.
set -eu
cd "$(dirname "$0")"
# The version the title shows is the project's, from CMakeLists.txt.
version=$(sed -n 's/^project(Kinemo VERSION \([0-9.]*\).*/\1/p' ../CMakeLists.txt)
[ -n "$version" ] || { echo "make-pictures.sh: no project version in CMakeLists.txt" >&2; exit 1; }

# A film frame with a play mark.
convert -size 32x32 xc:none \
    -fill '#1b2a4a' -draw 'roundrectangle 1,3 30,28 4,4' \
    -fill '#f0f0f0' \
    -draw 'rectangle 4,5 6,7' -draw 'rectangle 10,5 12,7' -draw 'rectangle 16,5 18,7' \
    -draw 'rectangle 22,5 24,7' -draw 'rectangle 27,5 28,7' \
    -draw 'rectangle 4,24 6,26' -draw 'rectangle 10,24 12,26' -draw 'rectangle 16,24 18,26' \
    -draw 'rectangle 22,24 24,26' -draw 'rectangle 27,24 28,26' \
    -fill '#ffc020' -draw 'polygon 12,10 22,16 12,22' \
    -colors 16 PNG8:icon.png

# The name on a dark screen between two film strips; the window shows x 1..121, y 0..59.
convert -size 128x64 gradient:'#24365e'-'#0b1224' \
    -fill '#000000' -draw 'rectangle 0,0 127,8' -draw 'rectangle 0,52 127,63' \
    -fill '#d8d8d8' \
    -draw 'rectangle 4,2 9,6' -draw 'rectangle 18,2 23,6' -draw 'rectangle 32,2 37,6' \
    -draw 'rectangle 46,2 51,6' -draw 'rectangle 60,2 65,6' -draw 'rectangle 74,2 79,6' \
    -draw 'rectangle 88,2 93,6' -draw 'rectangle 102,2 107,6' -draw 'rectangle 116,2 121,6' \
    -draw 'rectangle 4,54 9,58' -draw 'rectangle 18,54 23,58' -draw 'rectangle 32,54 37,58' \
    -draw 'rectangle 46,54 51,58' -draw 'rectangle 60,54 65,58' -draw 'rectangle 74,54 79,58' \
    -draw 'rectangle 88,54 93,58' -draw 'rectangle 102,54 107,58' -draw 'rectangle 116,54 121,58' \
    -fill '#ffc020' -draw 'polygon 8,20 20,28 8,36' \
    -font DejaVu-Sans-Bold -pointsize 20 -fill '#ffffff' -annotate +25+35 'Kinemo' \
    -font DejaVu-Sans -pointsize 9 -fill '#a8b8d8' -annotate +78+47 "ver$version" \
    -colors 256 PNG8:title.png

# The desktop's icons: the same film frame drawn as a scalable picture, and the hicolor sizes
# rendered from it (rsvg-convert, from librsvg2-bin).
mkdir -p icons
cat > icons/kinemo.svg <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="24" width="240" height="208" rx="32" fill="#1b2a4a"/>
  <g fill="#f0f0f0">
    <rect x="20" y="40" width="24" height="24" rx="4"/>
    <rect x="68" y="40" width="24" height="24" rx="4"/>
    <rect x="116" y="40" width="24" height="24" rx="4"/>
    <rect x="164" y="40" width="24" height="24" rx="4"/>
    <rect x="212" y="40" width="24" height="24" rx="4"/>
    <rect x="20" y="192" width="24" height="24" rx="4"/>
    <rect x="68" y="192" width="24" height="24" rx="4"/>
    <rect x="116" y="192" width="24" height="24" rx="4"/>
    <rect x="164" y="192" width="24" height="24" rx="4"/>
    <rect x="212" y="192" width="24" height="24" rx="4"/>
  </g>
  <path d="M 96 80 L 180 128 L 96 176 Z" fill="#ffc020" stroke="#ffc020" stroke-width="6" stroke-linejoin="round"/>
</svg>
SVG
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" icons/kinemo.svg -o "icons/kinemo-$size.png"
done
