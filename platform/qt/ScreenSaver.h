#pragma once

#include <cstdint>
#include <optional>

class QDBusPendingCallWatcher;

namespace platform::qt {

// Holds off the desktop's screen blanking through org.freedesktop.ScreenSaver while on.
// Without a session bus or that service nothing is asked.
//
// The calls do not wait for their answers: a blocked user-interface thread would also hold up
// the answers to the desktop's media controls, which Qt hands to that thread.
class ScreenSaverInhibitor {
public:
    ScreenSaverInhibitor() = default;
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    void set(bool inhibited);

private:
    void release();

    bool wanted_ = false;
    QDBusPendingCallWatcher* asking_ = nullptr;  // an Inhibit on its way
    bool used_ = false;
    std::optional<uint32_t> cookie_;
};

}  // namespace platform::qt
