#pragma once

#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace platform::sound {

struct Options {
    std::string audioOutput;  // "null": none; empty: KINEMO_AO when set, else the desktop's
};

// Whether path names a file this device is for, by its name alone: MPEG audio (.MP3).
bool takes(const std::string& path);

// Opens path, a local MPEG audio file, as one sound without a picture, timed in milliseconds.
// Raises Error when it is not one the decoder can play.
std::unique_ptr<MediaDevice> openSound(const std::string& path, const Options& options = {});

}  // namespace platform::sound
