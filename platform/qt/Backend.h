#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"

namespace platform::qt {

// Makes a device for path drawing into the native window windowId (none: no picture shown).
using MediaFactory = std::function<std::unique_ptr<MediaDevice>(const std::string& path,
                                                                std::optional<uintptr_t> windowId)>;

// The Qt 6 Widgets backend. Includes no Qt header, so the program's entry can use it.
// Qt is given the program's path alone: the command line is the program's, and no argument
// of the user's may be taken for one of Qt's options.
std::unique_ptr<Backend> makeBackend(const std::string& programPath, MediaFactory media);

// "Qt <version it runs on>", for the program's version line.
std::string toolkitVersion();

}  // namespace platform::qt
