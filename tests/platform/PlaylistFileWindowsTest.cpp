/*
 * Checks platform::readPlaylistFile and platform::writePlaylistFile on Windows against real files
 * in a fresh folder. Entries are UTF-8 strings in memory, while the file holds them in code page
 * 932 with CRLF line ends, so a test puts bytes on disk, directly or through the writer, and
 * compares the entries read back or the raw bytes. The fixture supplies the folder and the list's
 * path, and stops a test early when the system runs under another code page. Counting what lies in
 * the folder after a save shows whether a temporary file was left beside the list.
 */
#include "platform/playlist/PlaylistFile.h"

#include "platform/system/Error.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

// "C:\動画\テスト.avi" as a Japanese system stores it: CP932.
const std::string kJapaneseEntry = "C:\\動画\\テスト.avi";
const std::string kJapaneseEntryCp932 = "C:\\\x93\xae\x89\xe6\\\x83\x65\x83\x58\x83\x67.avi";

class PlaylistFileOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no bytes are compared
        // under a code page they were not written for.
        ASSERT_EQ(::GetACP(), 932u) << "these tests need a Japanese system code page (LANG=ja_JP.UTF-8 under Wine)";
    }
    TemporaryFolder folder;
    std::string path = folder / "list.VFL";

    // Does not descend into subfolders: a folder counts as one entry, and a clean save into the
    // empty folder gives 1.
    size_t filesInFolder() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
    }
};

TEST_F(PlaylistFileOnWindows, ReadsEntriesInTheSystemsCodePage)
{
    writeBytes(path, kJapaneseEntryCp932 + "\r\nC:\\b.mpg\r\n");
    EXPECT_EQ(platform::readPlaylistFile(path), (Entries{kJapaneseEntry, "C:\\b.mpg"}));
}

TEST_F(PlaylistFileOnWindows, WritesEntriesInTheSystemsCodePage)
{
    platform::writePlaylistFile(path, {kJapaneseEntry, "C:\\b.mpg"});
    EXPECT_EQ(readBytes(path), kJapaneseEntryCp932 + "\r\nC:\\b.mpg\r\n");
    EXPECT_EQ(platform::readPlaylistFile(path), (Entries{kJapaneseEntry, "C:\\b.mpg"}));
    EXPECT_EQ(filesInFolder(), 1u) << "no temporary file stays behind";
}

TEST_F(PlaylistFileOnWindows, AFileNamedInJapaneseIsReadAndWritten)
{
    const std::string named = folder / "一覧.VFL";
    platform::writePlaylistFile(named, {kJapaneseEntry});
    // Looking the name up on disk matters here: the round trip below would also pass if the reader
    // and the writer misread the UTF-8 name in the same way.
    EXPECT_TRUE(fs::exists(utf8Path(named)));
    EXPECT_EQ(platform::readPlaylistFile(named), Entries{kJapaneseEntry});
}

TEST_F(PlaylistFileOnWindows, RefusesAnEntryTheCodePageCannotHoldAndKeepsTheOldFile)
{
    // The content that has to survive each refused save in the loop.
    platform::writePlaylistFile(path, {"C:\\old.avi"});
    // "ä" would become "a" and the emoji "?" by best fit: another file than the one chosen.
    for (const char* bad : {"C:\\\xc3\xa4.avi", "C:\\\xf0\x9f\x98\x80.avi", "C:\\\xff.avi"}) {
        try {
            // The bad entry comes second, after a good one. This shows that the message counts
            // entries from 1, and that a valid first entry is not written before the second is
            // refused. The third bad entry is not even UTF-8, since the byte 0xff cannot occur
            // there.
            platform::writePlaylistFile(path, {"C:\\fine.avi", bad});
            ADD_FAILURE() << bad;
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "項目 2 にこのシステムの文字コードで表せない文字が含まれているため保存できません");
        }
        EXPECT_EQ(readBytes(path), "C:\\old.avi\r\n");
        EXPECT_EQ(filesInFolder(), 1u);
    }
}

TEST_F(PlaylistFileOnWindows, SaveReplacesTheOldContent)
{
    // The lists shrink from two entries to one to none, so bytes left over from a longer old file
    // would show up as extra entries. The last round also requires an empty list to read back as
    // empty.
    for (const Entries& entries : {Entries{"C:\\a.avi", "C:\\b.avi"}, Entries{"C:\\c.avi"}, Entries{}}) {
        platform::writePlaylistFile(path, entries);
        EXPECT_EQ(platform::readPlaylistFile(path), entries);
        EXPECT_EQ(filesInFolder(), 1u);
    }
}

