/*
 * Works out the DPI a window is shown at and hands it on as a Scale, or as the frame size that
 * goes with one. Functions of newer Windows are looked up on first use, with an older call as the
 * fallback. showPictureIn leaves a pointer on the top-level window, which scaleOf reads for that
 * window and its children until forgetPictureIn takes it off.
 */
#include "platform/win32/Dpi.h"

namespace platform::win32 {

namespace {

// A function of USER32 that older Windows lack, looked up as the program runs, so that the
// program still starts there; nullptr where it is missing.
template <class Function>
Function user32Function(const char* name)
{
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 ? ::GetProcAddress(user32, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

const wchar_t* const kPictureProperty = L"KinemoPicture";

using DpiForWindow = UINT(WINAPI*)(HWND);
using DpiForSystem = UINT(WINAPI*)();
using AdjustWindowRectForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

Scale systemScale()
{
    static const auto dpiForSystem = user32Function<DpiForSystem>("GetDpiForSystem");
    if (dpiForSystem)
        return Scale(dpiForSystem());
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return Scale(static_cast<UINT>(dpi));
}

Scale scaleOf(HWND window)
{
    static const auto dpiForWindow = user32Function<DpiForWindow>("GetDpiForWindow");
    const UINT dpi = dpiForWindow && window ? dpiForWindow(window) : systemScale().dpi();
    HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
    return Scale(dpi, root ? static_cast<const PictureSize*>(::GetPropW(root, kPictureProperty)) : nullptr);
}

void showPictureIn(HWND window, const PictureSize& picture)
{
    // The property holds the picture's address, not a copy, so the picture must stay alive and in
    // place until forgetPictureIn is called for it.
    if (HWND root = ::GetAncestor(window, GA_ROOT))
        ::SetPropW(root, kPictureProperty, const_cast<PictureSize*>(&picture));
}

void forgetPictureIn(HWND window, const PictureSize& picture)
{
    HWND root = ::GetAncestor(window, GA_ROOT);
    if (root && ::GetPropW(root, kPictureProperty) == &picture)
        ::RemovePropW(root, kPictureProperty);
}

RECT frameAt(const Scale& scale, DWORD style, DWORD exStyle)
{
    static const auto adjustForDpi = user32Function<AdjustWindowRectForDpi>("AdjustWindowRectExForDpi");
    // From an empty rectangle the edges come back as offsets around a client area of no size: left
    // and top zero or negative, right minus left the width the frame adds.
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, scale.dpi());
    else
        ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame;
}

}  // namespace platform::win32
