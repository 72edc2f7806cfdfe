#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char pathSeparator = '\\';  // "/" is read as one too
#else
inline constexpr char pathSeparator = '/';
#endif
bool isPathSeparator(char c);
// Length of the root that path starts with: "/" here, "C:\\" or "\\\\server\\share\\" on
// Windows; 0 for a relative path.
size_t rootLength(std::string_view path);

// The text after the last separator (on Windows also after a drive's ":").
std::string fileNamePart(std::string_view path);
// From the last "." of the file-name part, or empty when it has none.
std::string extensionPart(std::string_view path);

// ASCII-only case-insensitive equality, for extensions and masks.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