TEST_F(PlaylistFileOnWindows, FailuresNameTheFile)
{
    // A folder carrying a list's name exists but is no file, so it must fail for reading and for
    // writing alike.
    fs::create_directory(utf8Path(folder / "x.VFL"));
    const std::string large = folder / "large.VFL";
    // One byte above the limit is the smallest size that has to be refused.
    writeBytes(large, std::string(platform::kPlaylistFileLimit + 1, 'a'));
    for (const std::string& bad : {folder / "missing.VFL", folder / "x.VFL", large}) {
        try {
            platform::readPlaylistFile(bad);
            ADD_FAILURE() << bad;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.what(), "ファイル " + bad + " は開けません");
        }
    }
    // Two ways for a save to fail: the parent folder is missing, or a folder already stands where
    // the file should go.
    for (const std::string& bad : {folder / "no-such-folder\\list.VFL", folder / "x.VFL"}) {
        try {
            platform::writePlaylistFile(bad, {"C:\\a.avi"});
            ADD_FAILURE() << bad;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.what(), "ファイル " + bad + " を作成できません");
        }
    }
    // Both entries were made by the test itself, so a third would be something a failed save left
    // behind.
    EXPECT_EQ(filesInFolder(), 2u) << "the folder and the large file";
}

TEST_F(PlaylistFileOnWindows, BytesThatAreNoTextOfTheCodePageAreKept)
{
    // A lone lead byte, bytes the code page leaves undefined, and valid text beside them.
    const std::string bytes = "C:\\\x93\xae\x89\xe6\\\xff.avi\r\n\x81\r\nC:\\\x80\x82\xa0.mpg\r\n" + kJapaneseEntryCp932 + "\r\n";
    writeBytes(path, bytes);
    const Entries entries = platform::readPlaylistFile(path);
    // The line holding a single undecodable byte still counts as an entry of its own.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3], kJapaneseEntry) << "text of the code page is read as text";
    EXPECT_TRUE(entries[0].starts_with("C:\\")) << "the readable part stays readable";
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.find("\xe3\x83\xbb"), std::string::npos) << "no byte became a middle dot";
    // Saving what was just read has to give the same bytes, so the reader must carry undecodable
    // bytes in a form the writer can turn back. Opening and saving a list then damages none of its
    // entries.
    platform::writePlaylistFile(path, entries);
    EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(PlaylistFileOnWindows, ALongNameSavesAndLeavesNoTemporaryFile)
{
    // 250 letters and the 4 of the extension make 254 characters, just under the 255 that NTFS
    // allows for a name. A temporary name built by adding a suffix to this one would be too long.
    const std::string name = std::string(250, 'n') + ".VFL";
    platform::writePlaylistFile(folder / name, {"C:\\a.avi"});
    // The second save also covers replacing an existing file under such a name.
    platform::writePlaylistFile(folder / name, {"C:\\b.avi"});
    EXPECT_EQ(readBytes(folder / name), "C:\\b.avi\r\n");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(PlaylistFileOnWindows, TemporaryFilesOfKilledSavesGoWithTheNextSave)
{
    writeBytes(folder / "list.VFL.tmp-1234-0-77", "left by a killed save of the earlier form");
    writeBytes(folder / ".kinemo-save-1234-1-78", "left by a killed save");
    writeBytes(folder / ".kinemo-save-99-0-1", "a save running now");
    writeBytes(folder / "other.VFL.tmp-1-2-3", "another list's");
    // With a share mode of 0 nobody else can open or delete the file while this handle lives,
    // which is how a save still running looks to others. The handle must therefore stay open until
    // the save below has returned.
    const HANDLE inUse = ::CreateFileW(utf8Path(folder / ".kinemo-save-99-0-1").c_str(), GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    platform::writePlaylistFile(path, {"C:\\a.avi"});
    ::CloseHandle(inUse);
    // The two abandoned files go; the one held open and the one named after another list stay.
    EXPECT_FALSE(fs::exists(utf8Path(folder / "list.VFL.tmp-1234-0-77")));
    EXPECT_FALSE(fs::exists(utf8Path(folder / ".kinemo-save-1234-1-78")));
    EXPECT_TRUE(fs::exists(utf8Path(folder / ".kinemo-save-99-0-1")));
    EXPECT_TRUE(fs::exists(utf8Path(folder / "other.VFL.tmp-1-2-3")));
    EXPECT_EQ(readBytes(path), "C:\\a.avi\r\n");
}

TEST_F(PlaylistFileOnWindows, AListAnotherProgramWritesIsNotRead)
{
    writeBytes(path, "C:\\a.avi\r\n");
    const struct {
        DWORD access;
        bool readable;
    } cases[] = {{GENERIC_READ, true}, {GENERIC_WRITE, false}, {GENERIC_READ | GENERIC_WRITE, false}};
    for (const auto& c : cases) {
        // This handle shares both reading and writing, so by itself it blocks nobody. The cases
        // differ just in the access it holds, and that decides whether the list may be read.
        const HANDLE other = ::CreateFileW(utf8Path(path).c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        // Either outcome is checked: a read that succeeds must belong to a readable case, and one
        // that throws to an unreadable case.
        try {
            EXPECT_EQ(platform::readPlaylistFile(path), Entries{"C:\\a.avi"});
            EXPECT_TRUE(c.readable) << c.access;
        } catch (const platform::Error& e) {
            EXPECT_FALSE(c.readable) << c.access;
            EXPECT_EQ(e.what(), "ファイル " + path + " は開けません");
        }
        ::CloseHandle(other);
    }
}

}  // namespace
