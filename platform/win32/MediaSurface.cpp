#include "platform/win32/MediaSurface.h"

#include "platform/system/Error.h"
#include "platform/win32/Peer.h"

namespace platform::win32 {

std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display)
{
    HWND window = windowOf(display);
    std::unique_ptr<MediaDevice> device =
        make ? make(path, window ? std::optional<uintptr_t>(reinterpret_cast<uintptr_t>(window)) : std::nullopt)
             : nullptr;
    if (!device)
        throw Error("このファイルは開けません");
    return device;
}

}  // namespace platform::win32
