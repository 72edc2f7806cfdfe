#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, FormsHaveTheStylesOfTheirBorderAndTheirExactGeometry)
{
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 101, 31, "コントロール");
    panel.setAlwaysOnTop(true);
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    for (platform::Form* form : {&video, &panel, &dialog}) {
        form->setLeft(40);
        form->setTop(30);
        form->show();
    }

    const auto style = [](const platform::Form& f) { return ::GetWindowLongW(windowOf(f), GWL_STYLE); };
    const auto exStyle = [](const platform::Form& f) { return ::GetWindowLongW(windowOf(f), GWL_EXSTYLE); };
    EXPECT_FALSE(style(video) & WS_CAPTION) << "borderless popup";
    EXPECT_TRUE(style(video) & WS_POPUP);
    EXPECT_TRUE(style(panel) & WS_CAPTION);
    EXPECT_TRUE(exStyle(panel) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle(panel) & WS_EX_TOPMOST);
    EXPECT_FALSE(exStyle(video) & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle(dialog) & WS_EX_DLGMODALFRAME);
    for (platform::Form* form : {&video, &panel, &dialog}) {
        EXPECT_FALSE(style(*form) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) << form->caption();
        EXPECT_EQ(windowText(windowOf(*form)), form->caption());
        const RECT outer = windowRect(windowOf(*form));
        EXPECT_EQ(outer.left, form->left());
        EXPECT_EQ(outer.top, form->top());
        EXPECT_EQ(outer.right - outer.left, form->width()) << form->caption();
        EXPECT_EQ(outer.bottom - outer.top, form->height()) << form->caption();
        RECT client{};
        ::GetClientRect(windowOf(*form), &client);
        EXPECT_EQ(client.right, form->clientWidth()) << form->caption();
        EXPECT_EQ(client.bottom, form->clientHeight()) << form->caption();
    }
}

