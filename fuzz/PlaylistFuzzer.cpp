// Any bytes are a readable playlist, and what was read saves and reads back the same.

#include "platform/playlist/PlaylistFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = platform::parsePlaylist(bytes);

    size_t textBytes = 0;
    for (const std::string& entry : entries) {
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
        textBytes += entry.size();
    }
    if (textBytes > bytes.size())
        std::abort();

    if (platform::parsePlaylist(platform::formatPlaylist(entries)) != entries)
        std::abort();
    return 0;
}
