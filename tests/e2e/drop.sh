#!/usr/bin/env bash
# Files dropped through a real X drag and drop: on the panel and on the video window a media
# file plays as if chosen with File; on the playlist editor files and folders are appended, a
# folder's media files in the folder import's order.
# usage: dbus-run-session -- drop.sh KINEMO MEDIA-DIR
KINEMO=$1
media=$(cd "$2" && pwd)
source "$(dirname "$0")/session.sh"

# In the media folder, where a relative file URI would find a file if it were taken.
cd "$media"
# Qt's account of each drag goes to the program's output, shown when the test fails.
QT_LOGGING_RULES=qt.qpa.xdnd=true start_player
wait_for 10 shown "Kinemo ver0.20"

# A relative file URI names no file: the panel refuses it, as it refuses other schemes.
refused "Kinemo ver0.20" 50 48 "file:mjpeg.avi"

# On the panel: for a second its caption shows the full path, as after File; then it plays.
# What is no media file is passed over. The captions are noted as the panel gets them, from
# before the drop: a look now and then may miss a caption shown for a second on a busy machine.
echo "not a film" >"$work/notes.txt"
xprop -spy -id "$(toplevel_window "Kinemo ver0.20")" _NET_WM_NAME >"$work/captions" &
helpers=$!
wait_for 2 grep -qsF '"Kinemo ver0.20"' "$work/captions"
drop "Kinemo ver0.20" 50 48 "$work/notes.txt" "$media/mjpeg.avi"
wait_for 2 grep -qsF "\"$media/mjpeg.avi\"" "$work/captions"
wait_for 5 shown mjpeg.avi
wait_for 5 status_is Playing
wait_for 5 geometry_is Kinemo 1024x768+0+0

# On the video window, over the picture.
drop Kinemo 500 300 "$media/mpeg4.avi"
wait_for 5 shown mpeg4.avi
wait_for 5 status_is Playing
mpris_get Metadata | grep -qF "'xesam:title': <'mpeg4.avi'>" || fail "metadata after the drop: $(mpris_get Metadata)"

# On the editor: a folder and a file. The folder adds its media files sorted with case
# ignored, not its notes nor its sub-folders.
folder=$work/folder
mkdir -p "$folder/sub.avi"
ln -s "$media/mjpeg.avi" "$folder/b.AVI"
ln -s "$media/mpeg4.avi" "$folder/a.avi"
ln -s "$media/h264.mov" "$folder/C.mov"
ln -s "$media/mjpeg.avi" "$folder/sub.avi/inner.avi"
echo "not a film" >"$folder/notes.txt"
ln -s "$media/mpeg1.mpg" "$work/last.mpg"
# The relative URI among them is passed over, not added as a relative entry.
make_playlist mpeg4.avi "$folder" "file:h264.mov" "$work/last.mpg"
key mpeg4.avi space
for title in a.avi b.AVI C.mov last.mpg a.avi; do
    wait_for 5 shown "$title"
    wait_for 5 status_is Playing
    key "$title" Next
done
echo "drop: a file on the panel and on the video window plays it; a folder and a file on the editor are appended in order"
