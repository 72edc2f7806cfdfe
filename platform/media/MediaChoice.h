#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace platform {

// Chooses the device per file: a file the light device is for (by its name) opens there, and
// one it can't open, like every other file, opens in the general device, whose reason the user
// hears when that fails too. The general device, which costs more to load, is made ready only
// once a file is chosen that needs it.
struct MediaChoice {
    std::function<bool(const std::string& path)> lightTakes;
    MediaFactory light;
    MediaFactory general;
    std::function<void()> prepareGeneral;  // returns at once; the work goes on meanwhile

    std::unique_ptr<MediaDevice> open(const std::string& path, std::optional<uintptr_t> windowId) const;
    // path was chosen and may soon be opened.
    void foresee(const std::string& path) const;
};

}  // namespace platform
