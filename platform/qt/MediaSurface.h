#pragma once

#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/qt/Backend.h"

namespace platform::qt {

// Opens path with make into a native child window of display's Qt widget, the surface the
// picture is drawn on. The surface is made for the first file and kept for the next ones,
// hidden while no picture is shown; a new one starts at the picture's own size, a kept one
// where the last picture was.
std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display);

}  // namespace platform::qt
