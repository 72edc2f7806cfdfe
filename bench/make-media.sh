#!/usr/bin/env bash
# Makes the benchmarks' media into DIR: the test fixtures (scripts/make-fixtures.sh) and 10 s
# clips at the sizes users play, with bit rates like real ones: ffmpeg's moving test pattern
# (testsrc2, coloured over the whole picture) with the frame number, at the quality of a
# typical encode (H.264 at CRF 20, MJPEG and MPEG-1 at a comparable quantiser), with sound;
# and a 10 s MP3. Files already present are kept.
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
    local p="testsrc2=size=$1:rate=25:duration=10"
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

make mjpeg-320.avi -f lavfi -i "$(picture 320x240)" -f lavfi -i "$tone" \
    -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a libmp3lame -b:a 128k -f avi
make mpeg1-640.mpg -f lavfi -i "$(picture 640x480)" -f lavfi -i "$tone" \
    -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k -f mpeg
for height in 720 1080 2160; do
    make "h264-$height.mov" -f lavfi -i "$(picture $((height * 16 / 9))x$height)" -f lavfi -i "$tone" \
        -c:v libx264 -preset veryfast -crf 20 -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
done
make music.mp3 -f lavfi -i "$tone" -c:a libmp3lame -b:a 192k -f mp3
