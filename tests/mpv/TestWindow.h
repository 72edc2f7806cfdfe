#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// A plain window on the test's display, as the program's video surface is one: what the
// device draws into, and what the tests read the picture back from.
class TestWindow {
public:
    // Raises std::runtime_error without a display.
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    uintptr_t id() const { return window_; }
    void resize(int width, int height);

    // The share of points spread over the row at height fraction y, between x fractions left
    // and right, that show a strongly coloured picture (no black, white or grey).
    double colouredShare(double y, double left, double right);

    // Whether anyone but the test has to do with the window: a window inside it, or another
    // client listening to its events (as whatever puts pictures in it does).
    bool usedByOthers();

private:
    xcb_connection_t* connection_;
    uint32_t window_;
    int width_;
    int height_;
};

// The window the device tests draw into when they run on a display, else none.
std::optional<uintptr_t> testWindowIfOnDisplay();
