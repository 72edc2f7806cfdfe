/*
 * Drives real file dialogs from within their own modal loop. Since execute() returns only when the
 * dialog closes, each test first schedules the step that answers it, and that step finds the
 * dialog's window, looks at it and posts OK or Cancel. What the step saw is kept in locals and
 * checked after execute() has returned.
 */
#include "Win32Fixture.h"

using namespace win32test;

namespace {

TEST_F(Win32Test, FileDialogGivesTheChosenNameOrNothingWhenCancelled)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string chosen = std::string(folder) + "kinemo-dialog-test.VFL";
    platform::FileDialog dialog(platform::FileDialogKind::Save);
    dialog.setFilter("Play list files(*.VFL)|*.VFL");
    // One dialog object serves both rounds, so the cancelled second one can show that the name
    // from the first is kept.
    for (const bool answer : {true, false}) {
        whenUp(500, [&] {
            HWND box = messageBoxWindow();
            ASSERT_NE(box, nullptr);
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
    // Starts as the opposite of what is expected, so the test fails if the step below never runs.
    bool videoEnabled = true;
    HWND owner = nullptr;
    // Runs once the dialog is up; the state must be read before Cancel is posted, as the windows
    // are enabled again afterwards.
    whenReady([] { return messageBoxWindow() != nullptr; }, [&] {
        videoEnabled = ::IsWindowEnabled(windowOf(video));
        owner = ::GetWindow(messageBoxWindow(), GW_OWNER);
        ::PostMessageW(messageBoxWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(dialog.execute());
    EXPECT_FALSE(videoEnabled) << "the video window took input under the dialog";
    EXPECT_EQ(owner, windowOf(panel));
    EXPECT_EQ(inputOf(panel), (Input{true, true}));
    EXPECT_TRUE(inputOf(video).enabled);
}

}  // namespace
