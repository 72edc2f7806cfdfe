#pragma once

#include <string>
#include <vector>

// Entries of about forty bytes that differ between two tags in every entry, so that a list
// partly overwritten by another is told from both.
inline std::vector<std::string> generatedPlaylist(const std::string& tag, size_t count)
{
    std::vector<std::string> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
        entries.push_back("/media/videos/" + tag + "/clip " + std::to_string(i) + ".avi");
    return entries;
}
