#include "Win32Fixture.h"
#include "platform/win32/Dpi.h"

using namespace win32test;

namespace {

// Layout pixels to a DPI's device pixels and back, as MulDiv rounds; in a window showing a
// picture, whole multiples of its layout size are its device size's multiples.
TEST(Scale, RoundsToTheNearestPixelAndKeepsAPicturesOwnPixels)
{
    struct Case {
        UINT dpi;
        int layout, device, back;
    };
    for (const Case c : {Case{96, 107, 107, 107}, Case{120, 107, 134, 107}, Case{144, 107, 161, 107},
                         Case{144, -14, -21, -14}, Case{192, 683, 1366, 683}, Case{144, 683, 1025, 683}}) {
        const platform::win32::Scale scale(c.dpi);
        EXPECT_EQ(scale.device(c.layout), c.device) << c.dpi << " dpi, " << c.layout;
        EXPECT_EQ(scale.layout(c.device), c.back) << c.dpi << " dpi, " << c.device;
        EXPECT_EQ(scale.width(c.layout), c.device) << "no picture: a size as any other";
    }
    EXPECT_EQ(platform::win32::Scale(0).dpi(), 96u) << "a window without a DPI of its own";

    // 160x121 picture pixels are 107x81 layout pixels at 144 dpi, which would round to 161x122.
    const platform::win32::PictureSize picture{{107, 81}, {160, 121}};
    const platform::win32::Scale scale(144, &picture);
    EXPECT_EQ(scale.width(107), 160);
    EXPECT_EQ(scale.height(81), 121);
    EXPECT_EQ(scale.width(214), 320) << "twice the size";
    EXPECT_EQ(scale.height(162), 242);
    EXPECT_EQ(scale.width(108), 162) << "any other width";
    EXPECT_EQ(scale.height(0), 0);
    EXPECT_EQ(scale.device(107), 161) << "a position is no size";
}

// A window moved onto a monitor of another DPI takes the rectangle Windows suggests; that is no
// move of the user's, and its controls are laid out and lettered anew.
TEST_F(Win32Test, ADpiChangeMovesTheFormWhereWindowsSuggestsAndLaysItOutAnew)
{
    platform::Form form(BorderStyle::Dialog, 210, 100, "dpi");
    platform::Button button(&form, 20, 30, 60, 22, "OK");
    form.setLeft(40);
    form.setTop(30);
    form.show();
    HWND window = windowOf(form);
    HWND control = windowOf(button);
    ::SetWindowPos(control, nullptr, 0, 0, 5, 5, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(control, WM_SETFONT, 0, FALSE);

    RECT suggested{100, 80, 100 + form.width() + 10, 80 + form.height() + 10};
    const UINT dpi = platform::win32::scaleOf(window).dpi();
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    const RECT outer = windowRect(window);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 80);
    EXPECT_EQ(outer.right - outer.left, form.width() + 10);
    EXPECT_EQ(form.left(), 40) << "the layer keeps its own place for the form";
    const platform::win32::Scale scale(dpi);
    RECT bounds = windowRect(control);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.right - bounds.left, scale.device(60)) << "the control laid out again";
    EXPECT_EQ(bounds.bottom - bounds.top, scale.device(22));
    EXPECT_NE(::SendMessageW(control, WM_GETFONT, 0, 0), 0) << "and lettered again";
}

}  // namespace
