/*
 * Checks what a modal form or a message box does to the program around it: timers go on, other
 * forms lose the input, and closing gives it back. showModal and showMessage block until their
 * window is gone, so a test first queues its actions with whenReady, whose timer fires inside the
 * nested loop. The queued step has to close the window, or the blocking call would not return.
 * Steps leave their findings in locals, which are compared after the call.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, ModalFormRunsANestedLoopWithTimersTickingAndOtherFormsDisabled)
{
    platform::Form main(BorderStyle::ToolWindow, 101, 31, "panel");
    platform::Form dialog(BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Button ok(&dialog, 160, 256, 41, 32, "OK");
    // Closing the form is what lets showModal return; the step below gets there through a real
    // button click.
    ok.onClick = [&] { dialog.close(); };
    main.show();
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    int ticksWhenClosed = 0;
    bool mainDisabled = false;
    // Nothing dispatches timer messages between here and showModal, so the three ticks have to be
    // delivered by the modal loop itself.
    whenReady([&] { return ticks >= 3; }, [&] {
        ticksWhenClosed = ticks;
        // This has to be read while the dialog is up: once showModal has returned, the main form
        // is enabled again, as the checks below confirm.
        mainDisabled = !::IsWindowEnabled(windowOf(main));
        ::SendMessageW(windowOf(ok), BM_CLICK, 0, 0);
    });
    dialog.showModal();
    EXPECT_GE(ticksWhenClosed, 3);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(::IsWindowEnabled(windowOf(main)));
    EXPECT_FALSE(::IsWindowVisible(windowOf(dialog)));
}

TEST_F(Win32Test, MessageBoxShowsItsTextWhileTimersTick)
{
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    std::string shownText;
    int ticksWhenDismissed = 0;
    // The step needs the box to exist, since it reads the text from it and then posts the OK that
    // ends showMessage.
    whenReady([&] { return ticks >= 3 && messageBoxWindow(); }, [&] {
        HWND box = messageBoxWindow();
        ASSERT_NE(box, nullptr);
        shownText = windowText(::GetDlgItem(box, 0xFFFF));
        ticksWhenDismissed = ticks;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    platform::showMessage("MCI デバイスがありません");
    EXPECT_EQ(shownText, "MCI デバイスがありません");
    EXPECT_GE(ticksWhenDismissed, 3);
}

// The folder picker opened from the playlist editor, a message box from the picker: each
// takes the input from all the others, hidden ones too, and gives it back to exactly those;
// activation returns to the window that opened each.
TEST_F(Win32Test, NestedModalFormsTakeTheInputAndGiveItBackToTheWindowThatOpenedThem)
{
    // A WM_QUIT left in the thread's queue could end a nested loop before its steps have run.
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

    const Input off{false, false};
    std::vector<std::string> steps;
    whenReady([&] { return ::IsWindowVisible(windowOf(editor)); }, [&] {
        steps.push_back("editor");
        EXPECT_EQ(inputOf(editor), (Input{true, true}));
        for (const platform::Form* other : {&video, &panel, &picker, &setup})
            EXPECT_EQ(inputOf(*other), off) << other->caption() << " under the editor";
        // Queued before picker.showModal(), which blocks this step until the picker closes. The
        // message box is handled the same way one level deeper, so three loops are running at
        // once.
        whenReady([&] { return ::IsWindowVisible(windowOf(picker)); }, [&] {
            steps.push_back("picker");
            EXPECT_EQ(inputOf(picker), (Input{true, true})) << "the picker takes clicks and keys";
            for (const platform::Form* other : {&video, &panel, &editor, &setup})
                EXPECT_EQ(inputOf(*other), off) << other->caption() << " under the picker";
            EXPECT_EQ(::GetWindow(windowOf(picker), GW_OWNER), windowOf(editor));
            EXPECT_TRUE(stackedAbove(windowOf(picker), windowOf(editor))) << "not covered by the editor on top";
            whenReady([] { return messageBoxWindow() != nullptr; }, [&] {
                steps.push_back("box");
                for (const platform::Form* other : {&video, &panel, &editor, &picker, &setup})
                    EXPECT_FALSE(inputOf(*other).enabled) << other->caption() << " under the box";
                ::PostMessageW(messageBoxWindow(), WM_COMMAND, IDOK, 0);
            });
            // Returns only after the step above has posted OK, so the next line sees the state the
            // box leaves behind.
            platform::showMessage("ファイルがありません");
            EXPECT_EQ(inputOf(picker), (Input{true, true})) << "back to the picker after the box";
            picker.close();
            EXPECT_EQ(inputOf(editor), (Input{true, true})) << "the editor is active again as the picker hides";
        });
        picker.showModal();
        EXPECT_EQ(inputOf(editor), (Input{true, true}));
        // The editor's loop had disabled the picker before it was shown, and closing the picker
        // brings that state back. It is enabled for good only when the editor's loop ends, as
        // checked after editor.showModal().
        EXPECT_EQ(inputOf(picker), off) << "hidden, and still held by the editor's loop";
        editor.close();
        EXPECT_EQ(inputOf(panel), (Input{true, true})) << "the panel is active again as the editor hides";
    });
    editor.showModal();
    EXPECT_EQ(steps, (std::vector<std::string>{"editor", "picker", "box"}));
    for (const platform::Form* form : {&video, &panel, &editor, &picker})
        EXPECT_TRUE(inputOf(*form).enabled) << form->caption() << " after the editor";
    EXPECT_EQ(inputOf(panel), (Input{true, true}));
    EXPECT_FALSE(inputOf(setup).enabled) << "the loops gave back no more than they took";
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
    // The high word of GetQueueStatus tells what kinds of message are in the queue now, so this is
    // true once no posted message is left.
    const auto delivered = [] { return !(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE); };
    whenReady([&] { return ::IsWindowVisible(windowOf(editor)); }, [&] {
        ::PostMessageW(windowOf(panel), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\a.avi"})), 0);
        ::PostMessageW(windowOf(panel), WM_KEYDOWN, 'S', 0);
        ::PostMessageW(windowOf(editor), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles({L"C:\\b.avi"})), 0);
        // Closing waits for the queue to empty. If the editor closed earlier, the panel could be
        // enabled again before its drop and key were delivered, and the test would no longer show
        // what a modal form blocks.
        whenReady(delivered, [&] { editor.close(); });
    });
    editor.showModal();
    EXPECT_TRUE(dropped.empty()) << "a drop on the panel under the editor";
    EXPECT_EQ(stops, 0) << "a key on the panel under the editor";
    EXPECT_EQ(droppedOnEditor, std::vector<std::string>{"C:\\b.avi"}) << "the editor takes its own drops";
}

}  // namespace
