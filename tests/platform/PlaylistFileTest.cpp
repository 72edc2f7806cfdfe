#include "platform/PlaylistFile.h"

#include "platform/Error.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Entries = std::vector<std::string>;
namespace fs = std::filesystem;

struct ReadCase {
    std::string_view bytes;
    Entries entries;
};

const ReadCase kReadCases[] = {
    {""sv, {}},
    {"C:\\a.avi\r\nC:\\b.mpg\r\n"sv, {"C:\\a.avi", "C:\\b.mpg"}},
    {"a\nb\n"sv, {"a", "b"}},
    {"a\rb\r"sv, {"a", "b"}},
    {"a\r\nb"sv, {"a", "b"}},
    {"a\n\rb"sv, {"a", "", "b"}},
    {"a\r\r\n"sv, {"a", ""}},
    {"a\r\n\r\nb\r\n"sv, {"a", "", "b"}},
    {"\r\n"sv, {""}},
    {"\n\n"sv, {"", ""}},
    {"a\r"sv, {"a"}},
    {" a b \r\n\t\r\n"sv, {" a b ", "\t"}},
    {"a\r\nb\0c\r\nd"sv, {"a", "b"}},
    {"\0a\r\n"sv, {}},
    {"a\r\0\n"sv, {"a"}},
    {"\x82\xa0\\\r\n\xff"sv, {"\x82\xa0\\", "\xff"}},
};

std::string describe(std::string_view bytes)
{
    std::string text;
    for (unsigned char c : bytes)
        text += (c >= 0x20 && c < 0x7f) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    return text;
}

TEST(PlaylistFormat, ParsesEveryLineEndAndStopsAtNul)
{
    for (const ReadCase& c : kReadCases)
        EXPECT_EQ(platform::parsePlaylist(c.bytes), c.entries) << describe(c.bytes);
}

TEST(PlaylistFormat, FormattedEntriesParseBackUnchanged)
{
    for (const ReadCase& c : kReadCases)
        EXPECT_EQ(platform::parsePlaylist(platform::formatPlaylist(c.entries)), c.entries) << describe(c.bytes);
}

TEST(PlaylistFormat, EveryEntryEndsWithCrLf)
{
    const std::pair<Entries, std::string_view> cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"C:\\a.avi", "C:\\b.mpg"}, "C:\\a.avi\r\nC:\\b.mpg\r\n"},
        {{" x ", "", "\xe5\x8b\x95"}, " x \r\n\r\n\xe5\x8b\x95\r\n"},
    };
    for (const auto& [entries, bytes] : cases)
        EXPECT_EQ(platform::formatPlaylist(entries), bytes);
}

TEST(PlaylistFormat, RefusesEntriesWithLineEndsOrNul)
{
    for (const std::string& bad : {"a\rb"s, "a\nb"s, "a\0b"s, "\r\n"s}) {
        try {
            platform::formatPlaylist({"fine", "also fine", bad});
            ADD_FAILURE() << describe(bad);
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "項目 3 に改行または NUL が含まれているため保存できません");
        }
    }
}

TEST(PlaylistFile, ReadsWhatIsOnDisk)
{
    TemporaryFolder folder;
    const std::string path = folder / "list.VFL";
    for (const ReadCase& c : kReadCases) {
        writeBytes(path, c.bytes);
        EXPECT_EQ(platform::readPlaylistFile(path), c.entries) << describe(c.bytes);
    }
}

TEST(PlaylistFile, ReadReportsWhatCannotBeOpened)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "x.VFL");
    for (const std::string& path : {folder / "missing.VFL", folder / "x.VFL", folder / "x.VFL/inside"}) {
        try {
            platform::readPlaylistFile(path);
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.what(), "ファイル " + path + " は開けません");
        }
    }
}

TEST(PlaylistFile, TwoEntriesUnderANameWithoutDotMakeTwentyBytes)
{
    TemporaryFolder folder;
    ASSERT_EQ(folder.path().find('.'), std::string::npos) << "the temporary folder must have no dot";
    const std::string path = platform::withPlaylistExtension(folder / "list");
    EXPECT_EQ(path, folder / "list.VFL");
    platform::writePlaylistFile(path, {"C:\\a.avi", "C:\\b.mpg"});
    EXPECT_EQ(fs::file_size(path), 20u);
    EXPECT_EQ(readBytes(path), "C:\\a.avi\r\nC:\\b.mpg\r\n");
}

