#!/usr/bin/env bash
# Makes the media the Media Foundation device tests play into DIR: H.264 with AAC sound in
# .MOV and .MP4, 2 s at 25 fps (50 frames), 160x120; an 8 s clip (200 frames) whose frames show
# their own number in 8 vertical stripes (stripe k light when bit k of the number is set), as
# H.264 with a key frame each second in .MOV and .MP4 and as a video CD's .DAT; 1 s of AAC sound
# alone in .M4A; an uncompressed AVI stored top down (as ffmpeg writes it) whose picture is
# light above and dark below; a text file named .mov and a .mp4 cut short after its first
# kilobytes.
# Needs ffmpeg.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
picture="testsrc=size=160x120:rate=25:duration=2"
tone="sine=frequency=440:sample_rate=44100"
numbered="color=c=black:size=160x120:rate=25:duration=8,geq=lum='if(mod(floor(N/pow(2,floor(X*8/W))),2),235,16)':cb=128:cr=128"
make() {
    local name=$1
    shift
    [ -e "$name" ] && return 0
    ffmpeg -loglevel error -nostdin -y "$@" "partial-$name"
    mv "partial-$name" "$name"
}
h264=(-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest)
make clip.mov -f lavfi -i "$picture" -f lavfi -i "$tone:duration=2" "${h264[@]}" -f mov
make clip.mp4 -f lavfi -i "$picture" -f lavfi -i "$tone:duration=2" "${h264[@]}" -f mp4
make numbered.mov -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" "${h264[@]}" -g 25 -f mov
make numbered.mp4 -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" "${h264[@]}" -g 25 -f mp4
make numbered.dat -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" -target pal-vcd -shortest -f vcd
make topdown.avi -f lavfi -i "color=c=black:size=160x120:rate=25:duration=2,drawbox=w=160:h=60:color=white:t=fill" \
    -c:v rawvideo -pix_fmt bgr24 -f avi
make tone.m4a -f lavfi -i "$tone:duration=1" -c:a aac -f mp4
[ -e text.mov ] || echo "not a video" > text.mov
[ -e short.mp4 ] || head -c 4096 clip.mp4 > short.mp4
