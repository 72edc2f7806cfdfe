#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Backend.h"

namespace platform::qt {

// The Qt 6 Widgets backend. Includes no Qt header, so the program's entry can use it.
// Qt is given the program's path alone: the command line is the program's, and no argument
// of the user's may be taken for one of Qt's options. Where no X display answers, it says so
// and ends the process with a failure status.
std::unique_ptr<Backend> makeBackend(const std::string& programPath, MediaFactory media);

// "Qt <version it runs on>", for the program's version line.
std::string toolkitVersion();

// The Qt platform to run on, from QT_QPA_PLATFORM (requested) and whether an X display answers
// (asked only where it matters).
// libmpv shows a picture only in an X11 window, so the program runs on xcb wherever it can,
// in a Wayland session too (through XWayland). Platforms other than xcb and wayland, asked for
// by name (offscreen, for tests), are kept.
struct PlatformChoice {
    std::string platform;    // what QT_QPA_PLATFORM becomes; empty: left as it is
    bool noDisplay = false;  // a window system is wanted and no X display answers
};
PlatformChoice choosePlatform(const std::string& requested, const std::function<bool()>& x11Answers);

}  // namespace platform::qt
