#pragma once

#include <memory>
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

}  // namespace platform::qt
