#pragma once

#include <string>

namespace platform {

// Locale comparison of the case-folded texts (<0, 0, >0), by the user's locale.
int compareTextIgnoringCase(const std::string& a, const std::string& b);

// A key whose byte order is the order of compareTextIgnoringCase, ties broken by the text's bytes;
// for sorting many names at once.
std::string sortKeyIgnoringCase(const std::string& text);

}  // namespace platform
