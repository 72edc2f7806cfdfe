/*
 * Sends a scroll bar's parent the notifications that Windows sends for its arrows, trough and
 * ends, and checks the position after each, then the range and position held by the native
 * control.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, ScrollBarArrowsTakeTheLineStepAndTheTroughThePageStep)
{
    platform::Form form(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::ScrollBar bar(&form, 0, 0, 101, 14);
    bar.setMax(1000);
    bar.setLineStep(7);
    bar.setPageStep(100);
    form.show();
    HWND parent = ::GetParent(windowOf(bar));
    const auto request = [&](WORD code) {
        ::SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(windowOf(bar)));
        return bar.position();
    };
    // The steps add up from 0: 0 + 7 = 7, + 100 = 107, - 7 = 100, - 100 = 0.
    EXPECT_EQ(request(SB_LINERIGHT), 7);
    EXPECT_EQ(request(SB_PAGERIGHT), 107);
    EXPECT_EQ(request(SB_LINELEFT), 100);
    EXPECT_EQ(request(SB_PAGELEFT), 0);
    EXPECT_EQ(request(SB_RIGHT), 1000);
    EXPECT_EQ(request(SB_LEFT), 0);
    bar.setPosition(420);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(windowOf(bar), SB_CTL, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 1000);
    EXPECT_EQ(info.nPos, 420);
}

}  // namespace
