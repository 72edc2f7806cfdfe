#pragma once

// The program lays its windows out in pixels of a 96-dpi screen. The manifest declares the
// program aware of each monitor's DPI, so Windows does not stretch its windows as a bitmap:
// this backend scales every position, size and font itself, by the DPI of the window shown.

#include <windows.h>

#include "platform/ui/Geometry.h"

namespace platform::win32 {

// The own size of a picture a window shows, in device pixels and as the layout was told it.
struct PictureSize {
    Size layout;
    Size device;
};

// Layout pixels (96 to the inch) and the device pixels of one DPI.
class Scale {
public:
    explicit Scale(UINT dpi, const PictureSize* picture = nullptr) : dpi_(dpi ? dpi : 96), picture_(picture) {}
    UINT dpi() const { return dpi_; }
    int device(int layout) const { return ::MulDiv(layout, static_cast<int>(dpi_), 96); }
    int layout(int device) const { return ::MulDiv(device, 96, static_cast<int>(dpi_)); }
    // A width or height. In a window showing a picture, a whole multiple of the picture's layout
    // size is that multiple of its device size: at its own or twice its size the picture stays
    // in its own pixels, not stretched by a pixel of rounding.
    int width(int layout) const { return extent(layout, picture_ ? picture_->layout.width : 0, picture_ ? picture_->device.width : 0); }
    int height(int layout) const { return extent(layout, picture_ ? picture_->layout.height : 0, picture_ ? picture_->device.height : 0); }

private:
    int extent(int layout, int pictureLayout, int pictureDevice) const
    {
        if (pictureLayout > 0 && layout > 0 && layout % pictureLayout == 0)
            return layout / pictureLayout * pictureDevice;
        return device(layout);
    }

    UINT dpi_;
    const PictureSize* picture_;
};

// The DPI window is shown at: its monitor's on Windows 10 1607 and later, where the function
// that says so exists, and the system's before that (the same for every monitor); with the
// picture its top-level window shows, if any.
Scale scaleOf(HWND window);
// Tells the scales of window's top-level window of the picture it shows, and forgets it again
// (unless another picture has taken its place meanwhile).
void showPictureIn(HWND window, const PictureSize& picture);
void forgetPictureIn(HWND window, const PictureSize& picture);
// The primary monitor's: the one the screen and work area are measured on.
Scale systemScale();
// The outer edges a window of these styles adds to its client area at the scale's DPI.
RECT frameAt(const Scale& scale, DWORD style, DWORD exStyle);

}  // namespace platform::win32
