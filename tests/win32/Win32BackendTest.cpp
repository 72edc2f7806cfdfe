/*
 * Tests the Win32 backend through real windows: the layer's forms and controls are created, native
 * messages or synthetic input are sent to them, and both the layer's state and what Windows
 * reports are checked. Actions that must happen inside a running loop are queued with whenUp or
 * whenReady, whose thread timers fire in whatever loop is dispatching, be it the main loop, a
 * modal form's or a system dialog's. Posted input needs such a loop, while sent messages act at
 * once. Timers, focus, key state and the quit message belong to the thread, so tests running one
 * after another share them.
 */
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>  // DROPFILES

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <vector>
#include <memory>
#include <string>

#include "../platform/TemporaryFolder.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSession.h"
#include "platform/system/windows/Encoding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Widget.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Peer.h"

namespace {

using platform::BorderStyle;
using platform::win32::windowOf;

// The Win32 backend with the layer's own application object; the forms a test makes go
// before the application.
class Win32Test : public ::testing::Test {
protected:
    // Declared before app, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the application goes while its backend still exists.
    std::unique_ptr<platform::Backend> backend = platform::win32::makeBackend({});
    platform::Application app{*backend, {}};
};

// Steps waiting for their timer, keyed by timer id. The map is needed because a timer procedure
// receives the id but no pointer to data of its own.
std::map<UINT_PTR, std::function<void()>>& pendingSteps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

// Named, not a lambda: 32-bit Windows calls timer and enumeration procedures as stdcall.
void CALLBACK runPendingStep(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The step is taken out and its entry erased before it runs. A step may queue further steps,
    // whose timers may get this id again, and it may stay blocked in a modal loop for a long time.
    const std::function<void()> due = std::move(pendingSteps()[id]);
    pendingSteps().erase(id);
    due();
}

// Runs step from inside whatever loop is running ms from now.
void whenUp(int ms, std::function<void()> step)
{
    // Without a window, SetTimer ignores the id passed in and returns a new one, which becomes the
    // key. The procedure runs only when a loop dispatches WM_TIMER, so storing the step after this
    // call is early enough.
    const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), runPendingStep);
    pendingSteps()[id] = std::move(step);
}

// Runs step from inside whatever loop is running, once ready() holds, or after ten seconds
// when it never does (the test's own checks then fail).
void whenReady(std::function<bool()> ready, std::function<void()> step, int pollsLeft = 500)
{
    // Each poll is a new one-shot timer that hands both functions on to the next. 500 polls of 20
    // ms make ten seconds; runUntil passes 1000 and so gets twenty. The lambda is mutable because
    // it moves its captures away.
    whenUp(20, [ready = std::move(ready), step = std::move(step), pollsLeft]() mutable {
        if (ready() || pollsLeft == 0)
            step();
        else
            whenReady(std::move(ready), std::move(step), pollsLeft - 1);
    });
}

std::string windowText(HWND window)
{
    // The buffer bounds the result: a longer title is cut to 511 characters and the terminator.
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return platform::narrowed(text);
}

RECT windowRect(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

TEST_F(Win32Test, FormsHaveTheStylesOfTheirBorderAndTheirExactGeometry)
{
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 101, 31, "コントロール");
    panel.setAlwaysOnTop(true);
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    // The forms are placed before they are shown, so the checks below also prove that a position
    // set on a hidden form reaches its window.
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
        // The window rectangle includes the frame and must match width() and height(). The client
        // rectangle starts at 0,0, so its right and bottom are directly the client size.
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
    // SetWindowPos notifies the window procedure before it returns, so the form already knows its
    // new place and no loop has to run.
    EXPECT_EQ(panel.left(), 200);
    EXPECT_EQ(panel.top(), 150);
    EXPECT_EQ(panel.clientWidth(), 104) << "the size stays";
    // Moves from the layer again, to show that the position taken over from Windows has not cut
    // the link in the other direction.
    panel.setLeft(30);
    EXPECT_EQ(windowRect(windowOf(panel)).left, 30) << "and the layer still moves it";
}

