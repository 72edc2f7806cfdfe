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

}  // namespace platform
