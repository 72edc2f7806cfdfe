#include "platform/win32/MediaSurface.h"

#include "platform/system/Error.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Peer.h"

#include <commctrl.h>  // after windows.h, which it builds on

namespace platform::win32 {

namespace {

// A media device seen in layout pixels: the picture's own size is told scaled down by the DPI
// of the window it draws into, and the rectangle it is shown in is scaled up to that window's
// device pixels, again whenever the window's DPI changes.
class ScaledDevice : public ForwardingDevice {
public:
    ScaledDevice(std::unique_ptr<MediaDevice> device, HWND display) : ForwardingDevice(std::move(device)), display_(display)
    {
        ::SetWindowSubclass(display_, resized, kSubclass, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ScaledDevice() override
    {
        forgetPictureIn(display_, picture_);
        ::RemoveWindowSubclass(display_, resized, kSubclass);
    }
    ScaledDevice(const ScaledDevice&) = delete;
    ScaledDevice& operator=(const ScaledDevice&) = delete;

    std::optional<Size> naturalSize() override
    {
        const std::optional<Size> size = ForwardingDevice::naturalSize();
        if (!size)
            return size;
        const Scale s = scaleOf(display_);
        picture_ = PictureSize{Size{s.layout(size->width), s.layout(size->height)}, *size};
        showPictureIn(display_, picture_);
        return picture_.layout;
    }

    void setDisplayRect(const Bounds& rect) override
    {
        rect_ = rect;
        show();
    }

private:
    static constexpr UINT_PTR kSubclass = 4;

    // Sized as the panel is, so that a picture over the whole panel covers its device pixels.
    void show()
    {
        const Scale s = scaleOf(display_);
        shownAt_ = s.dpi();
        ForwardingDevice::setDisplayRect(Bounds{s.device(rect_.left), s.device(rect_.top), s.width(rect_.width), s.height(rect_.height)});
    }

    static LRESULT CALLBACK resized(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        auto* device = reinterpret_cast<ScaledDevice*>(self);
        if (message == WM_SIZE && device->shownAt_ && scaleOf(window).dpi() != device->shownAt_)
            device->show();
        return ::DefSubclassProc(window, message, wParam, lParam);
    }

    HWND display_;
    Bounds rect_;
    UINT shownAt_ = 0;
    PictureSize picture_;
};

}  // namespace


std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display)
{
    HWND window = windowOf(display);
    std::unique_ptr<MediaDevice> device =
        make ? make(path, window ? std::optional<uintptr_t>(reinterpret_cast<uintptr_t>(window)) : std::nullopt)
             : nullptr;
    if (!device)
        throw Error("このファイルは開けません");
    if (!window)
        return device;
    return std::make_unique<ScaledDevice>(std::move(device), window);
}

}  // namespace platform::win32
