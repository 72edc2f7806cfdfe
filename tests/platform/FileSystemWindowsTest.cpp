/*
 * Checks the same file system functions on Windows, where names are Unicode, either slash
 * separates folders and a drive is a letter or a network share. The listing tests fill a temporary
 * folder and compare with fixed lists, and failures are matched by the system's error numbers. The
 * drive and path tests work mostly on literal paths, so most of those paths needn't exist.
 */
#include "platform/system/FileSystem.h"
#include "platform/system/StartDirectory.h"

#include "platform/system/Error.h"
#include "platform/system/Path.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Sorts a copy by bytes, so upper case comes before lower case and Japanese names come after ASCII
// ones.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::ranges::sort(names);
    return names;
}

// Besides upper case, a hidden name, a name without a dot and a folder named like a video, there
// is a Japanese name, which would come back damaged if it passed through a code page that lacks
// its characters.
class DirectorySearch : public ::testing::Test {
protected:
    DirectorySearch()
    {
        for (const char* name : {"a.avi", "B.AVI", ".hidden.avi", "c.mpg", "noext", "動画.avi"})
            writeBytes(folder / name, "");
        fs::create_directory(utf8Path(folder / "x.avi"));
    }
    TemporaryFolder folder;
};

TEST_F(DirectorySearch, ListsEveryKindOfMatchingEntryWithItsUnicodeName)
{
    // Names are listed as they look after sorting. The mask "動*" checks that the mask itself is
    // read as Unicode, not only the names found.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"*.avi", {".hidden.avi", "B.AVI", "a.avi", "x.avi", "動画.avi"}},
        {"*.AVI", {".hidden.avi", "B.AVI", "a.avi", "x.avi", "動画.avi"}},
        {"動*", {"動画.avi"}},
        {"*.mpg", {"c.mpg"}},
        {"*.mov", {}},
        {"*.*", {".", "..", ".hidden.avi", "B.AVI", "a.avi", "c.mpg", "noext", "x.avi", "動画.avi"}},
    };
    for (const auto& [mask, names] : cases) {
        // The folder is given bare, with a backslash and with a slash; all three spellings must
        // find the same entries.
        EXPECT_EQ(sorted(platform::searchDirectory(folder.path(), mask)), names) << mask;
        EXPECT_EQ(sorted(platform::searchDirectory(folder.path() + "\\", mask)), names) << mask;
        EXPECT_EQ(sorted(platform::searchDirectory(folder.path() + "/", mask)), names) << mask;
    }
}

TEST_F(DirectorySearch, FolderThatCannotBeReadGivesNothing)
{
    for (const std::string& path : {folder / "missing", folder / "c.mpg"})
        EXPECT_TRUE(platform::searchDirectory(path, "*.*").empty()) << path;
}

TEST(DirectorySearchAtRoot, LeavesOutDotAndDotDot)
{
    const std::vector<std::string> names = platform::searchDirectory("C:\\", "*.*");
    // Without this an empty result would satisfy both counts.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::ranges::count(names, "."), 0);
    EXPECT_EQ(std::ranges::count(names, ".."), 0);
}

TEST(SubFolders, NamesFoldersInLocaleOrder)
{
    TemporaryFolder folder;
    // A plain narrow string would be read in the system's code page, so the names go through
    // utf8Path before the folders are made.
    for (const char* name : {"b", "a", "C", "ねこ", "いぬ", "ウマ", ".hidden"})
        fs::create_directory(utf8Path(folder / name));
    writeBytes(folder / "file", "");
    // Byte order would put "C" before "a" and "ウマ" after "ねこ"; the locale's order ignores case
    // here and sorts kana by sound.
    const std::vector<std::string> expected = {".hidden", "a", "b", "C", "いぬ", "ウマ", "ねこ"};
    EXPECT_EQ(platform::subFolders(folder.path()), expected);
}

TEST(SubFolders, FolderThatCannotBeEnteredRaisesTheSystemsErrorNumber)
{
    TemporaryFolder folder;
    writeBytes(folder / "file", "");
    // Windows names a file taken for a folder ERROR_DIRECTORY, Wine ERROR_INVALID_NAME.
    const std::pair<std::string, std::vector<DWORD>> cases[] = {
        {folder / "missing", {ERROR_PATH_NOT_FOUND}},
        {folder / "file", {ERROR_DIRECTORY, ERROR_INVALID_NAME}},
    };
    // The system's number ends up in the message: ERROR_PATH_NOT_FOUND is 3, so the missing folder
    // must give "I/O エラー (3)". Where several numbers are allowed, a text is built for each and one
    // of them has to match.
    for (const auto& [path, errors] : cases) {
        try {
            platform::subFolders(path);
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            std::vector<std::string> texts;
            for (DWORD error : errors)
                texts.push_back("I/O エラー (" + std::to_string(error) + ")");
            EXPECT_NE(std::ranges::find(texts, std::string(e.what())), texts.end()) << e.what();
        }
    }
}

TEST(Drives, AreDriveLetters)
{
    const std::vector<std::string> drives = platform::mountedDrives();
    EXPECT_NE(std::ranges::find(drives, "C:\\"), drives.end());
    EXPECT_EQ(drives, sorted(drives));
    for (const std::string& drive : drives) {
        // Stops the test at a name of another length, because the next line reads the first
        // character and cuts the rest off behind it.
        ASSERT_EQ(drive.size(), 3u) << drive;
        EXPECT_TRUE(drive[0] >= 'A' && drive[0] <= 'Z' && drive.substr(1) == ":\\") << drive;
    }
}

TEST(Drives, DriveOfTakesEitherSeparatorAndRelativePaths)
{
    // The result has one form whatever the spelling: a capital letter, a colon and a backslash.
    // For a network path the server and share together are the drive, closed by a backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\videos\\a.avi", "C:\\"},
        {"C:/videos/a.avi", "C:\\"},
        {"d:\\", "D:\\"},
        {"\\\\server\\share\\videos\\a.avi", "\\\\server\\share\\"},
    };
    for (const auto& [path, drive] : cases)
        EXPECT_EQ(platform::driveOf(path), drive) << path;
    // A relative path lies on the drive of the start directory. The line after it expects a letter
    // drive there, so the tests must not be started from a network share.
    EXPECT_EQ(platform::driveOf("x.avi"), platform::driveOf(platform::startDirectory()));
    EXPECT_EQ(platform::driveOf(platform::startDirectory()).substr(1), ":\\");
}

TEST(PathParts, EitherSeparatorAndTheDriveRoot)
{
    // The number is the length of the part that can't be taken away: 3 for "C:\", but 2 for
    // "C:a.avi", where no separator follows the colon. For the share it is 2 + 6 + 1 + 5 + 1 = 15,
    // both names with their separators. A bare root has an empty file name.
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"C:\\videos\\a.avi", 3, "a.avi"},
        {"C:/videos/a.avi", 3, "a.avi"},
        {"C:a.avi", 2, "a.avi"},
        {"C:\\", 3, ""},
        {"\\\\server\\share\\a.avi", 15, "a.avi"},
        {"\\videos\\a.avi", 1, "a.avi"},
        {"a.avi", 0, "a.avi"},
    };
    for (const auto& [path, root, name] : cases) {
        EXPECT_EQ(platform::rootLength(path), root) << path;
        EXPECT_EQ(platform::fileNamePart(path), name) << path;
    }
    EXPECT_EQ(platform::pathSeparator, '\\');
}

}  // namespace
