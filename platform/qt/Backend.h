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
std::unique_ptr<Backend> makeBackend(int& argc, char** argv, MediaFactory media);

}  // namespace platform::qt
