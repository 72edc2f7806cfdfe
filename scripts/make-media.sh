#!/usr/bin/env bash
# Makes the media a suite plays, one set into a folder of its own:
#   device  the media devices' tests and the program's tests on them: 10 s clips at 25 fps (250
#           frames), 320x240, the frame number burned into the picture, as MJPEG, MPEG-4 and
#           MPEG-1 with sound, a video CD's .DAT, H.264 .MOV, an MP3 with tags and a cover, and
#           files that must not open (as .AVI and as .MP3)
#   mci     the media control interface's tests and the Windows walk: 2 s at 25 fps (50 frames),
#           160x120, as the kinds the system's own decoders take (uncompressed stored bottom up,
#           MS Video-1 and Cinepak AVI), an uncompressed AVI stored top down (as ffmpeg writes it
#           unless told), an MPEG-1 .MPG, a video CD's .DAT (352x288 with sound) under a lower-
#           and an upper-case name, a 1 s .MP3, and text files named .avi and .dat
#   mf      the Media Foundation device's tests and the Windows media walk: H.264 with AAC sound
#           in .MOV and .MP4, 2 s at 25 fps, 160x120; an 8 s clip (200 frames) whose frames show
#           their own number in 8 vertical stripes (stripe k light when bit k of the number is
#           set), as H.264 with a key frame each second in .MOV and .MP4 and as a video CD's
#           .DAT; 1 s of AAC sound alone in .M4A; an uncompressed AVI stored top down whose
#           picture is light above and dark below; a text file named .mov and a .mp4 cut short
#           after its first kilobytes
#   bench   the device set, and 10 s clips at the sizes users play with bit rates like real
#           ones: ffmpeg's moving test pattern (testsrc2, coloured over the whole picture) with
#           the frame number, at the quality of a typical encode (H.264 at CRF 20, MJPEG and
#           MPEG-1 at a comparable quantiser), with sound; and a 10 s MP3
# A file is kept while the recipe that made it, and what it was made from, stay the same; it is
# made again when they change, and a file an earlier recipe made that the set no longer has is
# removed, so a build folder holds no media of an older build. Each file is written under a
# temporary name first, so an interrupted run leaves nothing half-made. Needs ffmpeg; the frame
# number uses DejaVu Sans when installed, else the clock of ffmpeg's test pattern stands in.
# usage: make-media.sh SET DIR
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 device|mci|mf|bench DIR" >&2
    exit 2
fi
set_name=$1
dir=$2
mkdir -p "$dir/.recipes"
cd "$dir"
rm -rf partial.*

wanted=()
remade=()

