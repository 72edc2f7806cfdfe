#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one error type of the layer; what() is the text the user sees.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// Raised by media operations that need an open device.
inline const char* const kNotOpenText = "MCI デバイスがありません";

}  // namespace platform
