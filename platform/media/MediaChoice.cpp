/*
 * Tries the light device first and falls back to the general one on Error alone; an exception of
 * another type goes straight to the caller.
 */
#include "platform/media/MediaChoice.h"

#include "platform/system/Error.h"

namespace platform {

std::unique_ptr<MediaDevice> MediaChoice::open(const std::string& path, std::optional<uintptr_t> windowId) const
{
    if (lightTakes(path)) {
        try {
            return light(path, windowId);
        } catch (const Error&) {
        }
    }
    return general(path, windowId);
}

void MediaChoice::foresee(const std::string& path) const
{
    if (!lightTakes(path))
        prepareGeneral();
}

}  // namespace platform
