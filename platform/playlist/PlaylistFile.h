#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The largest playlist file read: far beyond any real playlist, small enough to hold at once.
constexpr size_t kPlaylistFileLimit = size_t{64} << 20;

// Reads a regular file of at most kPlaylistFileLimit bytes. Raises Error
// "ファイル %s は開けません" at once for anything else: missing, a folder, a FIFO, a device, too large.
// The entries are one state of the file: a file written while it is read is read again. A save
// of the list that was cut off (the program killed, the machine down) is completed first, and
// notice, when given, gets a message that says so.
std::vector<std::string> readPlaylistFile(const std::string& path, std::string* notice = nullptr);

// Replaces the file's content; a failed save leaves the old file whole, and a save cut off at any
// point leaves the old or the new list. Links are followed (a dangling one gets its file), the
// old file's mode stays and its owner where the process may set it. Normally a new file is
// written beside the old one and renamed over it; a file with hard links, one in a folder this
// process can't write, or one whose owner a new file couldn't keep is written in place after a
// journal of its old and new bytes, which the next read or save completes the save from.
// Raises Error "ファイル %s を作成できません" on failure. A save cut off before is completed
// first, as by readPlaylistFile, with notice.
void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries,
                       std::string* notice = nullptr);

}  // namespace platform
