#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace platform::mf {

// Opens the file at path through Media Foundation, with the system's decoders, as one medium
// whose picture is shown in a window of its own inside the window windowId (a HWND; none: the
// picture is decoded but shown nowhere). Frames are counted from the first picture; sound
// only is counted in milliseconds. Raises Error with a text for the user when the file can't
// be played.
std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId);

}  // namespace platform::mf
