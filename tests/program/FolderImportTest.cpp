/*
 * Drives the folder picker of the playlist editor on the simulated backend, with real files in a
 * temporary folder. Each import queues its steps in sim.script first, because the click on
 * Form4->Button9 returns only after the picker has closed; the steps then choose a folder and a
 * kind and press OK inside that click. What the picker adds ends up in Form4->ListBox1, which the
 * tests compare as full paths in order.
 */
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "../platform/TemporaryFolder.h"
#include "Fixture.h"
#include "platform/system/FileSystem.h"
#include "platform/system/StartDirectory.h"

namespace fs = std::filesystem;

class FolderImportTest : public ProgramTest {
protected:
    TemporaryFolder temporary;
    const fs::path folder{temporary.path()};

    void SetUp() override { launchIdle(); }

    // The content is a single byte and no medium is added to sim, so the expected results rest on
    // names alone.
    void touch(const std::string& name) { writeBytes(in(name), "x"); }

    // Opens the picker from the editor, goes to dir, sets the kind and presses OK.
    void importFrom(const fs::path& dir, const std::string& kind)
    {
        sim.script({[dir] { Form5->DirListBox1.setDirectory(dir.string()); },
                    [kind] { Form5->ComboBox1.userSetText(kind); },
                    [] { Form5->Button1.userClick(); }});
        Form4->Button9.userClick();
        EXPECT_FALSE(Form5->visible());
    }

    std::string in(const std::string& name) const { return temporary / name; }
};

TEST_F(FolderImportTest, AppendsTheMatchingEntriesSortedWithCaseIgnored)
{
    // The kind must end the name, so e.avi.txt stays out, and b.AVI counts although its case
    // differs. In byte order C.avi would come first; with case ignored it follows b.AVI. The entry
    // already in the list keeps its place ahead of the sorted ones.
    for (const char* name : {"b.AVI", "a.avi", "C.avi", "d.mpg", "e.avi.txt"})
        touch(name);
    setPlaylist({"/media/first.mpg"});
    importFrom(folder, "Avi");
    EXPECT_EQ(Form4->ListBox1.items(),
              (std::vector<std::string>{"/media/first.mpg", in("a.avi"), in("b.AVI"), in("C.avi")}));
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(FolderImportTest, HiddenFilesAndFoldersOfTheKindAreImportedToo)
{
    touch(".hidden.avi");
    // A folder is matched by its name like a file, so x.avi becomes an entry.
    fs::create_directory(folder / "x.avi");
    importFrom(folder, "Avi");
    EXPECT_EQ(Form4->ListBox1.items(), (std::vector<std::string>{in(".hidden.avi"), in("x.avi")}));
}

TEST_F(FolderImportTest, StarImportsEveryEntryWithTheFolderAndItsParent)
{
    touch("a.avi");
    touch("noextension");
    fs::create_directory(folder / "sub");
    importFrom(folder, "*");
    // std::filesystem leaves . and .. out when it iterates a folder, yet both are expected here,
    // joined to the path without being normalized.
    EXPECT_EQ(Form4->ListBox1.items(),
              (std::vector<std::string>{in("."), in(".."), in("a.avi"), in("noextension"), in("sub")}));
}

TEST_F(FolderImportTest, NoMatchOrAVanishedFolderLeavesThePlaylistAsItWas)
{
    touch("a.mpg");
    setPlaylist({"/media/first.mpg"});
    importFrom(folder, "Avi");
    EXPECT_EQ(Form4->ListBox1.items(), std::vector<std::string>{"/media/first.mpg"});

    // The folder goes after it was chosen and before OK, so the picker still holds a path that no
    // longer exists. OK then adds nothing and closes the picker all the same.
    sim.script({[this] { Form5->DirListBox1.setDirectory(folder.string()); },
                [this] { fs::remove_all(folder); },
                [] { Form5->Button1.userClick(); }});
    Form4->Button9.userClick();
    EXPECT_EQ(Form4->ListBox1.items(), std::vector<std::string>{"/media/first.mpg"});
    EXPECT_FALSE(Form5->visible());
}

TEST_F(FolderImportTest, ImportingTwiceAppendsTwice)
{
    touch("a.avi");
    importFrom(folder, "Avi");
    importFrom(folder, "Avi");
    EXPECT_EQ(Form4->ListBox1.items(), (std::vector<std::string>{in("a.avi"), in("a.avi")}));
}

TEST_F(FolderImportTest, NamesDifferingOnlyInCaseAreBothKept)
{
#ifdef _WIN32
    GTEST_SKIP() << "names that differ only in case are one file on Windows";
#endif
    for (const char* name : {"b.avi", "A.avi", "a.avi", "a.AVI"})
        touch(name);
    importFrom(folder, "Avi");
    const auto& items = Form4->ListBox1.items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.back(), in("b.avi"));
    // A.avi comes before a.AVI since 'A' is 0x41 and 'a' is 0x61; a.AVI comes before a.avi by the
    // same rule at the extension.
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.end() - 1),
              (std::vector<std::string>{in("A.avi"), in("a.AVI"), in("a.avi")}))
        << "equal with case ignored: their bytes decide";
}

