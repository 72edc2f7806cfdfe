#pragma once

#include <string>

namespace platform {

// The working directory when the program started.
std::string startDirectory();

}  // namespace platform
