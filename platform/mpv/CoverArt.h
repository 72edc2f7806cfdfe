#pragma once

#include <memory>
#include <string>

namespace platform::mpv {

struct CoverArt {
    std::string type;                          // MIME type
    std::shared_ptr<const std::string> bytes;  // null: the file has no cover picture
};

// The cover picture stored in the local file at path (an MP3's ID3 picture, a QuickTime
// file's cover), read with the demuxer library libmpv plays the file with; none when there
// is none or the library is not there.
CoverArt coverArtOf(const std::string& path);

}  // namespace platform::mpv
