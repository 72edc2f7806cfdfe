#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/MediaPlayer.h"

namespace platform::mpv {

struct Options {
    std::string videoOutput;  // empty: the default for a desktop
    std::string audioOutput;  // empty: the default for a desktop
};

// Opens path, a local regular file, as one medium drawing into windowId (none: no window).
// Raises Error when it is not one or can't be played.
std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId,
                                       const Options& options = {});

// Starts loading libmpv while the program starts up, so that the first file need not wait.
void loadInBackground();

// "libmpv <version> (client API <major>.<minor>)", for the program's version line.
std::string libraryVersion();

}  // namespace platform::mpv
