#include "Win32Fixture.h"

using namespace win32test;

namespace {

// The colour at x,y of window's client area as the screen shows it.
COLORREF pixelAt(HWND window, int x, int y)
{
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

// The control panel is black behind its buttons; a panel's raised one-pixel bevel lies inside
// its own area, no frame around it takes pixels from what it shows.
TEST_F(Win32Test, FormsShowTheirColourAndAPanelItsRaisedBevelInside)
{
    platform::Form panelForm(BorderStyle::ToolWindow, 104, 50, "panel");
    panelForm.setColor(platform::Color::Black);
    platform::Button stop(&panelForm, 3, 0, 16, 16, "□");
    platform::Form video(BorderStyle::None, 200, 100, "Kinemo");
    video.setColor(platform::Color::White);
    platform::Panel picture(&video, 0, 0, 200, 100);
    picture.setColor(platform::Color::Black);
    panelForm.show();
    video.show();
    EXPECT_EQ(pixelAt(windowOf(panelForm), 60, 40), RGB(0, 0, 0)) << "the panel's background";
    EXPECT_FALSE(::GetWindowLongW(windowOf(picture), GWL_EXSTYLE) & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    RECT client{};
    ::GetClientRect(windowOf(picture), &client);
    EXPECT_EQ(client.right, 200) << "the whole panel is client area";
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(pixelAt(windowOf(picture), 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "lit top-left";
    EXPECT_EQ(pixelAt(windowOf(picture), 199, 99), ::GetSysColor(COLOR_BTNSHADOW)) << "shaded bottom-right";
    EXPECT_EQ(pixelAt(windowOf(picture), 1, 1), RGB(0, 0, 0)) << "one pixel wide";
    picture.setBeveled(false);
    EXPECT_EQ(pixelAt(windowOf(picture), 0, 0), RGB(0, 0, 0)) << "no bevel";
}

}  // namespace
