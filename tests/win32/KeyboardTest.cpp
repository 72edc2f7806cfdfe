/*
 * Posts key presses to real windows and lets the program's loop deliver them, to see which keys a
 * control keeps, which reach the form's shortcuts and where the focus goes. Modifier keys are read
 * at delivery, so they are set from timed steps while the loop runs and not before it. A modifier
 * left held would change the presses that follow, so it is released again.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, ShortcutsOfTheFormRunAndAnEditBoxKeepsItsKeys)
{
    platform::Form form(BorderStyle::ToolWindow, 104, 50, "panel");
    platform::Edit edit(&form, 0, 0, 60, 18);
    int stops = 0;
    int opens = 0;
    // The second member of a shortcut's key asks for Control.
    form.setShortcuts({{{platform::Key::S}, [&] { ++stops; }}, {{platform::Key::O, true}, [&] { ++opens; }}});
    form.show();
    ::PostMessageW(windowOf(form), WM_KEYDOWN, 'S', 0);
    ::PostMessageW(windowOf(edit), WM_KEYDOWN, 'S', 0);
    // The state of Control is read when a key is delivered.
    whenUp(100, [&] {
        // By now both presses of S have been handled; held earlier, Control would have turned them
        // into Control+S.
        setKeyHeld(VK_CONTROL, true);
        ::PostMessageW(windowOf(edit), WM_KEYDOWN, 'O', 0);
    });
    runFor(*backend, 300);
    setKeyHeld(VK_CONTROL, false);
    EXPECT_EQ(stops, 1) << "the edit box keeps S";
    EXPECT_EQ(opens, 1) << "Control+O is no input of an edit box";
    EXPECT_EQ(edit.text(), "s");
}

TEST_F(Win32Test, PageDownReachesTheFormOverAnEditBoxAndPagesAFocusedScrollBar)
{
    platform::Form form(BorderStyle::ToolWindow, 104, 60, "panel");
    platform::Edit edit(&form, 0, 0, 60, 18, "100");
    platform::ScrollBar bar(&form, 0, 30, 100, 15);
    bar.setPageStep(10);
    // Switched just before the second press, so each entry in nexts tells which press caused it.
    bool toBar = false;
    std::vector<bool> nexts;  // for each Page Down the form took: whether it was the bar's
    form.setShortcuts({{{platform::Key::PageDown}, [&] { nexts.push_back(toBar); }}});
    form.show();
    ::PostMessageW(windowOf(edit), WM_KEYDOWN, VK_NEXT, 0);
    whenUp(100, [&] {
        toBar = true;
        ::PostMessageW(windowOf(bar), WM_KEYDOWN, VK_NEXT, 0);
    });
    runFor(*backend, 300);
    // A single entry, false: the press in the edit box ran the shortcut, while the one in the bar
    // moved it from 0 to its page step, 10.
    EXPECT_EQ(nexts, std::vector<bool>{false}) << "an edit box does not use Page Down; a scroll bar keeps it";
    EXPECT_EQ(edit.text(), "100");
    EXPECT_EQ(bar.position(), 10);
}

struct Press {
    WPARAM key;
    bool shift = false;
};

// Presses each key in turn in whatever window has the focus, through the program's loop; the
// window that has the focus after each.
std::vector<HWND> focusAfterEach(platform::Backend& backend, const std::vector<Press>& presses)
{
    std::vector<HWND> focused;
    // There is one step more than there are presses: step i notes the focus left by press i - 1
    // and then posts press i. With 3 presses the steps come at 100, 160, 220 and 280 ms, and the
    // last only notes the focus.
    for (size_t i = 0; i <= presses.size(); ++i)
        whenUp(100 + 60 * static_cast<int>(i), [&, i] {
            if (i > 0)
                focused.push_back(::GetFocus());
            // Set before the key is posted and kept until the next step, by when the key has been
            // handled. The last step has no press and so releases Shift.
            setKeyHeld(VK_SHIFT, i < presses.size() && presses[i].shift);
            if (i < presses.size())
                ::PostMessageW(::GetFocus(), WM_KEYDOWN, presses[i].key, 0);
        });
    // Ends 100 ms after the last step is due. The steps refer to locals of this function, so it
    // must not return before they have run.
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
    // Its children take their turn at the panel's own place in the order, after OK.
    platform::Panel range(&form, 144, 0, 137, 73);
    platform::CheckBox repeat(&range, 8, 8, 121, 17, "Frame指定繰り返し");
    platform::Edit from(&range, 48, 24, 65, 20, "0");
    platform::Edit hidden(&range, 48, 48, 65, 20);
    hidden.hide();
    form.show();
    ::SetFocus(windowOf(form));
    EXPECT_FALSE(::GetWindowLongW(windowOf(hinted), GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(::GetWindowLongW(windowOf(ok), GWL_STYLE) & WS_TABSTOP);

    const Press tab{VK_TAB};
    const Press backTab{VK_TAB, true};
    // There are five stops: step, full, ok, repeat and from. The sixth Tab therefore wraps round
    // to step, and Shift+Tab from there goes back to from.
    const std::vector<HWND> focused = focusAfterEach(
        *backend, {tab, tab, tab, tab, tab, tab, backTab, backTab, tab, tab, tab, Press{VK_DOWN}, tab, backTab});
    // The radio buttons are one stop, at the checked one; the hinted, the disabled and the hidden
    // controls are none. The arrows choose another radio button, where Tab then reaches the group.
    const std::vector<HWND> expected = {
        windowOf(step), windowOf(full), windowOf(ok), windowOf(repeat), windowOf(from), windowOf(step),
        windowOf(from), windowOf(repeat), windowOf(from), windowOf(step), windowOf(full), windowOf(twice),
        windowOf(ok), windowOf(twice),
    };
    // Ends the test on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(focused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(focused[i], expected[i]) << "press " << i << ": " << windowText(focused[i]) << " instead of "
                                           << windowText(expected[i]);
    EXPECT_TRUE(twice.checked());
    EXPECT_FALSE(full.checked());
    // Neither value is the expected one, so a message that fills in nothing fails the checks; all
    // of "100" selected is 0 to 3.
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
    // The focus must really have left OK, or the last check would pass without anything being
    // given back.
    EXPECT_NE(::GetFocus(), windowOf(ok));
    ::SetActiveWindow(windowOf(setup));
    EXPECT_EQ(::GetFocus(), windowOf(ok));
}

}  // namespace
