#pragma once

#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Panel.h"

namespace platform::win32 {

// Opens path with make into display's window, the surface the picture is drawn on; raises Error
// when no device can play it. The device is seen in layout pixels, scaled by the window's DPI.
std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display);

}  // namespace platform::win32
