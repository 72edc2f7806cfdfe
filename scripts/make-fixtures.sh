#!/usr/bin/env bash
# Makes the media fixtures of the device tests and benchmarks into DIR:
#   10 s clips at 25 fps (250 frames), 320x240, the frame number burned into the picture,
#   and files that must not open. Files already present are kept, so a second run is quick.
# Needs ffmpeg; the frame number uses DejaVu Sans when installed, else the clock of ffmpeg's
# test pattern stands in.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
dir=$1
mkdir -p "$dir"
cd "$dir"

seconds=10
rate=25
size=320x240

font=""
for candidate in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
                 "$(fc-match -f '%{file}' sans 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -f "$candidate" ]; then
        font=$candidate
        break
    fi
done
picture="testsrc=size=$size:rate=$rate:duration=$seconds"
if [ -n "$font" ]; then
    picture="$picture,drawtext=fontfile=$font:text=%{n}:fontsize=72:fontcolor=white:box=1:boxcolor=black:x=(w-tw)/2:y=(h-th)/2"
fi
tone="sine=frequency=440:sample_rate=44100:duration=$seconds"

# make NAME FFMPEG-ARGS...: writes NAME through a temporary file so an interrupted run
# leaves nothing half-made behind.
make() {
    local name=$1
    shift
    [ -e "$name" ] && return 0
    local partial="partial.$name"
    ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "$partial"
    mv "$partial" "$name"
}

make mjpeg.avi -f lavfi -i "$picture" -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -f avi
make mpeg4.avi -f lavfi -i "$picture" -f lavfi -i "$tone" \
    -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 128k -avoid_negative_ts disabled -f avi
# Without -avoid_negative_ts disabled the muxer shifts the sound's encoder delay into the
# video track as one zero-size frame: a file like this exists in the wild.
make mpeg4-zero-frame.avi -f lavfi -i "$picture" -f lavfi -i "$tone" \
    -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 128k -f avi
make mpeg1.mpg -f lavfi -i "$picture" -f lavfi -i "$tone" \
    -c:v mpeg1video -b:v 1500k -c:a mp2 -b:a 192k -f mpeg
make vcd.dat -f lavfi -i "$picture" -f lavfi -i "$tone" -target pal-vcd -f vcd
make h264.mov -f lavfi -i "$picture" -f lavfi -i "$tone" \
    -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
make sound.mp3 -f lavfi -i "$tone" -c:a libmp3lame -b:a 128k -f mp3
# Sound with the tags a music file has: title, artist, album and a front cover picture.
make cover.jpg -f lavfi -i "color=c=orange:size=64x64:duration=1" -frames:v 1 -c:v mjpeg -f mjpeg
make tagged.mp3 -f lavfi -i "$tone" -i cover.jpg -map 0:a -map 1:v -c:a libmp3lame -b:a 128k -c:v copy \
    -id3v2_version 3 -metadata title="夜の曲" -metadata artist="キネモ楽団" -metadata album="試験盤" \
    -metadata:s:v comment="Cover (front)" -disposition:v attached_pic -f mp3

# Half of an AVI: its headers are whole, so it opens and plays the frames it has.
if [ ! -e truncated-half.avi ]; then
    head -c $(( $(stat -c %s mjpeg.avi) / 2 )) mjpeg.avi > partial.truncated-half.avi
    mv partial.truncated-half.avi truncated-half.avi
fi

# Files that are no playable medium.
[ -e text.avi ] || printf 'This is a note, not a video.\n' > text.avi
[ -e empty.avi ] || : > empty.avi
[ -e truncated.avi ] || head -c 200 mjpeg.avi > truncated.avi
[ -e playlist.avi ] || printf '#EXTM3U\n#EXTINF:10,clip\nmjpeg.avi\n' > playlist.avi
[ -e stream-list.avi ] || printf '#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nmjpeg.avi\n#EXT-X-ENDLIST\n' > stream-list.avi
mkdir -p folder.avi
if [ ! -e media-folder/mjpeg.avi ]; then
    mkdir -p media-folder
    cp mjpeg.avi media-folder/partial.mjpeg.avi
    mv media-folder/partial.mjpeg.avi media-folder/mjpeg.avi
fi
