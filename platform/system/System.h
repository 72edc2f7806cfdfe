#pragma once

#include <string>
#include <vector>

namespace platform {

// Names in folder matching mask by the wildcard rules below, in the order the file system
// reports them; hidden names included, "." and ".." outside a mount's root. A folder that
// can't be read gives no names.
std::vector<std::string> searchDirectory(const std::string& folder, const std::string& mask);

// Case ignored, "*" any run, "?" one character, "*.*" every name, "*." names without a ".".
bool matchesWildcard(const std::string& name, const std::string& mask);

// Locale comparison of the case-folded texts (<0, 0, >0), by the user's locale.
int compareTextIgnoringCase(const std::string& a, const std::string& b);

// A key whose byte order is the order of compareTextIgnoringCase, ties broken by the text's bytes;
// for sorting many names at once.
std::string sortKeyIgnoringCase(const std::string& text);

// Mount points of the mounted file systems that hold files.
std::vector<std::string> mountedDrives();
// The mount point that holds path.
std::string driveOf(const std::string& path);
// The working directory now, and when the program started.
std::string currentDirectory();
std::string startDirectory();

// Sub-folders of folder (names, sorted by compareTextIgnoringCase); raises "I/O エラー (%d)"
// with the system's error number when folder can't be entered.
std::vector<std::string> subFolders(const std::string& folder);

}  // namespace platform
