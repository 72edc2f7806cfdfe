#pragma once

#include <memory>
#include <string>

#include "platform/MediaPlayer.h"
#include "platform/qt/Backend.h"

namespace platform::qt {

// Opens path with make into a native child window of display's Qt widget, the surface the
// picture is drawn on. The device placed there is torn down before its surface.
std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display);

}  // namespace platform::qt
