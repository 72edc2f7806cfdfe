#pragma once

#include <string>

namespace platform {

// Case ignored, "*" any run, "?" one character, "*.*" every name, "*." names without a ".".
bool matchesWildcard(const std::string& name, const std::string& mask);

}  // namespace platform