TEST_F(Win32Test, AMoveByTheUserReachesTheForm)
{
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    panel.setLeft(14);
    panel.setTop(380);
    panel.show();
    // As a drag by the caption ends: the window is moved, not the layer.
    ::SetWindowPos(windowOf(panel), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(panel.left(), 200);
    EXPECT_EQ(panel.top(), 150);
    EXPECT_EQ(panel.clientWidth(), 104) << "the size stays";
    panel.setLeft(30);
    EXPECT_EQ(windowRect(windowOf(panel)).left, 30) << "and the layer still moves it";
}

// No form is resized by the user: a size from elsewhere, as Wine passes on a window manager's late
// answer to an earlier resize, is put back, and the layer's own resizes still take.
TEST_F(Win32Test, ASizeFromElsewhereIsPutBackAndTheLayersOwnTakes)
{
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    video.show();
    ::SetWindowPos(windowOf(video), nullptr, 0, 0, 1024, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT shown = windowRect(windowOf(video));
    EXPECT_EQ(shown.right - shown.left, 320);
    EXPECT_EQ(shown.bottom - shown.top, 240);
    video.setWidth(1024);
    video.setHeight(768);
    shown = windowRect(windowOf(video));
    EXPECT_EQ(shown.right - shown.left, 1024);
    EXPECT_EQ(shown.bottom - shown.top, 768);
}

TEST_F(Win32Test, FrameMarginsAreWindowsOwnAndTheWorkAreaLiesOnTheScreen)
{
    const platform::Margins none = backend->frameMargins(BorderStyle::None);
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
    const platform::Margins tool = backend->frameMargins(BorderStyle::ToolWindow);
    EXPECT_EQ(tool.top - tool.bottom, ::GetSystemMetrics(SM_CYSMCAPTION)) << "a thin caption";
    const platform::Margins dialog = backend->frameMargins(BorderStyle::Dialog);
    EXPECT_EQ(dialog.top - dialog.bottom, ::GetSystemMetrics(SM_CYCAPTION));
    const platform::Rect screen = backend->screen();
    const platform::Rect work = backend->workArea();
    EXPECT_EQ(screen.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(work.left, screen.left);
    EXPECT_LE(work.bottom, screen.bottom);
    EXPECT_GT(work.bottom - work.top, 0);
}

// WM_CLOSE, from Alt+F4 or a task bar, is the form's to answer: the panel's handler runs, a
// dialog without one stays.
TEST_F(Win32Test, ACloseRequestRunsTheFormsHandler)
{
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "dialog");
    int closes = 0;
    panel.onCloseRequest = [&] { ++closes; };
    panel.show();
    dialog.show();
    ::PostMessageW(windowOf(panel), WM_CLOSE, 0, 0);
    ::PostMessageW(windowOf(dialog), WM_CLOSE, 0, 0);
    runFor(*backend, 200);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.visible());
    EXPECT_TRUE(::IsWindowVisible(windowOf(dialog)));
}

TEST_F(Win32Test, DroppedFilesReachTheFormsDropHandler)
{
    platform::Form form(BorderStyle::ToolWindow, 104, 50, "panel");
    std::vector<std::string> dropped;
    form.setDropHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
    form.show();
    EXPECT_TRUE(::GetWindowLongW(windowOf(form), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ::PostMessageW(windowOf(form), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\動画\\a.avi", L"C:\\b.mpg"})), 0);
    runFor(*backend, 300);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\動画\\a.avi", "C:\\b.mpg"}));
}

// Under a window manager, Wine hands a window the focus the manager offers it only if the window
// takes it as it would a click on its menu. The frameless video window takes clicks in it, and
// the manager's offers only while no other window of the program is active.
TEST_F(Win32Test, AFramelessFormTakesClicksButNotAWindowManagersOfferWhileAnotherFormIsActive)
{
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    video.show();
    panel.show();
    struct Case {
        const platform::Form* offered;
        const platform::Form* active;
        WORD hit;
        bool refused;
        const char* what;
    } cases[] = {
        {&video, &panel, HTCLIENT, false, "a click in the video window"},
        {&video, &panel, HTMENU, true, "the manager's offer of the video window while the panel is active"},
        {&video, &video, HTMENU, false, "the manager's offer of the video window while it is active"},
        {&panel, &video, HTMENU, false, "the manager's offer of the panel, which has a frame"},
    };
    for (const Case& c : cases) {
        ::SetActiveWindow(windowOf(*c.active));
        ASSERT_EQ(::GetActiveWindow(), windowOf(*c.active)) << c.what;
        HWND offered = windowOf(*c.offered);
        const LRESULT answer = ::SendMessageW(offered, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(offered),
                                              MAKELPARAM(c.hit, WM_LBUTTONDOWN));
        EXPECT_EQ(answer == MA_NOACTIVATE, c.refused) << c.what;
    }
}

// The run's main form, made by the application as the program makes its video window.
struct VideoForm : platform::Form {
    VideoForm() : Form(BorderStyle::None, 320, 240, "Kinemo") {}
};

// The frames have no close buttons, but Windows (or a window manager under Wine) may still ask.
TEST_F(Win32Test, ASystemCloseEndsTheRunFromTheMainFormAndIsRefusedByTheOthers)
{
    VideoForm* video = nullptr;
    app.createForm(video);
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    video->show();
    panel.show();
    // Sent, not posted: the end of the run leaves no step of a loop behind for the next test.
    ::SendMessageW(windowOf(panel), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindowVisible(windowOf(panel)));
    EXPECT_FALSE(app.terminated());
    ::SendMessageW(windowOf(*video), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(panel.visible());
    EXPECT_FALSE(::IsWindowVisible(windowOf(*video)));
}

HWND watchedForHides = nullptr;
int hidesSeen = 0;

// Named, not a lambda: 32-bit Windows calls hook procedures as stdcall.
LRESULT CALLBACK countHides(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == watchedForHides && call->message == WM_SHOWWINDOW && !call->wParam)
        ++hidesSeen;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A window manager forgets which windows a form owns while it is hidden. As the form shows again,
// the ones still on the screen are linked to it anew without being hidden on the way (a busy
// window manager can lose a window hidden and shown again at once), each as enabled as it was:
// disabled, as under a modal window, or not.
TEST_F(Win32Test, AFormShownAgainKeepsTheWindowsItOwnsOnTheScreenAndAsEnabledAsTheyWere)
{
    VideoForm* video = nullptr;
    app.createForm(video);
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    panel.setAlwaysOnTop(true);
    video->show();
    panel.show();
    ASSERT_EQ(::GetWindow(windowOf(panel), GW_OWNER), windowOf(*video));
    for (const bool enabled : {true, false}) {
        ::EnableWindow(windowOf(panel), enabled);
        video->hide();
        watchedForHides = windowOf(panel);
        hidesSeen = 0;
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, countHides, nullptr, ::GetCurrentThreadId());
        video->show();
        ::UnhookWindowsHookEx(hook);
        EXPECT_EQ(hidesSeen, 0) << (enabled ? "enabled" : "disabled");
        EXPECT_TRUE(::IsWindowVisible(windowOf(panel)));
        EXPECT_EQ(::IsWindowEnabled(windowOf(panel)) != FALSE, enabled);
        EXPECT_TRUE(stackedAbove(windowOf(panel), windowOf(*video)));
    }
}

}  // namespace
