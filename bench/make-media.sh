#!/usr/bin/env bash
# Makes the benchmarks' media into DIR: the test fixtures (scripts/make-fixtures.sh) and 10 s
# clips at the sizes users play: MPEG-1 640x480, H.264 1280x720 and 1920x1080, each with the
# test pattern's colour bars and the frame number, and sound. Files already present are kept.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
dir=$1
bash "$(dirname "$0")/../scripts/make-fixtures.sh" "$dir"
cd "$dir"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
picture() {
    local p="testsrc=size=$1:rate=25:duration=10"
    [ -f "$font" ] && p="$p,drawtext=fontfile=$font:text=%{n}:fontsize=72:fontcolor=white:box=1:boxcolor=black:x=(w-tw)/2:y=(h-th)/2"
    echo "$p"
}
tone="sine=frequency=440:sample_rate=44100:duration=10"

make() {
    local name=$1
    shift
    [ -e "$name" ] && return 0
    ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "partial.$name"
    mv "partial.$name" "$name"
}

make mpeg1-640.mpg -f lavfi -i "$(picture 640x480)" -f lavfi -i "$tone" \
    -c:v mpeg1video -b:v 4000k -c:a mp2 -b:a 192k -f mpeg
make h264-720.mov -f lavfi -i "$(picture 1280x720)" -f lavfi -i "$tone" \
    -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
make h264-1080.mov -f lavfi -i "$(picture 1920x1080)" -f lavfi -i "$tone" \
    -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