# made NAME COMMAND...: NAME made by COMMAND, which writes the file or folder $partial; kept when
# the same command made it from files none of which was made again in this run
made() {
    local name=$1
    shift
    local recipe="$*" stamp=.recipes/$name digest
    digest=$(printf '%s' "$recipe" | sha256sum | cut -d' ' -f1)
    wanted+=("$name")
    if [ -e "$name" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$digest" ] && ! uses_remade "$recipe"; then
        return 0
    fi
    rm -rf "$name"
    partial=partial.$name
    "$@"
    mv "$partial" "$name"
    echo "$digest" >"$stamp"
    remade+=("$name")
}
uses_remade() {
    local name
    for name in ${remade[@]+"${remade[@]}"}; do
        [[ " $1 " == *" $name "* ]] && return 0
    done
    return 1
}

encoded() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "$partial"; }
text() { printf '%s' "$1" >"$partial"; }
head_of() { head -c "$2" "$1" >"$partial"; }
half_of() { head -c $(($(stat -c %s "$1") / 2)) "$1" >"$partial"; }
copy_of() { cp "$1" "$partial"; }
folder_of() { mkdir "$partial"; [ $# -eq 0 ] || cp "$@" "$partial/"; }

font=""
for candidate in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
                 "$(fc-match -f '%{file}' sans 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -f "$candidate" ]; then
        font=$candidate
        break
    fi
done
# numbered PATTERN: the test pattern with the frame number in its middle
numbered() {
    if [ -n "$font" ]; then
        echo "$1,drawtext=fontfile=$font:text=%{n}:fontsize=72:fontcolor=white:box=1:boxcolor=black:x=(w-tw)/2:y=(h-th)/2"
    else
        echo "$1"
    fi
}

device_set() {
    local seconds=10 rate=25 size=320x240
    local picture tone="sine=frequency=440:sample_rate=44100:duration=$seconds"
    picture=$(numbered "testsrc=size=$size:rate=$rate:duration=$seconds")
    made mjpeg.avi encoded -f lavfi -i "$picture" -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -f avi
    # The same picture for a minute: it plays on through every look a test takes at it, however
    # slow a loaded machine makes them.
    made long.avi encoded -f lavfi -i "$(numbered "testsrc=size=$size:rate=$rate:duration=60")" \
        -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -f avi
    made mpeg4.avi encoded -f lavfi -i "$picture" -f lavfi -i "$tone" \
        -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 128k -avoid_negative_ts disabled -f avi
    # Without -avoid_negative_ts disabled the muxer shifts the sound's encoder delay into the
    # video track as one zero-size frame: a file like this exists in the wild.
    made mpeg4-zero-frame.avi encoded -f lavfi -i "$picture" -f lavfi -i "$tone" \
        -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 128k -f avi
    made mpeg1.mpg encoded -f lavfi -i "$picture" -f lavfi -i "$tone" \
        -c:v mpeg1video -b:v 1500k -c:a mp2 -b:a 192k -f mpeg
    made vcd.dat encoded -f lavfi -i "$picture" -f lavfi -i "$tone" -target pal-vcd -f vcd
    made h264.mov encoded -f lavfi -i "$picture" -f lavfi -i "$tone" \
        -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
    made sound.mp3 encoded -f lavfi -i "$tone" -c:a libmp3lame -b:a 128k -f mp3
    # Sound with the tags a music file has: title, artist, album and a front cover picture.
    made cover.jpg encoded -f lavfi -i "color=c=orange:size=64x64:duration=1" -frames:v 1 -c:v mjpeg -f mjpeg
    made tagged.mp3 encoded -f lavfi -i "$tone" -i cover.jpg -map 0:a -map 1:v -c:a libmp3lame -b:a 128k -c:v copy \
        -id3v2_version 3 -metadata title="夜の曲" -metadata artist="キネモ楽団" -metadata album="試験盤" \
        -metadata:s:v comment="Cover (front)" -disposition:v attached_pic -f mp3
    # Half of an AVI: its headers are whole, so it opens and plays the frames it has.
    made truncated-half.avi half_of mjpeg.avi
    # Files that are no playable medium.
    made text.avi text $'This is a note, not a video.\n'
    made empty.avi text ""
    made truncated.avi head_of mjpeg.avi 200
    made playlist.avi text $'#EXTM3U\n#EXTINF:10,clip\nmjpeg.avi\n'
    made stream-list.avi text $'#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nmjpeg.avi\n#EXT-X-ENDLIST\n'
    made folder.avi folder_of
    made media-folder folder_of mjpeg.avi
    # The same for the MP3 device, which takes files by that name alone.
    made truncated-half.mp3 half_of sound.mp3
    made text.mp3 text $'This is a note, not a song.\n'
    made empty.mp3 text ""
    made truncated.mp3 head_of sound.mp3 200
    made folder.mp3 folder_of
}

mci_set() {
    local picture="testsrc=size=160x120:rate=25:duration=2"
    made raw.avi encoded -f lavfi -i "$picture" -c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1 -f avi
    made topdown.avi encoded -f lavfi -i "$picture" -c:v rawvideo -pix_fmt bgr24 -f avi
    made msvideo1.avi encoded -f lavfi -i "$picture" -c:v msvideo1 -pix_fmt rgb555le -f avi
    made cinepak.avi encoded -f lavfi -i "$picture" -c:v cinepak -f avi
    made clip.mpg encoded -f lavfi -i "$picture" -c:v mpeg1video -b:v 500k -f mpeg
    made clip.dat encoded -f lavfi -i "$picture" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
        -target pal-vcd -f vcd
    made CLIP.DAT copy_of clip.dat
    made tone.mp3 encoded -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -c:a libmp3lame -f mp3
    made text.avi text $'not a video\n'
    made text.dat text $'not a video\n'
}

mf_set() {
    local picture="testsrc=size=160x120:rate=25:duration=2"
    local tone="sine=frequency=440:sample_rate=44100"
    local numbered="color=c=black:size=160x120:rate=25:duration=8,geq=lum='if(mod(floor(N/pow(2,floor(X*8/W))),2),235,16)':cb=128:cr=128"
    local h264=(-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest)
    made clip.mov encoded -f lavfi -i "$picture" -f lavfi -i "$tone:duration=2" "${h264[@]}" -f mov
    made clip.mp4 encoded -f lavfi -i "$picture" -f lavfi -i "$tone:duration=2" "${h264[@]}" -f mp4
    made numbered.mov encoded -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" "${h264[@]}" -g 25 -f mov
    made numbered.mp4 encoded -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" "${h264[@]}" -g 25 -f mp4
    made numbered.dat encoded -f lavfi -i "$numbered" -f lavfi -i "$tone:duration=8" -target pal-vcd -shortest -f vcd
    made topdown.avi encoded -f lavfi -i "color=c=black:size=160x120:rate=25:duration=2,drawbox=w=160:h=60:color=white:t=fill" \
        -c:v rawvideo -pix_fmt bgr24 -f avi
    made tone.m4a encoded -f lavfi -i "$tone:duration=1" -c:a aac -f mp4
    made text.mov text $'not a video\n'
    made short.mp4 head_of clip.mp4 4096
}

bench_set() {
    device_set
    local tone="sine=frequency=440:sample_rate=44100:duration=10" height
    made mjpeg-320.avi encoded -f lavfi -i "$(numbered "testsrc2=size=320x240:rate=25:duration=10")" -f lavfi -i "$tone" \
        -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a libmp3lame -b:a 128k -f avi
    made mpeg1-640.mpg encoded -f lavfi -i "$(numbered "testsrc2=size=640x480:rate=25:duration=10")" -f lavfi -i "$tone" \
        -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 192k -f mpeg
    for height in 720 1080 2160; do
        made "h264-$height.mov" encoded -f lavfi -i "$(numbered "testsrc2=size=$((height * 16 / 9))x$height:rate=25:duration=10")" \
            -f lavfi -i "$tone" -c:v libx264 -preset veryfast -crf 20 -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k -f mov
    done
    made music.mp3 encoded -f lavfi -i "$tone" -c:a libmp3lame -b:a 192k -f mp3
}

case $set_name in
    device | mci | mf | bench) "${set_name}_set" ;;
    *)
        echo "$0: no set of media named $set_name" >&2
        exit 2
        ;;
esac

# What an earlier recipe made and this set no longer has.
for stamp in .recipes/*; do
    [ -e "$stamp" ] || continue
    name=${stamp#.recipes/}
    [[ " ${wanted[*]} " == *" $name "* ]] && continue
    rm -rf "$name" "$stamp"
done
