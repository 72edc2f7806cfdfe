#!/usr/bin/env bash
# Makes the media the MCI device tests play into DIR: 2 s at 25 fps (50 frames), 160x120,
# as the kinds the system's own decoders take (uncompressed stored bottom up, MS Video-1 and
# Cinepak AVI), an uncompressed AVI stored top down (as ffmpeg writes it unless told),
# an MPEG-1 .MPG, a video CD's .DAT (352x288 with sound) under a lower- and an upper-case
# name, a 1 s .MP3, and text files named .avi and .dat. Needs ffmpeg.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
picture="testsrc=size=160x120:rate=25:duration=2"
make() {
    local name=$1
    shift
    [ -e "$name" ] && return 0
    ffmpeg -loglevel error -nostdin -y "$@" "partial-$name"
    mv "partial-$name" "$name"
}
make raw.avi -f lavfi -i "$picture" -c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1 -f avi
make topdown.avi -f lavfi -i "$picture" -c:v rawvideo -pix_fmt bgr24 -f avi
make msvideo1.avi -f lavfi -i "$picture" -c:v msvideo1 -pix_fmt rgb555le -f avi
make cinepak.avi -f lavfi -i "$picture" -c:v cinepak -f avi
make clip.mpg -f lavfi -i "$picture" -c:v mpeg1video -b:v 500k -f mpeg
make clip.dat -f lavfi -i "$picture" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
    -target pal-vcd -f vcd
[ -e CLIP.DAT ] || cp clip.dat CLIP.DAT
make tone.mp3 -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -c:a libmp3lame -f mp3
[ -e text.avi ] || echo "not a video" > text.avi
[ -e text.dat ] || echo "not a video" > text.dat
