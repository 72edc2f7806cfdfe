/*
 * Converts decoded video pictures to 32-bit pixels and shows the latest one in a child window
 * through GDI. convertToBgrx fills a buffer, present swaps that buffer in and draws it at once,
 * and WM_PAINT finds its Picture through the window's user data and has paint draw the same frame
 * again. The shown pixels and their size are shared by both paths and change only under
 * shownLock_.
 */
#include "platform/mf/Picture.h"

#include <algorithm>

#include "platform/system/Error.h"

namespace platform::mf {

namespace {

uint32_t bgrxFromYuv(int y, int u, int v)
{
    // Fixed-point arithmetic scaled by 256, with 128 added to round. With neutral chroma (u = v =
    // 128), y = 16 gives 128 >> 8 = 0 and y = 235 gives 65390 >> 8 = 255.
    const int luma = 298 * (y - 16) + 128;
    const int blue = u - 128;
    const int red = v - 128;
    // Input outside the studio range would otherwise spill into the neighbouring channel: y = 255
    // gives 278 before the clamp, y = 0 gives -19.
    const auto channel = [](int value) { return static_cast<uint32_t>(std::clamp(value >> 8, 0, 255)); };
    return channel(luma + 516 * blue) | channel(luma - 100 * blue - 208 * red) << 8 | channel(luma + 409 * red) << 16;
}

const wchar_t* const kPictureClass = L"KinemoPicture";

LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive while CreateWindowExW is still running, as the constructor
    // stores the pointer only afterwards.
    auto* picture = reinterpret_cast<Picture*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCHITTEST:
        // The panel under the picture takes the mouse: the video window is dragged by it.
        return HTTRANSPARENT;
    // Claims the background as erased; draw covers the whole client area, so erasing first would
    // only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        if (picture)
            picture->paint(dc);
        ::EndPaint(window, &paint);
        return 0;
    }
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerPictureClass()
{
    // Runs once per process, since registering the same class name again would fail. A failure is
    // remembered too, and each later call throws.
    static const bool registered = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = pictureProcedure;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = kPictureClass;
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        return ::RegisterClassW(&type) != 0;
    }();
    if (!registered)
        throw Error("動画の表示先を作れません");
}

}  // namespace

void convertToBgrx(const DecodedPicture& picture, std::vector<uint32_t>& pixels)
{
    const int width = picture.width;
    pixels.resize(static_cast<size_t>(width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // With a negative pitch this steps back through memory, so bottom-up pictures still come
        // out top row first.
        const uint8_t* row = picture.top + y * picture.pitch;
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * width;
        switch (picture.format) {
        case PixelFormat::Nv12: {
            // Each chroma row serves two picture rows and each U, V pair two pixels. With
            // planeRows 1088, row 3 reads chroma row 1089, and x = 5 takes bytes 4 and 5.
            const uint8_t* chroma = picture.top + (picture.planeRows + y / 2) * picture.pitch;
            for (int x = 0; x < width; ++x)
                out[x] = bgrxFromYuv(row[x], chroma[x & ~1], chroma[(x & ~1) + 1]);
            break;
        }
        case PixelFormat::Yuy2:
            for (int x = 0; x < width; ++x) {
                // Four bytes, Y U Y V, hold two pixels. For x = 5 the group starts at byte 8 and
                // the luma is its third byte.
                const uint8_t* pair = row + (x & ~1) * 2;
                out[x] = bgrxFromYuv(pair[(x & 1) * 2], pair[1], pair[3]);
            }
            break;
        case PixelFormat::Rgb32:
            std::copy_n(reinterpret_cast<const uint32_t*>(row), width, out);
            break;
        case PixelFormat::Rgb24:
            for (int x = 0; x < width; ++x)
                out[x] = row[x * 3] | row[x * 3 + 1] << 8 | static_cast<uint32_t>(row[x * 3 + 2]) << 16;
            break;
        }
    }
}

Picture::Picture(HWND panel)
{
    registerPictureClass();
    window_ = ::CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, panel,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window_)
        throw Error("動画の表示先を作れません");
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Picture::~Picture()
{
    ::DestroyWindow(window_);
}

void Picture::place(const Bounds& rect)
{
    ::SetWindowPos(window_, HWND_TOP, rect.left, rect.top, rect.width, rect.height, SWP_NOACTIVATE);
    ::InvalidateRect(window_, nullptr, FALSE);
}

void Picture::present(std::vector<uint32_t>& frame, Size size)
{
    HDC dc = ::GetDC(window_);
    {
        std::lock_guard lock(shownLock_);
        // Only the buffers change hands, no pixels are copied. The size must change under the same
        // lock, because draw checks one against the other.
        shown_.swap(frame);
        shownSize_ = size;
        draw(dc);
    }
    ::ReleaseDC(window_, dc);
}

void Picture::paint(HDC dc)
{
    std::lock_guard lock(shownLock_);
    draw(dc);
}

// Stretched over the whole window, as the display rectangle asks; black before the first frame.
void Picture::draw(HDC dc)
{
    // Callers already hold shownLock_; std::mutex is not recursive, so locking here again would
    // deadlock.
    RECT client;
    ::GetClientRect(window_, &client);
    // StretchDIBits reads as many pixels as the header promises, so a buffer that doesn't match
    // its size is never passed on.
    if (shown_.empty() || shown_.size() != static_cast<size_t>(shownSize_.width) * shownSize_.height) {
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = shownSize_.width;
    format.bmiHeader.biHeight = -shownSize_.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, shownSize_.width, shownSize_.height, shown_.data(), &format,
                    DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace platform::mf
