#pragma once

#include <string>
#include <vector>

namespace platform {

// Names in folder matching mask by matchesWildcard (Wildcard.h), in the order the file system
// reports them; hidden names included, "." and ".." outside a mount's root. A folder that
// can't be read gives no names.
std::vector<std::string> searchDirectory(const std::string& folder, const std::string& mask);

// Mount points of the mounted file systems that hold files.
std::vector<std::string> mountedDrives();
// The mount point that holds path.
std::string driveOf(const std::string& path);
// The working directory now.
std::string currentDirectory();

// Sub-folders of folder (names, sorted by compareTextIgnoringCase); raises "I/O エラー (%d)"
// with the system's error number when folder can't be entered.
std::vector<std::string> subFolders(const std::string& folder);

// Whether a file of that name exists (a link counts when its target does).
bool pathExists(const std::string& path);

}  // namespace platform
