#pragma once

#include <string>
#include <vector>

namespace platform {

// What subFolders (FileSystem.h) stands on, given by each system's FileSystem.cpp: the names of
// the sub-folders of folder in the order the system lists them, "." and ".." left out. The
// system's error number when folder can't be entered, else 0.
unsigned long listSubFolders(const std::string& folder, std::vector<std::string>& names);

}  // namespace platform
