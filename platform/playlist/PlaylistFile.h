#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The largest playlist file read: far beyond any real playlist, small enough to hold at once.
constexpr size_t kPlaylistFileLimit = size_t{64} << 20;

// Reads a regular file of at most kPlaylistFileLimit bytes. Raises Error
// "ファイル %s は開けません" at once for anything else: missing, a folder, a FIFO, a device, too large.
std::vector<std::string> readPlaylistFile(const std::string& path);

// Replaces the file's content; a failed save leaves the old file whole. Links are followed (a
// dangling one gets its file), the old file's mode stays and its owner where the process may
// set it. Normally a new file is written beside the old one and renamed over it; a file with
// hard links, one in a folder this process can't write, or one whose owner a new file couldn't
// keep is written in place after an fsynced copy of its old bytes. Raises Error
// "ファイル %s を作成できません" on failure.
void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries);

}  // namespace platform
