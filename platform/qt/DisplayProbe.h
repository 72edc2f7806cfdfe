#pragma once

#include <functional>
#include <string>

struct xcb_connection_t;

namespace platform::qt {

// The Qt platform to run on, from QT_QPA_PLATFORM (requested) and whether an X display answers
// (asked only where it matters).
// libmpv shows a picture only in an X11 window, so the program runs on xcb wherever it can,
// in a Wayland session too (through XWayland). Platforms other than xcb and wayland, asked for
// by name (offscreen, for tests), are kept.
struct PlatformChoice {
    std::string platform;    // what QT_QPA_PLATFORM becomes; empty: left as it is
    bool noDisplay = false;  // a window system is wanted and no X display answers
};
PlatformChoice choosePlatform(const std::string& requested, const std::function<bool()>& x11Answers);

// A connection to the X display, made when first asked for and held while Qt makes its own: an
// X server resets itself when its last client leaves, and refuses connections meanwhile.
class X11Probe {
public:
    X11Probe() = default;
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;
    ~X11Probe();

    bool answers();

private:
    xcb_connection_t* connection_ = nullptr;
    bool asked_ = false;
};

// Sets QT_QPA_PLATFORM as choosePlatform says, before the Qt application is made. Where no X
// display answers, says so (stderr, and a message box where a Wayland compositor can show one)
// and ends the process with a failure status.
void selectPlatform(int& argc, char** argv, X11Probe& x11);

}  // namespace platform::qt
