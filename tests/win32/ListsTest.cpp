/*
 * Posts Down and Enter to a directory list and runs the main loop until the highlighted subfolder
 * has become the open directory.
 */
#include "Win32Fixture.h"

#include "../platform/TemporaryFolder.h"

using namespace win32test;

namespace {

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
    const int current = folders.itemIndex();
    // The new folder has to be the last entry, directly below the current one, so that a single
    // Down highlights it.
    ASSERT_EQ(folders.entries().back().name, "動画");
    ::PostMessageW(windowOf(folders), WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(windowOf(folders), WM_KEYDOWN, VK_RETURN, 0);
    // Posted keys wait in the queue until a loop dispatches them, so the directory can change only
    // in here.
    runUntil(*backend, [&] { return folders.directory() != temporary.path(); });
    EXPECT_EQ(folders.directory(), temporary.path() + "\\動画");
    EXPECT_NE(folders.itemIndex(), current);
    EXPECT_TRUE(folders.entries().back().current) << "the opened folder is the current one";
}

}  // namespace
