#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Leading ASCII spaces, then an optional sign and decimal digits in the 32-bit range, or
// "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal digits taken as a
// 32-bit pattern. Anything else, trailing text included, is not a number.
std::optional<int32_t> parseInteger(std::string_view text);

std::string toDecimal(int64_t value);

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
