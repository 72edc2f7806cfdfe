#include "platform/system/StartDirectory.h"

#include "platform/system/FileSystem.h"

namespace platform {

namespace {

// Taken while static objects are made, before the program can change directory.
const std::string& startDirectoryValue()
{
    static const std::string directory = currentDirectory();
    return directory;
}
const bool startDirectoryCaptured = !startDirectoryValue().empty();

}  // namespace

std::string startDirectory()
{
    return startDirectoryValue();
}

}  // namespace platform