TEST_F(FolderImportTest, JapaneseNamesAreSortedByTheLocale)
{
    for (const char* name : {"う.mp3", "あ.mp3", "い.mp3", "b.mp3"})
        touch(name);
    importFrom(folder, "Mp3");
    EXPECT_EQ(Form4->ListBox1.items(),
              (std::vector<std::string>{in("b.mp3"), in("あ.mp3"), in("い.mp3"), in("う.mp3")}));
}

TEST_F(FolderImportTest, FirstShowStartsAtTheRootOfTheDriveCurrentAtStart)
{
    // Set inside the step, so a script that never ran can't pass unnoticed.
    bool checked = false;
    sim.script({[&] {
                    EXPECT_EQ(Form5->DirListBox1.directory(), platform::driveOf(platform::startDirectory()));
                    EXPECT_EQ(Form5->DriveComboBox1.drive(), platform::driveOf(platform::startDirectory()));
                    checked = true;
                },
                [] { Form5->DirListBox1.setDirectory("/"); },
                [] { Form5->Button1.userClick(); }});
    Form4->Button9.userClick();
    ASSERT_TRUE(checked);

    sim.script({[&] { EXPECT_EQ(Form5->DirListBox1.directory(), "/") << "later uses open where it was"; },
                [] { Form5->Button1.userClick(); }});
    Form4->Button9.userClick();
}

TEST_F(FolderImportTest, ADriveThatCantBeEnteredIsReportedAndTheBoxStays)
{
    auto& drives = Form5->DriveComboBox1;
    const std::string start = drives.drive();
    const std::string gone = temporary / "unmounted";
    // Setting the drive puts the missing path among the choices. Its position is read while it is
    // current, then the box returns to start so that the later selection is a real change.
    drives.setDrive(gone);
    const auto position = std::find(drives.drives().begin(), drives.drives().end(), gone) - drives.drives().begin();
    drives.setDrive(start);

    sim.script({[this] { Form5->DirListBox1.setDirectory(folder.string()); },
                [&] { drives.userSelect(static_cast<int>(position)); },
                [this] { sim.dismissMessage(); },
                [] { Form5->Button1.userClick(); }});
    Form4->Button9.userClick();
#ifdef _WIN32
    const int missingFolder = 3;  // ERROR_PATH_NOT_FOUND
#else
    const int missingFolder = ENOENT;
#endif
    ASSERT_EQ(messageTexts(), std::vector<std::string>{"I/O エラー (" + std::to_string(missingFolder) + ")"});
    EXPECT_EQ(sim.messages()[0].kind, platform::MessageKind::ErrorReport);
    EXPECT_EQ(Form5->DirListBox1.directory(), folder.string());
    EXPECT_EQ(drives.drive(), gone);

    // The box already shows this drive, so choosing it again must try the folder anew; the message
    // count stays at the one from before.
    std::filesystem::create_directory(gone);
    sim.script({[&] { drives.userSelect(static_cast<int>(position)); }, [] { Form5->Button1.userClick(); }});
    Form4->Button9.userClick();
    EXPECT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(Form5->DirListBox1.directory(), gone) << "the drive chosen again is entered";
}
