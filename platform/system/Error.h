#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one error type of the layer; what() is the text the user sees.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace platform
