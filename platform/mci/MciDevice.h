#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace platform::mci {

// Opens path through the media control interface as one medium whose picture is drawn into the
// window windowId (a HWND; none: the device keeps its picture to itself). Raises Error with the
// system's text when the file can't be opened.
std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId);

}  // namespace platform::mci
