#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace platform::mpv {

struct Options {
    std::string videoOutput;  // empty: the default for a desktop
    std::string audioOutput;  // empty: KINEMO_AO when set, else the default for a desktop
};

// Opens path, a local regular file, as one medium drawing into windowId (none: no window).
// Raises Error when it is not one or can't be played.
std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId,
                                       const Options& options = {});

// Loads libmpv and makes a player for the first file on a thread of its own, once a file is
// chosen that needs it, so that opening it need not wait. Only the first call does anything.
void loadInBackground();

// How many mpv players this process has made. Files opened one after another share one: a
// closed file leaves its player idle for the next.
uint64_t playersMade();

// "libmpv <version> (client API <major>.<minor>)", for the program's version line.
std::string libraryVersion();

}  // namespace platform::mpv
