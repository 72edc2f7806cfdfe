/*
 * Checks directory searches, folder lists, mount points and the start directory against the real
 * file system of a Linux machine. The listing tests fill a temporary folder and compare with fixed
 * lists or with what readdir reports. The mount points differ from machine to machine, so the
 * drive tests check rules that every reported drive must meet. The start directory test changes
 * the working folder for a moment and returns before it compares.
 */
#include "platform/system/FileSystem.h"
#include "platform/system/StartDirectory.h"

#include "platform/system/Error.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Works on its own copy, so the caller's list keeps its order. The order is by bytes: "B.AVI"
// comes before "a.avi".
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::ranges::sort(names);
    return names;
}

// The reference for the unsorted comparison: the names exactly as readdir hands them out, "." and
// ".." included. A folder that can't be opened gives an empty list, since the loop then gets a
// null entry at once.
std::vector<std::string> readdirOrder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        names.emplace_back(entry->d_name);
    if (dir)
        ::closedir(dir);
    return names;
}

// The entries differ in what a mask could trip over: an upper-case extension, a hidden file, a
// name without a dot, and a folder that is named like a video.
class DirectorySearch : public ::testing::Test {
protected:
    DirectorySearch()
    {
        for (const char* name : {"a.avi", "B.AVI", ".hidden.avi", "c.mpg", "noext"})
            writeBytes(folder / name, "");
        fs::create_directory(folder / "x.avi");
    }
    TemporaryFolder folder;
};

TEST_F(DirectorySearch, ListsEveryKindOfMatchingEntry)
{
    // The expected names stand in byte order because the result is sorted before the comparison.
    // Letter case doesn't count in a mask, and "*.*" also takes "noext", which has no dot.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"*.avi", {".hidden.avi", "B.AVI", "a.avi", "x.avi"}},
        {"*.AVI", {".hidden.avi", "B.AVI", "a.avi", "x.avi"}},
        {"*.mpg", {"c.mpg"}},
        {"*.mov", {}},
        {"*.*", {".", "..", ".hidden.avi", "B.AVI", "a.avi", "c.mpg", "noext", "x.avi"}},
    };
    for (const auto& [mask, names] : cases)
        EXPECT_EQ(sorted(platform::searchDirectory(folder.path(), mask)), names) << mask;
}

TEST_F(DirectorySearch, KeepsTheFileSystemsOrder)
{
    // Nothing is sorted here, so the sequence itself is tested. The lists can be equal only
    // because "*.*" leaves no entry out.
    EXPECT_EQ(platform::searchDirectory(folder.path(), "*.*"), readdirOrder(folder.path()));
    EXPECT_EQ(platform::searchDirectory(folder.path() + "/", "*.*"), readdirOrder(folder.path()));
}

TEST_F(DirectorySearch, FolderThatCannotBeReadGivesNothing)
{
    // "c.mpg" exists but is a file. Both paths give an empty list and no error, unlike subFolders,
    // which throws.
    for (const std::string& path : {folder / "missing", folder / "c.mpg"})
        EXPECT_TRUE(platform::searchDirectory(path, "*.*").empty()) << path;
}

TEST(DirectorySearchAtRoot, LeavesOutDotAndDotDot)
{
    const std::vector<std::string> names = platform::searchDirectory("/", "*.*");
    // An empty list would pass both counts below without proving anything.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::ranges::count(names, "."), 0);
    EXPECT_EQ(std::ranges::count(names, ".."), 0);
}

TEST(SubFolders, NamesFoldersAndLinksToFoldersInLocaleOrder)
{
    TemporaryFolder folder;
    for (const char* name : {"b", "a", "A", "c", "ねこ", "いぬ", "ウマ", ".hidden"})
        fs::create_directory(folder / name);
    writeBytes(folder / "file", "");
    // The link targets are relative to the folder that holds the links. Only "link" leads to a
    // folder, so "dangling" and "fileLink" must be missing from the result.
    fs::create_directory_symlink("b", folder / "link");
    fs::create_symlink("nowhere", folder / "dangling");
    fs::create_symlink("file", folder / "fileLink");
    // "ウマ" tells the locale's order from byte order: it sorts by sound between "いぬ" and "ねこ",
    // while by bytes katakana would follow all the hiragana.
    const std::vector<std::string> expected = {".hidden", "A", "a", "b", "c", "link", "いぬ", "ウマ", "ねこ"};
    EXPECT_EQ(platform::subFolders(folder.path()), expected);
}

TEST(SubFolders, FolderThatCannotBeEnteredRaisesTheErrorNumber)
{
    TemporaryFolder folder;
    writeBytes(folder / "file", "");
    const std::pair<std::string, int> cases[] = {{folder / "missing", ENOENT}, {folder / "file", ENOTDIR}};
    for (const auto& [path, error] : cases) {
        try {
            platform::subFolders(path);
            // Reached only when subFolders returns without throwing; it marks the failure and lets
            // the loop go on.
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.what(), "I/O エラー (" + std::to_string(error) + ")");
        }
    }
}

TEST(Drives, MountPointsThatHoldFiles)
{
    const std::vector<std::string> drives = platform::mountedDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives, sorted(drives));
    // Finds equal neighbours only, which is enough to rule out duplicates because the line above
    // has checked that the list is sorted.
    EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
    for (const std::string& drive : drives) {
        EXPECT_TRUE(drive.starts_with('/')) << drive;
        EXPECT_FALSE(drive == "/proc" || drive.starts_with("/proc/") || drive.starts_with("/sys")) << drive;
    }
}

TEST(Drives, DriveOfIsTheLongestMountPointByWholeFolders)
{
    const std::vector<std::string> drives = platform::mountedDrives();
    for (const std::string& drive : drives) {
        EXPECT_EQ(platform::driveOf(drive), drive);
        // Nothing of this name needs to exist: the drive has to be found for a path that can't be
        // looked up. The next line adds a ".." that must be resolved on the way.
        EXPECT_EQ(platform::driveOf(drive + "/kinemo-no-such-name/x.avi"), drive);
        EXPECT_EQ(platform::driveOf(drive + "/kinemo-no-such-name/../x.avi"), drive);
        // For a drive "/mnt" this asks about "/mntkinemo-no-such-name", which begins alike but is
        // another folder. The root is left out because such a name does lie on it.
        if (drive != "/") {
            EXPECT_NE(platform::driveOf(drive + "kinemo-no-such-name"), drive);
        }
    }
    EXPECT_NE(std::ranges::find(drives, platform::driveOf(platform::startDirectory())), drives.end());
}

TEST(StartDirectory, StaysTheFolderTheProgramStartedIn)
{
    // This is the start folder only as long as the tests that ran before have restored the working
    // folder.
    const std::string atStart = fs::current_path().string();
    TemporaryFolder folder;
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    // Asked while the working folder is elsewhere; otherwise a function that merely returns the
    // current folder would pass as well.
    const std::string reported = platform::startDirectory();
    ASSERT_EQ(::chdir(atStart.c_str()), 0);
    EXPECT_EQ(reported, atStart);
    EXPECT_EQ(platform::driveOf("x.avi"), platform::driveOf(atStart + "/x.avi"));
}

}  // namespace