TEST_F(Win32Test, FrameMarginsAreWindowsOwnAndTheWorkAreaLiesOnTheScreen)
{
    const platform::Margins none = backend->frameMargins(BorderStyle::None);
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
    const platform::Margins tool = backend->frameMargins(BorderStyle::ToolWindow);
    // Both margins contain the same border, and the top one also holds the caption. With a border
    // of 3 and a caption of 20, 23 - 3 leaves 20.
    EXPECT_EQ(tool.top - tool.bottom, ::GetSystemMetrics(SM_CYSMCAPTION)) << "a thin caption";
    const platform::Margins dialog = backend->frameMargins(BorderStyle::Dialog);
    // The same difference for a dialog, but against the full caption height instead of the small
    // one of tool windows.
    EXPECT_EQ(dialog.top - dialog.bottom, ::GetSystemMetrics(SM_CYCAPTION));
    const platform::Rect screen = backend->screen();
    const platform::Rect work = backend->workArea();
    EXPECT_EQ(screen.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(work.left, screen.left);
    EXPECT_LE(work.bottom, screen.bottom);
    EXPECT_GT(work.bottom - work.top, 0);
}

TEST_F(Win32Test, ControlsShowTheirJapaneseTextsAndReportClicks)
{
    platform::Form form(BorderStyle::Dialog, 200, 100, "設定");
    platform::Button button(&form, 10, 10, 60, 20, "追加");
    platform::CheckBox check(&form, 10, 40, 120, 20, "指定範囲を繰り返す");
    platform::Label label(&form, 10, 70, 100, 16, "ステップ");
    int clicks = 0;
    // Counts clicks, so that the check below catches a click reported twice as well as one that is
    // lost.
    button.onClick = [&] { ++clicks; };
    form.show();
    EXPECT_EQ(windowText(windowOf(button)), "追加");
    EXPECT_EQ(windowText(windowOf(check)), "指定範囲を繰り返す");
    EXPECT_EQ(windowText(windowOf(label)), "ステップ");
    ::SendMessageW(windowOf(button), BM_CLICK, 0, 0);
    ::SendMessageW(windowOf(check), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // BM_CLICK is sent, not posted, so the layer's state and the native check mark can be compared
    // right away. The lines after it go the other way, from setChecked to the control.
    EXPECT_TRUE(check.checked());
    EXPECT_EQ(::SendMessageW(windowOf(check), BM_GETCHECK, 0, 0), BST_CHECKED);
    check.setChecked(false);
    EXPECT_EQ(::SendMessageW(windowOf(check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const RECT r = windowRect(windowOf(button));
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 20);
}

// The colour at x,y of window's client area as the screen shows it.
COLORREF pixelAt(HWND window, int x, int y)
{
    ::UpdateWindow(window);
    // The window is updated first, so a pending repaint is done before the pixel is read from its
    // client area.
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
    // The panel covers the whole client area of the white form, so a black pixel inside it comes
    // from the panel and not from the form behind.
    platform::Panel picture(&video, 0, 0, 200, 100);
    picture.setColor(platform::Color::Black);
    panelForm.show();
    video.show();
    EXPECT_EQ(pixelAt(windowOf(panelForm), 60, 40), RGB(0, 0, 0)) << "the panel's background";
    EXPECT_FALSE(::GetWindowLongW(windowOf(picture), GWL_EXSTYLE) & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    // If the bevel were a window frame, the client area would be smaller than the 200 by 100 the
    // panel was given.
    RECT client{};
    ::GetClientRect(windowOf(picture), &client);
    EXPECT_EQ(client.right, 200) << "the whole panel is client area";
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(pixelAt(windowOf(picture), 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "lit top-left";
    // 199,99 is the last pixel of a 200 by 100 area, where the shaded edges meet.
    EXPECT_EQ(pixelAt(windowOf(picture), 199, 99), ::GetSysColor(COLOR_BTNSHADOW)) << "shaded bottom-right";
    EXPECT_EQ(pixelAt(windowOf(picture), 1, 1), RGB(0, 0, 0)) << "one pixel wide";
    picture.setBeveled(false);
    EXPECT_EQ(pixelAt(windowOf(picture), 0, 0), RGB(0, 0, 0)) << "no bevel";
}

TEST_F(Win32Test, LabelsGrowToTheirTextAndKeepALargerDesignedWidth)
{
    platform::Form form(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    platform::Label total(&form, 232, 96, 4, 12, "");
    platform::Label caption(&form, 144, 96, 94, 12, "ab");
    form.show();
    // Asks Windows for the actual width, which may differ from the width the layer reports for the
    // same label.
    const auto width = [](const platform::Widget& w) {
        const RECT r = windowRect(windowOf(w));
        return r.right - r.left;
    };
    // With no text the label keeps its designed 4 pixels. Each longer text must then widen the
    // window, while width() stays at 4.
    EXPECT_EQ(width(total), 4);
    total.setText("50");
    const int two = width(total);
    EXPECT_GT(two, 4);
    total.setText("12345");
    EXPECT_GT(width(total), two);
    EXPECT_EQ(total.width(), 4) << "the layer keeps the designed width";
    // The text \"ab\" needs less than the designed 94 pixels, and the label does not shrink to it.
    EXPECT_EQ(width(caption), 94);
}

TEST_F(Win32Test, ScrollBarArrowsTakeTheLineStepAndTheTroughThePageStep)
{
    platform::Form form(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::ScrollBar bar(&form, 0, 0, 101, 14);
    bar.setMax(1000);
    bar.setLineStep(7);
    bar.setPageStep(100);
    form.show();
    // A scroll bar control reports to its parent, so the requests go to the parent's window, with
    // the bar's handle in lParam to tell which bar is meant.
    HWND parent = ::GetParent(windowOf(bar));
    const auto request = [&](WORD code) {
        ::SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(windowOf(bar)));
        return bar.position();
    };
    EXPECT_EQ(request(SB_LINERIGHT), 7);
    EXPECT_EQ(request(SB_PAGERIGHT), 107);
    EXPECT_EQ(request(SB_LINELEFT), 100);
    EXPECT_EQ(request(SB_PAGELEFT), 0);
    // The two ends jump to the limits whatever the steps are: 1000 is the maximum set above and 0
    // the minimum.
    EXPECT_EQ(request(SB_RIGHT), 1000);
    EXPECT_EQ(request(SB_LEFT), 0);
    bar.setPosition(420);
    // Reads the range back from the native control, to show that setMax and setPosition reach
    // Windows and not only the layer's own fields.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(windowOf(bar), SB_CTL, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 1000);
    EXPECT_EQ(info.nPos, 420);
}

TEST_F(Win32Test, ModalFormRunsANestedLoopWithTimersTickingAndOtherFormsDisabled)
{
    platform::Form main(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Button ok(&dialog, 160, 256, 41, 32, "OK");
    ok.onClick = [&] { dialog.close(); };
    main.show();
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    int ticksWhenClosed = 0;
    bool mainDisabled = false;
    // whenReady polls with a timer as well, so both this step and the ticks depend on the modal
    // loop dispatching WM_TIMER.
    whenReady([&] { return ticks >= 3; }, [&] {
        ticksWhenClosed = ticks;
        // Recorded now, because the main form is enabled again by the time showModal returns.
        mainDisabled = !::IsWindowEnabled(windowOf(main));
        ::SendMessageW(windowOf(ok), BM_CLICK, 0, 0);
    });
    dialog.showModal();
    EXPECT_GE(ticksWhenClosed, 3);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(::IsWindowEnabled(windowOf(main)));
    EXPECT_FALSE(::IsWindowVisible(windowOf(dialog)));
}

// Takes the first visible window of the dialog class #32770 and returns FALSE to stop the
// enumeration. The file dialogs have this class too, so the same search finds them.
BOOL CALLBACK takeMessageBox(HWND window, LPARAM result)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// The message box of the current thread, if one is up.
HWND messageBoxWindow()
{
    // Stays null when the enumeration meets no such window, which is what callers waiting with
    // whenReady test for.
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), takeMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(Win32Test, MessageBoxShowsItsTextWhileTimersTick)
{
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    std::string shownText;
    int ticksWhenDismissed = 0;
    // The tick count is tested first, so the step runs only when the box's own loop has delivered
    // timer messages and the box can be found.
    whenReady([&] { return ticks >= 3 && messageBoxWindow(); }, [&] {
        HWND box = messageBoxWindow();
        ASSERT_NE(box, nullptr);
        // 0xFFFF is the id of the static control that holds a message box's text.
        shownText = windowText(::GetDlgItem(box, 0xFFFF));
        ticksWhenDismissed = ticks;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    platform::showMessage("MCI デバイスがありません");
    EXPECT_EQ(shownText, "MCI デバイスがありません");
    EXPECT_GE(ticksWhenDismissed, 3);
}

TEST_F(Win32Test, FileDialogGivesTheChosenNameOrNothingWhenCancelled)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string chosen = std::string(folder) + "kinemo-dialog-test.VFL";
    platform::FileDialog dialog(platform::FileDialogKind::Save);
    dialog.setFilter("Play list files(*.VFL)|*.VFL");
    // The same dialog object is used twice, first confirmed and then cancelled, so the check after
    // the loop can tell whether a cancel leaves the earlier name alone.
    for (const bool answer : {true, false}) {
        // execute() blocks, so the answer is queued first and given from inside the dialog's own
        // loop, half a second after the dialog starts to come up.
        whenUp(500, [&] {
            HWND box = messageBoxWindow();
            ASSERT_NE(box, nullptr);
            // The name is put in both as a dialog message to the combo box and as the text of the
            // edit control, before OK is posted.
            if (answer) {
                // The file name box of the Explorer dialog.
                ::SendMessageW(box, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(platform::widened(chosen).c_str()));
                ::SetDlgItemTextW(box, edt1, platform::widened(chosen).c_str());
            }
            ::PostMessageW(box, WM_COMMAND, answer ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.execute(), answer);
        if (answer) {
            EXPECT_EQ(dialog.fileName(), chosen);
        }
    }
    EXPECT_EQ(dialog.fileName(), chosen) << "the name is kept after a cancel";
}

// The quit that ended an earlier test's loop is no part of the next one.
void dropStaleQuit()
{
    // Only WM_QUIT is filtered for and removed. The loop body is empty because taking the message
    // out is the whole work; other messages stay queued.
    MSG stale;
    while (::PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// Runs the main loop until done() holds, or for twenty seconds at the most.
void runUntil(platform::Backend& backend, std::function<bool()> done)
{
    dropStaleQuit();
    // The quit is posted by the step, so it comes either when done() holds or when the polls run
    // out. The caller has to check the result itself to tell the two apart.
    whenReady(std::move(done), [&] { backend.quit(); }, 1000);
    backend.runMainLoop();
}

// Runs the main loop for ms, so that what was posted is delivered as the keyboard's input is.
void runFor(platform::Backend& backend, int ms)
{
    dropStaleQuit();
    // Queued before the loop starts, since nothing after runMainLoop() runs until the quit has
    // ended it.
    whenUp(ms, [&] { backend.quit(); });
    backend.runMainLoop();
}

void setKeyHeld(BYTE key, bool held)
{
    // The whole table is read and written back, so only the one key changes. The high bit, 0x80,
    // marks a key as down in the calling thread's key state, which GetKeyState reads.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

bool stackedAbove(HWND above, HWND below);

// What a modal window leaves of the others, as a user meets it.
struct Input {
    // Two separate facts: an enabled window can take clicks and keys, while only one window of the
    // thread is active at a time. Comparison needs both to match, and the stream operator spells
    // them out in a failed check.
    bool enabled;
    bool active;
    bool operator==(const Input&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Input& input)
    {
        return out << (input.enabled ? "enabled" : "disabled") << (input.active ? ", active" : ", inactive");
    }
};

// GetActiveWindow looks at the calling thread only, so the answer does not depend on which program
// is in the foreground.
Input inputOf(const platform::Form& form)
{
    return {::IsWindowEnabled(windowOf(form)) != FALSE, ::GetActiveWindow() == windowOf(form)};
}

// The folder picker opened from the playlist editor, a message box from the picker: each
// takes the input from all the others, hidden ones too, and gives it back to exactly those;
// activation returns to the window that opened each.
TEST_F(Win32Test, NestedModalFormsTakeTheInputAndGiveItBackToTheWindowThatOpenedThem)
{
    // The nested loops below need to start with a queue that holds no quit from an earlier test.
    dropStaleQuit();
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    panel.setAlwaysOnTop(true);
    platform::Form editor(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    editor.setAlwaysOnTop(true);
    platform::Form picker(BorderStyle::Dialog, 299, 236, "読込むフォルダを選択してください");
    platform::Form setup(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    video.show();
    panel.show();
    ::SetActiveWindow(windowOf(panel));
    ::EnableWindow(windowOf(setup), FALSE);  // disabled by someone else: stays so

    // The state expected of each form that lies under a modal one, whether it is visible or
    // hidden.
    const Input off{false, false};
    std::vector<std::string> steps;
    // The steps nest as the windows do: this one runs in the editor's loop, the next in the
    // picker's and the innermost in the box's. Each is queued just before the call that blocks.
    whenReady([&] { return ::IsWindowVisible(windowOf(editor)); }, [&] {
        steps.push_back("editor");
        EXPECT_EQ(inputOf(editor), (Input{true, true}));
        for (const platform::Form* other : {&video, &panel, &picker, &setup})
            EXPECT_EQ(inputOf(*other), off) << other->caption() << " under the editor";
        whenReady([&] { return ::IsWindowVisible(windowOf(picker)); }, [&] {
            steps.push_back("picker");
            EXPECT_EQ(inputOf(picker), (Input{true, true})) << "the picker takes clicks and keys";
            for (const platform::Form* other : {&video, &panel, &editor, &setup})
                EXPECT_EQ(inputOf(*other), off) << other->caption() << " under the picker";
            // Ownership keeps the picker above the editor, since Windows places an owned window
            // over its owner. The stacking is checked as well because the editor is an
            // always-on-top form.
            EXPECT_EQ(::GetWindow(windowOf(picker), GW_OWNER), windowOf(editor));
            EXPECT_TRUE(stackedAbove(windowOf(picker), windowOf(editor))) << "not covered by the editor on top";
            whenReady([] { return messageBoxWindow() != nullptr; }, [&] {
                steps.push_back("box");
                // Only the enabled part is compared under the box, for the five forms including
                // the picker that opened it.
                for (const platform::Form* other : {&video, &panel, &editor, &picker, &setup})
                    EXPECT_FALSE(inputOf(*other).enabled) << other->caption() << " under the box";
                ::PostMessageW(messageBoxWindow(), WM_COMMAND, IDOK, 0);
            });
            // Blocks until the innermost step has posted OK, so the following check sees the
            // picker after it got the input back.
            platform::showMessage("ファイルがありません");
            EXPECT_EQ(inputOf(picker), (Input{true, true})) << "back to the picker after the box";
            picker.close();
            EXPECT_EQ(inputOf(editor), (Input{true, true})) << "the editor is active again as the picker hides";
        });
        picker.showModal();
        EXPECT_EQ(inputOf(editor), (Input{true, true}));
        // The picker was already disabled when it was shown from the editor's loop. Its own loop
        // restores that state, and the editor's loop enables it at the end.
        EXPECT_EQ(inputOf(picker), off) << "hidden, and still held by the editor's loop";
        editor.close();
        EXPECT_EQ(inputOf(panel), (Input{true, true})) << "the panel is active again as the editor hides";
    });
    editor.showModal();
    // Proves that the three steps ran once each and in this order; without it, checks inside a
    // step that did not run would go unnoticed.
    EXPECT_EQ(steps, (std::vector<std::string>{"editor", "picker", "box"}));
    for (const platform::Form* form : {&video, &panel, &editor, &picker})
        EXPECT_TRUE(inputOf(*form).enabled) << form->caption() << " after the editor";
    EXPECT_EQ(inputOf(panel), (Input{true, true}));
    EXPECT_FALSE(inputOf(setup).enabled) << "the loops gave back no more than they took";
}

// A file dialog takes the input from every window, not only its owner.
TEST_F(Win32Test, AFileDialogTakesTheInputFromEveryWindowAndGivesTheOwnerItsActivationBack)
{
    platform::Form video(BorderStyle::None, 320, 240, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    panel.setAlwaysOnTop(true);
    video.show();
    panel.show();
    ::SetActiveWindow(windowOf(panel));
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    dialog.setFilter("Movie files(*.AVI)|*.AVI");
    // Starts as true so that the check after execute() fails if the step did not run and record
    // the real state.
    bool videoEnabled = true;
    HWND owner = nullptr;
    // The file dialog is found by its window class, as a message box is, and then cancelled from
    // inside its own loop.
    whenReady([] { return messageBoxWindow() != nullptr; }, [&] {
        videoEnabled = ::IsWindowEnabled(windowOf(video));
        owner = ::GetWindow(messageBoxWindow(), GW_OWNER);
        ::PostMessageW(messageBoxWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(dialog.execute());
    EXPECT_FALSE(videoEnabled) << "the video window took input under the dialog";
    // The owner is the form that was active when the dialog was opened, not the one shown first.
    EXPECT_EQ(owner, windowOf(panel));
    EXPECT_EQ(inputOf(panel), (Input{true, true}));
    EXPECT_TRUE(inputOf(video).enabled);
}

TEST_F(Win32Test, ShortcutsOfTheFormRunAndAnEditBoxKeepsItsKeys)
{
    platform::Form form(BorderStyle::ToolWindow, 104, 50, "panel");
    platform::Edit edit(&form, 0, 0, 60, 18);
    int stops = 0;
    int opens = 0;
    // S is a shortcut without modifiers, and the second value in the other key turns it into
    // Control+O.
    form.setShortcuts({{{platform::Key::S}, [&] { ++stops; }}, {{platform::Key::O, true}, [&] { ++opens; }}});
    form.show();
    ::PostMessageW(windowOf(form), WM_KEYDOWN, 'S', 0);
    ::PostMessageW(windowOf(edit), WM_KEYDOWN, 'S', 0);
    // The state of Control is read when a key is delivered.
    whenUp(100, [&] {
        // Control goes down only in this later step. The two S presses were posted before the loop
        // began, and they would count as Control+S if the key were already held when they are
        // delivered.
        setKeyHeld(VK_CONTROL, true);
        ::PostMessageW(windowOf(edit), WM_KEYDOWN, 'O', 0);
    });
    runFor(*backend, 300);
    // The key state belongs to the thread and would otherwise still show Control as held in later
    // tests.
    setKeyHeld(VK_CONTROL, false);
    EXPECT_EQ(stops, 1) << "the edit box keeps S";
    EXPECT_EQ(opens, 1) << "Control+O is no input of an edit box";
    // The key press became a character only by passing through the loop's translation, and without
    // Shift it is a small letter.
    EXPECT_EQ(edit.text(), "s");
}

// Files dropped from Explorer arrive as WM_DROPFILES with the paths in UTF-16.
HDROP droppedFiles(const std::vector<std::wstring>& paths)
{
    // Counts each path with its terminator, plus the extra null that ends the list. For C:\a.avi
    // alone that is 1 + 8 + 1 = 10 characters, 20 bytes after the header.
    size_t characters = 1;
    for (const std::wstring& path : paths)
        characters += path.size() + 1;
    // GHND gives movable memory filled with zeros, so the terminators are already there and only
    // the characters have to be copied.
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The offset from the start of the block to the first path, which follows the header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& path : paths) {
        std::copy(path.begin(), path.end(), text);
        // Skips the path and its null, so the next path starts where the format expects it.
        text += path.size() + 1;
    }
    ::GlobalUnlock(memory);
    // The block is not freed here: the handle travels in the message's wParam and has to stay
    // valid until the window has read the paths.
    return static_cast<HDROP>(memory);
}

TEST_F(Win32Test, DroppedFilesReachTheFormsDropHandler)
{
    platform::Form form(BorderStyle::ToolWindow, 104, 50, "panel");
    std::vector<std::string> dropped;
    form.setDropHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
    form.show();
    // Windows lets Explorer drop files only on windows with this style, so the handler alone would
    // not be enough.
    EXPECT_TRUE(::GetWindowLongW(windowOf(form), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ::PostMessageW(windowOf(form), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\動画\\a.avi", L"C:\\b.mpg"})), 0);
    runFor(*backend, 300);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\動画\\a.avi", "C:\\b.mpg"}));
}

// Explorer's drops reach a window whatever its state; keys reach the keyboard's window.
TEST_F(Win32Test, NoDropAndNoKeyActsOnAFormUnderAModalOne)
{
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "panel");
    platform::Form editor(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    std::vector<std::string> dropped, droppedOnEditor;
    int stops = 0;
    panel.setDropHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
    panel.setShortcuts({{{platform::Key::S}, [&] { ++stops; }}});
    editor.setDropHandler([&](const std::vector<std::string>& paths) { droppedOnEditor = paths; });
    panel.show();
    dropStaleQuit();
    // True once no posted message is left in the queue, which tells that the drops and the key
    // have been handed to their windows.
    const auto delivered = [] { return !(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE); };
    whenReady([&] { return ::IsWindowVisible(windowOf(editor)); }, [&] {
        ::PostMessageW(windowOf(panel), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\a.avi"})), 0);
        ::PostMessageW(windowOf(panel), WM_KEYDOWN, 'S', 0);
        ::PostMessageW(windowOf(editor), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\b.avi"})), 0);
        // The editor may close only after delivery. With the editor gone, the panel would be
        // enabled again and could take its messages after all.
        whenReady(delivered, [&] { editor.close(); });
    });
    editor.showModal();
    EXPECT_TRUE(dropped.empty()) << "a drop on the panel under the editor";
    EXPECT_EQ(stops, 0) << "a key on the panel under the editor";
    // Shows that the drops were delivered at all, without which the empty results for the panel
    // would prove nothing.
    EXPECT_EQ(droppedOnEditor, std::vector<std::string>{"C:\\b.avi"}) << "the editor takes its own drops";
}

// The keyboard in the folder box: the arrows highlight a folder, Enter opens it as a
// double-click does.
TEST_F(Win32Test, EnterInTheFolderBoxOpensTheHighlightedFolder)
{
    const TemporaryFolder temporary;
    ASSERT_TRUE(::CreateDirectoryW(platform::widened(temporary.path() + "\\動画").c_str(), nullptr));
    platform::Form picker(BorderStyle::Dialog, 299, 236, "読込むフォルダを選択してください");
    platform::DirectoryList folders(&picker, 6, 24, 286, 178, 16);
    folders.setDirectory(temporary.path());
    picker.show();
    ::SetFocus(windowOf(folders));
    // Remembers the row of the open folder, so the last checks can tell that the highlight has
    // moved on from it.
    const int current = folders.itemIndex();
    ASSERT_EQ(folders.entries().back().name, "動画");
    ::PostMessageW(windowOf(folders), WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(windowOf(folders), WM_KEYDOWN, VK_RETURN, 0);
    // Ends as soon as the directory changes. If the keys do nothing, the loop stops after twenty
    // seconds and the comparison below fails.
    runUntil(*backend, [&] { return folders.directory() != temporary.path(); });
    EXPECT_EQ(folders.directory(), temporary.path() + "\\動画");
    EXPECT_NE(folders.itemIndex(), current);
    EXPECT_TRUE(folders.entries().back().current) << "the opened folder is the current one";
}

POINT centreOf(HWND window)
{
    // The result is in screen coordinates, as SetCursorPos and WindowFromPoint expect.
    const RECT r = windowRect(window);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer comes to rest at p, as a hand on the mouse brings it there.
void moveMouseTo(POINT p)
{
    ::SetCursorPos(p.x - 2, p.y);
    ::SetCursorPos(p.x, p.y);
}

// A snapshot taken at one moment of a hover, so that the checks can be made after the main loop
// has ended.
struct Hovered {
    bool hintShown = false;
    HWND tool = nullptr;  // the control whose hint is up
    std::string hint;
    HCURSOR cursor = nullptr;
};

Hovered whatIsShown()
{
    Hovered seen;
    HWND hints = platform::win32::hintWindow();
    seen.hintShown = hints && ::IsWindowVisible(hints);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The first message fills in the current tool and returns zero when there is none. Only then
    // is the text asked for, through a buffer of 80 characters that lpszText must point to.
    if (hints && ::SendMessageW(hints, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        wchar_t text[80] = {};
        tool.lpszText = text;
        ::SendMessageW(hints, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        // The tool's id is read as the window handle of the control it belongs to, which lets the
        // tests compare it with windowOf().
        seen.tool = reinterpret_cast<HWND>(tool.uId);
        seen.hint = platform::narrowed(text);
    }
    seen.cursor = ::GetCursor();
    return seen;
}

// Whether above lies above below among the screen's windows.
bool stackedAbove(HWND above, HWND below)
{
    // Walks from the topmost window downwards, so whichever of the two is met first is the higher
    // one. The answer is false when neither is found.
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == above)
            return true;
        if (w == below)
            return false;
    }
    return false;
}

TEST_F(Win32Test, HintsShowOnHoverWithTheHandCursorAndLeaveTheStackingAsItWas)
{
    platform::Form video(BorderStyle::None, 1024, 768, "Kinemo");
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    panel.setAlwaysOnTop(true);
    panel.setLeft(14);
    panel.setTop(600);
    platform::Button stop(&panel, 3, 0, 16, 16, "□", "Stop");
    platform::Button previous(&panel, 3, 16, 16, 15, "<<");
    platform::ScrollBar bar(&panel, 3, 32, 94, 15);
    bar.setHint("PositionSelecter");
    bar.setCursor(platform::Cursor::Hand);
    int stops = 0;
    stop.onClick = [&] { ++stops; };
    // The video window comes up over the whole screen after the panel, active, as a file plays.
    panel.show();
    video.show();
    // The rest of the test asks whether hints disturb this order, so it has to hold before any
    // hint appears.
    ASSERT_TRUE(stackedAbove(windowOf(panel), windowOf(video)));

    Hovered onStop, onPrevious, onBar;
    bool panelAboveAfterHints = false;
    HWND underStopAfterHints = nullptr;
    // Compares the tool as well, because a hint that is visible may still be the one of the
    // control hovered before.
    const auto hintUpFor = [](const platform::Widget& control) {
        return [&control] {
            const Hovered seen = whatIsShown();
            return seen.hintShown && seen.tool == windowOf(control);
        };
    };
    bool clicked = false;
    whenUp(50, [&] {
        moveMouseTo(centreOf(windowOf(stop)));
        whenReady(hintUpFor(stop), [&] {
            // The snapshot is taken before the pointer moves on, since both the hint and the
            // cursor change with it.
            onStop = whatIsShown();
            moveMouseTo(centreOf(windowOf(previous)));
            // Longer than a hint takes to come up.
            whenUp(1300, [&] {
                onPrevious = whatIsShown();
                moveMouseTo(centreOf(windowOf(bar)));
                whenReady(hintUpFor(bar), [&] {
                    onBar = whatIsShown();
                    // A point over the video form and well clear of the panel, whose top is at
                    // 600.
                    moveMouseTo(POINT{600, 300});
                    whenUp(600, [&] {
                        panelAboveAfterHints = stackedAbove(windowOf(panel), windowOf(video));
                        underStopAfterHints = ::WindowFromPoint(centreOf(windowOf(stop)));
                        // A click by the mouse's own input, routed to the window under the pointer.
                        moveMouseTo(centreOf(windowOf(stop)));
                        // Real mouse input goes to whatever window lies under the pointer. The
                        // click would miss the button if the video form or the hint window had
                        // come to lie above it.
                        INPUT press[2] = {};
                        press[0].type = press[1].type = INPUT_MOUSE;
                        press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                        press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                        ::SendInput(2, press, sizeof(INPUT));
                        clicked = true;
                    });
                });
            });
        });
    });
    // Both conditions are needed: clicked says the sequence has come to its end, and stops rises
    // only when the loop has delivered the queued click.
    runUntil(*backend, [&] { return clicked && stops > 0; });

    const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_TRUE(onStop.hintShown);
    EXPECT_EQ(onStop.tool, windowOf(stop));
    EXPECT_EQ(onStop.hint, "Stop");
    EXPECT_EQ(onStop.cursor, hand);
    // Fails only when the hint up at that time belongs to this button; a hint of some other
    // control is not what this line is about.
    EXPECT_FALSE(onPrevious.hintShown && onPrevious.tool == windowOf(previous)) << "a control without a hint shows none";
    EXPECT_EQ(onPrevious.cursor, arrow);
    EXPECT_TRUE(onBar.hintShown);
    EXPECT_EQ(onBar.tool, windowOf(bar));
    EXPECT_EQ(onBar.hint, "PositionSelecter");
    EXPECT_EQ(onBar.cursor, hand);

    // Windows keeps an owned window above its owner and may bring the owner along when the owned
    // one is raised. Without an owner, showing a hint leaves the forms' order alone.
    EXPECT_EQ(::GetWindow(platform::win32::hintWindow(), GW_OWNER), nullptr) << "no form moves with the hints";
    EXPECT_TRUE(panelAboveAfterHints);
    EXPECT_EQ(underStopAfterHints, windowOf(stop));
    EXPECT_EQ(stops, 1) << "Stop takes a click after its hint showed";
}

// One key press for focusAfterEach; shift tells whether Shift is held while the key is delivered.
struct Press {
    WPARAM key;
    bool shift = false;
};

// Presses each key in turn in whatever window has the focus, through the program's loop; the
// window that has the focus after each.
std::vector<HWND> focusAfterEach(platform::Backend& backend, const std::vector<Press>& presses)
{
    std::vector<HWND> focused;
    // Runs one step more than there are presses, because step i records the focus left by press i
    // - 1 before it posts its own. Two presses give steps at 100, 160 and 220 ms, and the loop
    // ends at 320 ms.
    for (size_t i = 0; i <= presses.size(); ++i)
        whenUp(100 + 60 * static_cast<int>(i), [&, i] {
            if (i > 0)
                focused.push_back(::GetFocus());
            // Shift is set before the key is posted, so it is still held when the loop delivers
            // the key. In the extra last step i is past the end, which releases it.
            setKeyHeld(VK_SHIFT, i < presses.size() && presses[i].shift);
            if (i < presses.size())
                ::PostMessageW(::GetFocus(), WM_KEYDOWN, presses[i].key, 0);
        });
    runFor(backend, 200 + 60 * static_cast<int>(presses.size()));
    return focused;
}

TEST_F(Win32Test, TabMovesThroughTheTabStopsInTheLayersOrderAndTheArrowsThroughARadioGroup)
{
    platform::Form form(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    platform::Label label(&form, 8, 8, 40, 12, "FF,REW");
    platform::Edit step(&form, 56, 8, 73, 20, "100");
    platform::GroupBox group(&form, 0, 32, 129, 81, "再生サイズ");
    platform::RadioButton full(&form, 24, 48, 89, 17, "フルサイズ", true);
    platform::RadioButton twice(&form, 24, 64, 81, 25, "Ｘ２サイズ");
    platform::RadioButton original(&form, 24, 88, 73, 17, "オリジナル");
    platform::Button hinted(&form, 140, 112, 40, 25, "Set", "SetUpMenu");
    platform::Button disabled(&form, 140, 80, 40, 25, "-");
    disabled.setEnabled(false);
    platform::Button ok(&form, 192, 112, 89, 25, "OK");
    // The panel is made after the OK button and holds the next three controls, so its tab stops
    // come after OK in the expected order.
    platform::Panel range(&form, 144, 0, 137, 73);
    platform::CheckBox repeat(&range, 8, 8, 121, 17, "Frame指定繰り返し");
    platform::Edit from(&range, 48, 24, 65, 20, "0");
    platform::Edit hidden(&range, 48, 48, 65, 20);
    hidden.hide();
    form.show();
    ::SetFocus(windowOf(form));
    // The button with a hint is left out of the tab order, although it is enabled and visible,
    // while OK takes part.
    EXPECT_FALSE(::GetWindowLongW(windowOf(hinted), GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(::GetWindowLongW(windowOf(ok), GWL_STYLE) & WS_TABSTOP);

    const Press tab{VK_TAB};
    const Press backTab{VK_TAB, true};
    // The focus starts on the form itself, so the first Tab reaches the first stop. The sixth
    // wraps round to it again, and the two back tabs then wrap the other way.
    const std::vector<HWND> focused = focusAfterEach(
        *backend, {tab, tab, tab, tab, tab, tab, backTab, backTab, tab, tab, tab, Press{VK_DOWN}, tab, backTab});
    // The radio buttons are one stop, at the checked one; the hinted, the disabled and the hidden
    // controls are none. The arrows choose another radio button, where Tab then reaches the group.
    const std::vector<HWND> expected = {
        windowOf(step), windowOf(full), windowOf(ok), windowOf(repeat), windowOf(from), windowOf(step),
        windowOf(from), windowOf(repeat), windowOf(from), windowOf(step), windowOf(full), windowOf(twice),
        windowOf(ok), windowOf(twice),
    };
    // Asserted, not just expected, because the loop below indexes focused by the positions in
    // expected.
    ASSERT_EQ(focused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(focused[i], expected[i]) << "press " << i << ": " << windowText(focused[i]) << " instead of "
                                           << windowText(expected[i]);
    // Down must also have moved the check mark, not only the focus.
    EXPECT_TRUE(twice.checked());
    EXPECT_FALSE(full.checked());
    // The values start different from the expected 0 and 3, so a message that is not answered
    // cannot pass. 3 is the length of the text 100.
    DWORD start = 1, end = 0;
    ::SendMessageW(windowOf(step), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u) << "an edit box reached by Tab has its text selected";
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(step.text(), "100") << "and Tab typed nothing into it";
}

TEST_F(Win32Test, AFormActiveAgainGivesTheFocusBackToTheControlThatHadIt)
{
    platform::Form setup(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    platform::Edit step(&setup, 56, 8, 73, 20, "100");
    platform::Button ok(&setup, 192, 112, 89, 25, "OK");
    platform::Form editor(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Button add(&editor, 48, 256, 57, 17, "追加");
    setup.show();
    editor.show();
    ::SetActiveWindow(windowOf(setup));
    ::SetFocus(windowOf(ok));
    ::SetActiveWindow(windowOf(editor));
    // Makes sure the focus has really left the button; otherwise the last check would hold without
    // anything being given back.
    EXPECT_NE(::GetFocus(), windowOf(ok));
    ::SetActiveWindow(windowOf(setup));
    EXPECT_EQ(::GetFocus(), windowOf(ok));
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
    // One question put to a form: offered is asked while active is the active form, hit is the
    // part of the window named in the message, and refused is the expected answer.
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
        // The answer depends on which form is active, so a case means nothing unless the
        // activation has worked.
        ASSERT_EQ(::GetActiveWindow(), windowOf(*c.active)) << c.what;
        HWND offered = windowOf(*c.offered);
        // WM_MOUSEACTIVATE carries the top-level window in wParam and, in lParam, the hit-test
        // code in the low word and the mouse message in the high word. HTMENU in the low word
        // stands for the manager's offer.
        const LRESULT answer = ::SendMessageW(offered, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(offered),
                                              MAKELPARAM(c.hit, WM_LBUTTONDOWN));
        // Only MA_NOACTIVATE counts as a refusal; other answers are taken as accepting the
        // activation.
        EXPECT_EQ(answer == MA_NOACTIVATE, c.refused) << c.what;
    }
}

// What assistive tools read from a control's window: through Windows' accessibility interface,
// as a screen reader asks.
struct Accessible {
    // An object that could not be got leaves the name empty and both numbers 0, so a test that
    // relies on the role checks that it is not 0.
    std::string name;
    LONG role = 0;
    LONG state = 0;
};

// Declared ahead because both functions below end in it; it also releases the object they
// obtained.
Accessible read(IAccessible* object);

Accessible accessibleOf(HWND window)
{
    // This way leads through the window procedure, which is asked with WM_GETOBJECT and may answer
    // with an object of its own.
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return {};
    return read(object);
}

// What Windows itself says of the window, whatever the program answers.
Accessible standardAccessibleOf(HWND window)
{
    // Built by Windows straight from the window, past any object the program would give, so the
    // tests can compare the two.
    IAccessible* object = nullptr;
    if (FAILED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return {};
    return read(object);
}

Accessible read(IAccessible* object)
{
    Accessible seen;
    // CHILDID_SELF asks for the object itself and not for one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // A call can succeed and still give no name, so the pointer is tested too. The string belongs
    // to the caller and is freed below, which is harmless for null.
    if (SUCCEEDED(object->get_accName(self, &name)) && name)
        seen.name = platform::narrowed(name);
    ::SysFreeString(name);
    VARIANT value{};
    // A role may also come back as a string, so the number is taken only when the variant really
    // holds one.
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4)
        seen.role = value.lVal;
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4)
        seen.state = value.lVal;
    // Gives up the reference that the two callers handed over, so they must not use the object
    // afterwards.
    object->Release();
    return seen;
}

TEST_F(Win32Test, AssistiveToolsReadTheLayersNamesAndMissTheHiddenControl)
{
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    platform::Button play(&panel, 36, 0, 16, 16, "＞", "Play");
    play.setAccessibleName("再生");
    platform::Button next(&panel, 83, 16, 15, 15, ">>");
    platform::ScrollBar bar(&panel, 3, 32, 94, 15);
    bar.setAccessibleName("再生位置");
    platform::Edit mirror(&panel, 24, 80, 65, 20, "100");
    mirror.setHiddenFromAssistiveTools(true);
    panel.show();

    const Accessible playSeen = accessibleOf(windowOf(play));
    EXPECT_EQ(playSeen.name, "再生");
    EXPECT_NE(playSeen.role, 0);
    // Only the name is replaced: the role must be the one Windows gives. The check before it rules
    // out that both are 0 because nothing could be read.
    EXPECT_EQ(playSeen.role, standardAccessibleOf(windowOf(play)).role) << "the rest is Windows' own";
    // The caption itself is unchanged, which shows that the accessible name is kept apart from the
    // button's text.
    EXPECT_EQ(standardAccessibleOf(windowOf(play)).name, "＞");
    EXPECT_FALSE(playSeen.state & STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(accessibleOf(windowOf(next)).name, ">>") << "without a name of its own, the caption";
    EXPECT_EQ(accessibleOf(windowOf(bar)).name, "再生位置");
    // The hidden edit box is reported as invisible to assistive tools through its state; its
    // window is not hidden by this call.
    EXPECT_TRUE(accessibleOf(windowOf(mirror)).state & STATE_SYSTEM_INVISIBLE);
    // The name is changed after it has been read once, to show that a new name reaches tools while
    // the window is up.
    play.setAccessibleName("一時停止");
    EXPECT_EQ(accessibleOf(windowOf(play)).name, "一時停止");
}

}  // namespace

namespace {

using platform::MediaCommand;

// Goes through the system's input queue and not to a window, so a registered hot key can catch it.
void pressKey(WORD key)
{
    INPUT input[2] = {};
    for (INPUT& event : input) {
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = key;
        event.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// Delivers what arrives for ms; runFor's loop runs once a backend, since its quit lasts.
void deliverFor(DWORD ms)
{
    // The end is fixed once, so a stream of messages does not lengthen the wait. The 10 ms limit
    // below lets the loop notice the deadline when the queue is quiet.
    const ULONGLONG end = ::GetTickCount64() + ms;
    MSG message;
    while (::GetTickCount64() < end) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

platform::MediaSessionActions recordingInto(std::vector<MediaCommand>& commands)
{
    platform::MediaSessionActions actions;
    // The vector is captured by reference, so it has to exist whenever a command can still arrive.
    actions.command = [&commands](MediaCommand c) { commands.push_back(c); };
    return actions;
}

LPARAM appCommand(int command, WORD device)
{
    // The command and the device share the high word without overlapping. Next (11) from the mouse
    // (0x8000) gives 0x800B there, and the low word of key states is 0.
    return MAKELPARAM(0, command | device);
}

// The media session of the main form's player, recording the commands that reach it.
struct MediaKeysTest : Win32Test {
    platform::Form main{BorderStyle::ToolWindow, 101, 31, "panel"};
    platform::Panel display{&main, 0, 0, 60, 20};
    platform::Button button{&main, 60, 0, 41, 31, "停止"};
    platform::MediaPlayer player{display};
    std::vector<MediaCommand> commands;
    // The form is shown before the session is created, and the player that the session works on is
    // already a built member by then.
    MediaKeysTest()
    {
        main.show();
        app.createMediaSession(player, recordingInto(commands));
    }
};

// A table row; what is printed with a failed comparison, since the same check runs for all the
// inputs.
struct MediaInput {
    const char* what;
    std::function<void(HWND form, HWND control)> send;
    std::vector<MediaCommand> expected;
};

}  // namespace

TEST_F(MediaKeysTest, MediaKeysAndAppCommandsReachTheSessionOnceEach)
{
    // Captures by value, because the returned function is called later from the table. The TRUE it
    // expects is the window procedure's answer that it has handled the command.
    const auto sent = [](int command, WORD device) {
        return [=](HWND form, HWND) { EXPECT_EQ(::SendMessageW(form, WM_APPCOMMAND, 0, appCommand(command, device)), TRUE); };
    };
    const MediaInput inputs[] = {
        {"stop key", [](HWND, HWND) { pressKey(VK_MEDIA_STOP); }, {MediaCommand::Stop}},
        {"play/pause key", [](HWND, HWND) { pressKey(VK_MEDIA_PLAY_PAUSE); }, {MediaCommand::PlayPause}},
        {"next key", [](HWND, HWND) { pressKey(VK_MEDIA_NEXT_TRACK); }, {MediaCommand::Next}},
        {"previous key", [](HWND, HWND) { pressKey(VK_MEDIA_PREV_TRACK); }, {MediaCommand::Previous}},
        {"remote play/pause", sent(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_OEM), {MediaCommand::PlayPause}},
        {"remote play", sent(APPCOMMAND_MEDIA_PLAY, FAPPCOMMAND_OEM), {MediaCommand::Play}},
        {"remote pause", sent(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_OEM), {MediaCommand::Pause}},
        {"remote stop", sent(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM), {MediaCommand::Stop}},
        {"remote next", sent(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_OEM), {MediaCommand::Next}},
        {"remote previous", sent(APPCOMMAND_MEDIA_PREVIOUSTRACK, FAPPCOMMAND_OEM), {MediaCommand::Previous}},
        {"keyboard's pause, no hot key of it", sent(APPCOMMAND_MEDIA_PAUSE, FAPPCOMMAND_KEY), {MediaCommand::Pause}},
        {"keyboard's play/pause, taken by the hot key", sent(APPCOMMAND_MEDIA_PLAY_PAUSE, FAPPCOMMAND_KEY), {}},
        {"posted to a control",
         [](HWND, HWND control) {
             ::PostMessageW(control, WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_NEXTTRACK, FAPPCOMMAND_MOUSE));
         },
         {MediaCommand::Next}},
    };
    for (const MediaInput& input : inputs) {
        // The rows share the fixture's vector, so leftovers of one input would count against the
        // next.
        commands.clear();
        input.send(windowOf(main), windowOf(button));
        // Leaves time for the whole round trip and for a possible duplicate, which the exact
        // comparison would then reveal.
        deliverFor(150);
        EXPECT_EQ(commands, input.expected) << input.what;
    }
}

TEST_F(MediaKeysTest, NoCommandWhileAModalFormIsUp)
{
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    // Input of three kinds is tried while the dialog's loop runs: a key, a command to the dialog
    // and one to the form under it. The 200 ms until the close give the key time to arrive.
    whenUp(100, [&] {
        pressKey(VK_MEDIA_PLAY_PAUSE);
        ::SendMessageW(windowOf(dialog), WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
        ::SendMessageW(windowOf(main), WM_APPCOMMAND, 0, appCommand(APPCOMMAND_MEDIA_STOP, FAPPCOMMAND_OEM));
    });
    whenUp(300, [&] { dialog.close(); });
    dialog.showModal();
    EXPECT_EQ(commands, std::vector<MediaCommand>{});
    pressKey(VK_MEDIA_STOP);
    deliverFor(150);
    // The list holds just this one Stop, so the commands tried under the dialog were dropped and
    // not kept for later.
    EXPECT_EQ(commands, std::vector<MediaCommand>{MediaCommand::Stop}) << "the keys work again after it";
}

// Keys another program holds stay with it; the session's keys are given back when it ends.
TEST_F(Win32Test, MediaKeysHeldElsewhereAreLeftAndTheOthersGivenBackAtTheEnd)
{
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Registered before the session exists, so the session finds Stop already taken.
    ASSERT_TRUE(::RegisterHotKey(other, 1, MOD_NOREPEAT, VK_MEDIA_STOP));
    platform::Form main(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::Panel display(&main, 0, 0, 60, 20);
    platform::MediaPlayer player(display);
    main.show();
    std::vector<MediaCommand> commands;
    {
        // Lives only in this block. Its destruction at the closing brace is what frees Next for
        // the registration that follows.
        platform::MediaSession session(player, recordingInto(commands));
        pressKey(VK_MEDIA_STOP);
        pressKey(VK_MEDIA_NEXT_TRACK);
        deliverFor(150);
        // Next alone is recorded: the press of Stop went to the window that holds its hot key, and
        // failing to get that key did not stop the session from getting Next.
        EXPECT_EQ(commands, std::vector<MediaCommand>{MediaCommand::Next});
        EXPECT_FALSE(::RegisterHotKey(other, 2, MOD_NOREPEAT, VK_MEDIA_NEXT_TRACK)) << "the session holds Next";
    }
    EXPECT_TRUE(::RegisterHotKey(other, 2, MOD_NOREPEAT, VK_MEDIA_NEXT_TRACK)) << "Next given back";
    ::UnregisterHotKey(other, 1);
    ::UnregisterHotKey(other, 2);
    ::DestroyWindow(other);
}
