/*
 * Moves the real pointer over the controls of a panel lying above a full-size video form and
 * records which hint and cursor Windows shows. The steps are nested timers, each scheduling the
 * next, while one run of the loop at the end of the test drives them all. They only store
 * snapshots, which are checked after the loop has ended. The order matters: the stacking is looked
 * at after the hints have shown and before the click.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

// In screen coordinates, as the cursor functions and WindowFromPoint take them.
POINT centreOf(HWND window)
{
    const RECT r = windowRect(window);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer comes to rest at p, as a hand on the mouse brings it there.
void moveMouseTo(POINT p)
{
    ::SetCursorPos(p.x - 2, p.y);
    ::SetCursorPos(p.x, p.y);
}

// A snapshot of what the user would see at one moment.
struct Hovered {
    bool hintShown = false;
    HWND tool = nullptr;  // the control whose hint is up
    std::string hint;
    HCURSOR cursor = nullptr;
};

// Asks the hint window which tool is current and then for that tool's text. Without a hint window,
// tool and hint stay empty and only the cursor is read.
Hovered whatIsShown()
{
    Hovered seen;
    HWND hints = platform::win32::hintWindow();
    seen.hintShown = hints && ::IsWindowVisible(hints);
    TTTOOLINFOW tool{};
    // The tooltip control tells the version of the structure by its size, so this must be set
    // before the message.
    tool.cbSize = sizeof tool;
    if (hints && ::SendMessageW(hints, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        wchar_t text[80] = {};
        tool.lpszText = text;
        ::SendMessageW(hints, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        // The tool's id is the window handle of its control, which lets the tests compare it with
        // windowOf().
        seen.tool = reinterpret_cast<HWND>(tool.uId);
        seen.hint = platform::narrowed(text);
    }
    seen.cursor = ::GetCursor();
    return seen;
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
    ASSERT_TRUE(stackedAbove(windowOf(panel), windowOf(video)));

    Hovered onStop, onPrevious, onBar;
    bool panelAboveAfterHints = false;
    HWND underStopAfterHints = nullptr;
    // A hint comes up some half a second after the pointer rests on its control.
    constexpr std::chrono::seconds hintTakes{2};
    // Compares the tool as well as the visibility, because the hint of the control left before may
    // still be up.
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
            onStop = whatIsShown();
            moveMouseTo(centreOf(windowOf(previous)));
            // Longer than a hint takes to come up.
            whenUp(1300, [&] {
                onPrevious = whatIsShown();
                moveMouseTo(centreOf(windowOf(bar)));
                whenReady(hintUpFor(bar), [&] {
                    onBar = whatIsShown();
                    // Well above the panel, whose top is at 600, so the pointer rests on none of
                    // its controls.
                    moveMouseTo(POINT{600, 300});
                    whenUp(600, [&] {
                        panelAboveAfterHints = stackedAbove(windowOf(panel), windowOf(video));
                        underStopAfterHints = ::WindowFromPoint(centreOf(windowOf(stop)));
                        // A click by the mouse's own input, routed to the window under the pointer.
                        moveMouseTo(centreOf(windowOf(stop)));
                        // Press and release go in as one batch, so no other input comes between
                        // them.
                        INPUT press[2] = {};
                        press[0].type = press[1].type = INPUT_MOUSE;
                        press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                        press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                        ::SendInput(2, press, sizeof(INPUT));
                        clicked = true;
                    });
                }, hintTakes);
            });
        }, hintTakes);
    });
    // The fixed delays add up to 1950 ms and the two waits for a hint are given 2 s each, about 6
    // s together; the bound of 8 s leaves some 2 s for the click to arrive.
    runUntil(*backend, [&] { return clicked && stops > 0; }, 3 * hintTakes + std::chrono::seconds(2));

    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_TRUE(onStop.hintShown);
    EXPECT_EQ(onStop.tool, windowOf(stop));
    EXPECT_EQ(onStop.hint, "Stop");
    EXPECT_EQ(onStop.cursor, hand);
    EXPECT_FALSE(onPrevious.hintShown && onPrevious.tool == windowOf(previous)) << "a control without a hint shows none";
    EXPECT_EQ(onPrevious.cursor, arrow);
    EXPECT_TRUE(onBar.hintShown);
    EXPECT_EQ(onBar.tool, windowOf(bar));
    EXPECT_EQ(onBar.hint, "PositionSelecter");
    EXPECT_EQ(onBar.cursor, hand);

    EXPECT_EQ(::GetWindow(platform::win32::hintWindow(), GW_OWNER), nullptr) << "no form moves with the hints";
    EXPECT_TRUE(panelAboveAfterHints);
    EXPECT_EQ(underStopAfterHints, windowOf(stop));
    EXPECT_EQ(stops, 1) << "Stop takes a click after its hint showed";
}

}  // namespace
