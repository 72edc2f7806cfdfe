/*
 * Checks that texts, clicks, check marks and sizes agree between the layer's controls and the
 * windows behind them. Messages are sent straight to the windows and the results read back from
 * both sides, so no message loop has to run.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, ControlsShowTheirJapaneseTextsAndReportClicks)
{
    platform::Form form(BorderStyle::Dialog, 200, 100, "設定");
    platform::Button button(&form, 10, 10, 60, 20, "追加");
    platform::CheckBox check(&form, 10, 40, 120, 20, "指定範囲を繰り返す");
    platform::Label label(&form, 10, 70, 100, 16, "ステップ");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    form.show();
    EXPECT_EQ(windowText(windowOf(button)), "追加");
    EXPECT_EQ(windowText(windowOf(check)), "指定範囲を繰り返す");
    EXPECT_EQ(windowText(windowOf(label)), "ステップ");
    ::SendMessageW(windowOf(button), BM_CLICK, 0, 0);
    ::SendMessageW(windowOf(check), BM_CLICK, 0, 0);
    // BM_CLICK was sent, not posted, so the handler has already run here.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(check.checked());
    EXPECT_EQ(::SendMessageW(windowOf(check), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The other direction: the layer sets the mark and the window has to follow.
    check.setChecked(false);
    EXPECT_EQ(::SendMessageW(windowOf(check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const RECT r = windowRect(windowOf(button));
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 20);
}

TEST_F(Win32Test, LabelsGrowToTheirTextAndKeepALargerDesignedWidth)
{
    platform::Form form(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    platform::Label total(&form, 232, 96, 4, 12, "");
    platform::Label caption(&form, 144, 96, 94, 12, "ab");
    form.show();
    // Measures the window itself, since the layer's own width() does not follow the text.
    const auto width = [](const platform::Widget& w) {
        const RECT r = windowRect(windowOf(w));
        return r.right - r.left;
    };
    EXPECT_EQ(width(total), 4);
    total.setText("50");
    const int two = width(total);
    EXPECT_GT(two, 4);
    total.setText("12345");
    EXPECT_GT(width(total), two);
    EXPECT_EQ(total.width(), 4) << "the layer keeps the designed width";
    // The short text needs less than the designed 94, so the label does not shrink to it.
    EXPECT_EQ(width(caption), 94);
}

}  // namespace
