#pragma once

namespace platform::win32 {

// Holds off the screen saver and the display's power saving while on, for the window thread.
void setScreenSaverInhibited(bool inhibited);

}  // namespace platform::win32