TEST(PlaylistFile, ADotInAFolderKeepsTheNameAsChosen)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "my.videos");
    const std::string path = platform::withPlaylistExtension(folder / "my.videos/list");
    EXPECT_EQ(path, folder / "my.videos/list");
    platform::writePlaylistFile(path, {"C:\\a.avi"});
    EXPECT_EQ(readBytes(path), "C:\\a.avi\r\n");
    EXPECT_FALSE(fs::exists(folder / "my.videos/list.VFL"));
}

TEST(PlaylistFile, ExtensionIsAddedOnlyWithoutAnyDot)
{
    const std::pair<std::string, std::string> cases[] = {
        {"list", "list.VFL"},         {"/a/b/list", "/a/b/list.VFL"}, {"/a/list.txt", "/a/list.txt"},
        {"/a.b/list", "/a.b/list"},   {"./list", "./list"},           {"list.", "list."},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(platform::withPlaylistExtension(chosen), saved);
}

TEST(PlaylistFile, RoundTripReplacesTheOldContent)
{
    TemporaryFolder folder;
    const std::string path = folder / "list.VFL";
    writeBytes(path, "a much longer old content that must not survive\r\n");
    for (const Entries& entries : {Entries{"/v/one.avi", " two ", ""}, Entries{}, Entries{"\xe5\x8b\x95\xe7\x94\xbb.mp3"}}) {
        platform::writePlaylistFile(path, entries);
        EXPECT_EQ(platform::readPlaylistFile(path), entries);
        EXPECT_EQ(readBytes(path), platform::formatPlaylist(entries));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PlaylistFile, SavingThroughALinkReplacesTheFileItNames)
{
    TemporaryFolder folder;
    writeBytes(folder / "real.VFL", "old\r\n");
    fs::create_symlink("real.VFL", folder / "link.VFL");
    platform::writePlaylistFile(folder / "link.VFL", {"new"});
    EXPECT_TRUE(fs::is_symlink(folder / "link.VFL"));
    EXPECT_EQ(readBytes(folder / "real.VFL"), "new\r\n");
}

// Everything in folder, so a test can tell that a failed save left nothing behind.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Appended in place: GCC 12 at -O3 takes "=" + text for an overlapping copy (-Wrestrict).
        std::string name = entry.path().string();
        name += entry.is_directory() ? "/" : "=";
        if (!entry.is_directory())
            name += readBytes(entry.path());
        names.push_back(std::move(name));
    }
    std::ranges::sort(names);
    return names;
}

void expectCreateError(const std::string& path, const Entries& entries)
{
    try {
        platform::writePlaylistFile(path, entries);
        ADD_FAILURE() << path;
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.what(), "ファイル " + path + " を作成できません");
    }
}

TEST(PlaylistFile, FailedSaveChangesNothing)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "taken.VFL");
    writeBytes(folder / "taken.VFL/old.VFL", "old\r\n");
    writeBytes(folder / "plain", "old\r\n");
    fs::create_symlink("nowhere/list.VFL", folder / "dangling.VFL");
    const std::vector<std::string> before = listing(folder.path());
    for (const std::string& path : {folder / "taken.VFL", folder / "plain/list.VFL", folder / "no/such/list.VFL",
                                    folder / "dangling.VFL"}) {
        expectCreateError(path, {"a", "b"});
        EXPECT_EQ(listing(folder.path()), before) << path;
    }
}

TEST(PlaylistFile, WriteThatRunsOutOfSpaceKeepsTheOldFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "list.VFL";
    writeBytes(path, "old\r\n");
    const std::vector<std::string> before = listing(folder.path());

    // A file size limit fails the write the way a full disk does, root or not.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    expectCreateError(path, {"an entry longer than sixteen bytes"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(listing(folder.path()), before);
}

TEST(PlaylistFile, UnsavableEntryWritesNothing)
{
    TemporaryFolder folder;
    writeBytes(folder / "old.VFL", "old\r\n");
    const std::vector<std::string> before = listing(folder.path());
    for (const std::string& path : {folder / "old.VFL", folder / "new.VFL"}) {
        try {
            platform::writePlaylistFile(path, {"a", "b\nc"});
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "項目 2 に改行または NUL が含まれているため保存できません");
        }
        EXPECT_EQ(listing(folder.path()), before);
    }
}

}  // namespace
