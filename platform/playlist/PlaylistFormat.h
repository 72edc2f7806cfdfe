#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Entries of a playlist file's bytes: CR LF, lone CR or lone LF end an entry, the first NUL
// ends the text, a last line without a line end is kept. Never fails.
std::vector<std::string> parsePlaylist(std::string_view bytes);

// Every entry followed by CR LF. Raises Error for an entry the format can't hold
// (a CR, LF or NUL inside it).
std::string formatPlaylist(const std::vector<std::string>& entries);

// path with ".VFL" appended when it holds no "." at all.
std::string withPlaylistExtension(const std::string& path);

}  // namespace platform
