#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::mf {

// The layouts of decoded pictures the device takes from the system's decoders.
enum class PixelFormat { Nv12, Yuy2, Rgb32, Rgb24 };

// A decoded picture as a decoder leaves it: rows of the first plane from top to bottom, pitch
// bytes apart (negative for a picture stored bottom up); planeRows rows before NV12's second
// plane; the picture itself is width x height from its top left.
struct DecodedPicture {
    PixelFormat format;
    const uint8_t* top;
    ptrdiff_t pitch;
    int planeRows;
    int width;
    int height;
};

// The picture as 32-bit BGRX pixels, top row first, for GDI; BT.601 studio range for YUV.
void convertToBgrx(const DecodedPicture& picture, std::vector<uint32_t>& pixels);

// A window inside the panel that shows the latest frame stretched over it. Frames may be
// presented from the playback thread while the window thread paints.
class Picture {
public:
    explicit Picture(HWND panel);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void place(const Bounds& rect);  // in the panel
    // Shows frame (size.width x size.height BGRX, as convertToBgrx makes it) and hands the one
    // it replaces back in frame, for the next picture to be converted into.
    void present(std::vector<uint32_t>& frame, Size size);
    void paint(HDC dc);
    HWND window() const { return window_; }

private:
    void draw(HDC dc);
    HWND window_ = nullptr;
    std::mutex shownLock_;
    std::vector<uint32_t> shown_;
    Size shownSize_;
};

}  // namespace platform::mf
