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

// Raises Error "ファイル %s は開けません" when path can't be opened.
std::vector<std::string> readPlaylistFile(const std::string& path);

// Writes beside path and puts the new file in place only when all is written, so a failed save
// leaves the old file as it was. Raises Error "ファイル %s を作成できません" on failure.
void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries);

// path with ".VFL" appended when it holds no "." at all.
std::string withPlaylistExtension(const std::string& path);

}  // namespace platform
