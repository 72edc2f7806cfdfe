#pragma once

#include <cstdint>
#include <optional>

namespace platform::qt {

// Holds off the desktop's screen blanking through org.freedesktop.ScreenSaver while on.
// Without a session bus or that service nothing is asked.
class ScreenSaverInhibitor {
public:
    ScreenSaverInhibitor() = default;
    ~ScreenSaverInhibitor() { set(false); }
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    void set(bool inhibited);

private:
    std::optional<uint32_t> cookie_;
};

}  // namespace platform::qt
