#pragma once

#include <windows.h>

#include <memory>

#include "platform/media/MediaPlayer.h"

namespace platform::win32 {

// A media device seen in layout pixels: the picture's own size is told scaled down by the DPI
// of the window it draws into, and the rectangle it is shown in is scaled up to that window's
// device pixels, again whenever the window's DPI changes.
std::unique_ptr<MediaDevice> scaledToWindow(std::unique_ptr<MediaDevice> device, HWND display);

}  // namespace platform::win32
