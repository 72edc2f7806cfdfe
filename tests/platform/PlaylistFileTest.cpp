/*
 * Checks the playlist text format in memory first, then reads and saves of real files, and last
 * saves that are killed part-way. Files are judged by bytes, inode, mode, owner and what else lies
 * in the folder, so a save that gets the content right by the wrong route still fails. There are
 * two routes: putting a new file in the old one's place, and writing in place with the help of a
 * journal. XDG_STATE_HOME is shared by the whole process: a global environment sets it before the
 * first test, and SharedFolder swaps it for a while and puts it back.
 */
#include "platform/playlist/PlaylistFile.h"
#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"
#include "GeneratedPlaylist.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Entries = std::vector<std::string>;
namespace fs = std::filesystem;

// Saves in place keep their journals in the user's state folder: one of the tests' own, never
// the home folder's, for the whole run.
class TestStateFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The folder has to outlive this call, as the variable set from its path is used by the
        // tests that follow; it goes in TearDown.
        folder_ = std::make_unique<TemporaryFolder>();
        ::setenv("XDG_STATE_HOME", folder_->path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<TemporaryFolder> folder_;
};
// googletest takes ownership of the environment, so nothing here deletes it. Registering it while
// statics are initialised puts it in place before the tests are run.
[[maybe_unused]] const ::testing::Environment* const kTestStateFolder =
    ::testing::AddGlobalTestEnvironment(new TestStateFolder);

// The journals a save in place left.
std::vector<std::string> journalsIn(const std::string& folder)
{
    std::vector<std::string> names;
    // With an error_code, iterating a folder that doesn't exist gives an empty range instead of
    // throwing, so a state folder that was never made counts as holding no journals.
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing))
        if (entry.path().filename().string().starts_with(".kinemo-journal-"))
            names.push_back(entry.path().string());
    return names;
}

// Needs XDG_STATE_HOME to be set, since a std::string can't be built from the null that getenv
// would give.
std::string stateFolder()
{
    return std::string(std::getenv("XDG_STATE_HOME")) + "/kinemo";
}

struct ReadCase {
    std::string_view bytes;
    Entries entries;
};

// The sv suffix makes the views count the NULs inside the literals. Only CR LF in that order is
// one line end: "a\n\rb" has two, with an empty entry between them. A NUL acts as the end of the
// text, and a last line without a line end still counts, so "a\r\nb\0c\r\nd" gives a and b.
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

// Makes bytes readable in failure messages: 0x20 to 0x7e stay as they are and the others are
// escaped, so that control bytes can be seen.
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

// Only the entries have to survive, not the bytes: "a\nb\n" comes back from the formatter with CR
// LF ends, yet must parse to the same two entries.
TEST(PlaylistFormat, FormattedEntriesParseBackUnchanged)
{
    for (const ReadCase& c : kReadCases)
        EXPECT_EQ(platform::parsePlaylist(platform::formatPlaylist(c.entries)), c.entries) << describe(c.bytes);
}

// Line ends at every offset within eight-byte words, beside bytes that differ from a line feed
// by one bit, and runs of empty lines longer than the counter sums at once. Every line feed is
// counted ahead: the entries are read without the list growing.
TEST(PlaylistFormat, LongTextsAreReadWithEveryLineFeedCounted)
{
    const std::string nearLineFeed = "\x8a\x0b\x08\x09\x0e\x2a\xff";
    const struct {
        const char* name;
        size_t entries;
        size_t emptyRun;
    } cases[] = {{"short entries", 300, 0}, {"an empty run", 20, 3000}, {"empty lines only", 0, 70000}};
    for (const auto& c : cases) {
        Entries expected;
        std::string bytes;
        for (size_t i = 0; i < c.entries; ++i) {
            std::string entry;
            // Lengths run from 0 to 20 and the starting byte moves along with i. Entry 9, for
            // example, has 9 bytes, starts at nearLineFeed[2] and ends with CR LF, as 9 % 3 is 0.
            for (size_t n = 0; n < i % 21; ++n)
                entry += nearLineFeed[(i + n) % nearLineFeed.size()];
            bytes += entry + (i % 3 == 0 ? "\r\n" : "\n");
            expected.push_back(std::move(entry));
        }
        // Each lone line feed ends one empty entry, so the resize below adds as many empty strings
        // as bytes are appended here.
        bytes.append(c.emptyRun, '\n');
        expected.resize(expected.size() + c.emptyRun);
        const Entries read = platform::parsePlaylist(bytes);
        EXPECT_EQ(read, expected) << c.name;
        // Every entry here ends with exactly one line feed, so the count of line feeds is the
        // count of entries. A count that is too high fails here as well, as it leaves room unused.
        EXPECT_EQ(read.capacity(), read.size()) << c.name;
    }
}

TEST(PlaylistFormat, EveryEntryEndsWithCrLf)
{
    // An empty entry is written as a bare CR LF, which keeps a list of one empty entry apart from
    // an empty list, written as no bytes at all.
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
    // The s suffix keeps the NUL inside "a\0b". Built from a plain literal, the string would end
    // after the a and be an entry that can be saved.
    for (const std::string& bad : {"a\rb"s, "a\nb"s, "a\0b"s, "\r\n"s}) {
        try {
            platform::formatPlaylist({"fine", "also fine", bad});
            ADD_FAILURE() << describe(bad);
        } catch (const platform::Error& e) {
            // The message counts from 1: the bad entry has index 2 and is reported as 3.
            EXPECT_STREQ(e.what(), "項目 3 に改行または NUL が含まれているため保存できません");
        }
    }
}

TEST(PlaylistFile, ReadsWhatIsOnDisk)
{
    TemporaryFolder folder;
    const std::string path = folder / "list.VFL";
    // Sends the parser's own table through the disk, so embedded NULs and bytes such as \xff have
    // to reach the parser unchanged.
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
            // The right side is a std::string, so EXPECT_EQ compares text here. Between two C
            // strings it would compare pointers, which is why other tests use EXPECT_STREQ.
            EXPECT_EQ(e.what(), "ファイル " + path + " は開けません");
        }
    }
}

TEST(PlaylistFile, TwoEntriesUnderANameWithoutDotMakeTwentyBytes)
{
    TemporaryFolder folder;
    // A dot anywhere in the path, even in a folder's name, stops the extension from being added,
    // so the checks below hold only under a folder without one.
    ASSERT_EQ(folder.path().find('.'), std::string::npos) << "the temporary folder must have no dot";
    const std::string path = platform::withPlaylistExtension(folder / "list");
    EXPECT_EQ(path, folder / "list.VFL");
    platform::writePlaylistFile(path, {"C:\\a.avi", "C:\\b.mpg"});
    // Each entry is 8 bytes and its CR LF 2 more: 2 * (8 + 2) = 20.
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
    // The dot of ./list counts too, although it belongs to no file or folder name of the user's.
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
    // The empty list stands in the middle, so a save has to cut the file down to zero bytes and
    // the next one has to fill it again.
    for (const Entries& entries : {Entries{"/v/one.avi", " two ", ""}, Entries{}, Entries{"\xe5\x8b\x95\xe7\x94\xbb.mp3"}}) {
        platform::writePlaylistFile(path, entries);
        EXPECT_EQ(platform::readPlaylistFile(path), entries);
        EXPECT_EQ(readBytes(path), platform::formatPlaylist(entries));
    }
    // A single entry in the folder means that no temporary file stayed beside the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PlaylistFile, SavingThroughALinkReplacesTheFileItNames)
{
    TemporaryFolder folder;
    writeBytes(folder / "real.VFL", "old\r\n");
    fs::create_symlink("real.VFL", folder / "link.VFL");
    platform::writePlaylistFile(folder / "link.VFL", {"new"});
    // A rename onto the link's own name would turn the link into a regular file and leave real.VFL
    // with its old content, so the save has to work on the link's target.
    EXPECT_TRUE(fs::is_symlink(folder / "link.VFL"));
    EXPECT_EQ(readBytes(folder / "real.VFL"), "new\r\n");
}

// Everything in folder, so a test can tell that a failed save left nothing behind.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    // Files carry their whole content after the "=", so two listings differ when a byte has
    // changed and not just when a name was added or lost.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Appended in place: GCC 12 at -O3 takes "=" + text for an overlapping copy (-Wrestrict).
        std::string name = entry.path().string();
        name += entry.is_directory() ? "/" : "=";
        if (!entry.is_directory())
            name += readBytes(entry.path());
        names.push_back(std::move(name));
    }
    // Directory iteration has no defined order, so without sorting two listings of an unchanged
    // folder could differ.
    std::ranges::sort(names);
    return names;
}

// The message must name the path as the caller gave it, not a link's target or a temporary file.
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
    // In turn a folder, a path below a regular file, a path in a missing folder and a link whose
    // target lies in a missing folder. None of these depends on permissions, so the test holds for
    // root as well.
    for (const std::string& path : {folder / "taken.VFL", folder / "plain/list.VFL", folder / "no/such/list.VFL",
                                    folder / "dangling.VFL"}) {
        expectCreateError(path, {"a", "b"});
        EXPECT_EQ(listing(folder.path()), before) << path;
    }
}

TEST(PlaylistFile, WriteThatRunsOutOfSpaceKeepsTheOldFile)
{
    // Covers both routes: a file with one name is replaced, while a hard-linked one is written in
    // place, where a failure must not leave part of the new text in it.
    for (const bool hardLinked : {false, true}) {
        TemporaryFolder folder;
        const std::string path = folder / "list.VFL";
        writeBytes(path, "old\r\n");
        if (hardLinked)
            fs::create_hard_link(path, folder / "other name.VFL");
        const std::vector<std::string> before = listing(folder.path());

        // A file size limit fails the write the way a full disk does, root or not.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write fails with an error that the save can report.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // The new content takes 34 + 2 = 36 bytes and so can't fit. Only the soft limit is
        // lowered, as a process without privileges could not raise the hard one again.
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        expectCreateError(path, {"an entry longer than sixteen bytes"});
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Comes after the limit is back, so that no write in between can end the test program.
        std::signal(SIGXFSZ, savedHandler);

        EXPECT_EQ(listing(folder.path()), before) << (hardLinked ? "hard-linked" : "one name");
    }
}

TEST(PlaylistFile, UnsavableEntryWritesNothing)
{
    TemporaryFolder folder;
    writeBytes(folder / "old.VFL", "old\r\n");
    const std::vector<std::string> before = listing(folder.path());
    // The existing file would show a truncation and the new name a file made too early, so the
    // entries have to be checked before anything on disk is touched.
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

namespace {

void expectOpenError(const std::string& path)
{
    try {
        platform::readPlaylistFile(path);
        ADD_FAILURE() << path;
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.what(), "ファイル " + path + " は開けません");
    }
}

// A failed stat is recorded as a test failure and the zeroed status is returned, so the caller
// carries on. The word struct is needed because a function has the same name.
struct stat statusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// Serves as user id and as group id.
constexpr uid_t kNobody = 65534;

// Saves as a user without root's power over permissions: when the tests run as root, in a
// child that drops to an unprivileged user. Gives the error text, empty when it saved.
std::string saveUnprivileged(const std::string& path, const Entries& entries)
{
    // Turns the exception into text, since an exception can't pass from the child process to its
    // parent but bytes in a pipe can.
    const auto save = [&]() -> std::string {
        try {
            platform::writePlaylistFile(path, entries);
            return {};
        } catch (const platform::Error& e) {
            return e.what();
        }
    };
    if (::geteuid() != 0)
        return save();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups, so the user id goes last.
        const std::string result = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0
                                       ? save()
                                       : "could not drop privileges";
        // The child leaves by _exit, which skips exit handlers and the flushing of stdio buffers
        // copied from the parent; a flush would print waiting test output twice.
        [[maybe_unused]] const ssize_t ignored = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    ssize_t got;
    // Ends when the last write end of the pipe is closed, which is why the parent closes its own
    // copy first. Reading comes before waitpid, so a child with a long text can't block on a full
    // pipe while the parent waits for it.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return result;
}

// A folder everyone may enter and write, as an unprivileged saver needs, with the state folder
// saves keep their journals in ("state/kinemo") inside it while it lasts.
struct SharedFolder {
    TemporaryFolder folder;
    SharedFolder()
    {
        fs::permissions(folder.path(), fs::perms::all);
        fs::create_directory(folder / "state");
        // Set in a step of its own because the mode of a newly made folder is cut down by the
        // umask.
        fs::permissions(folder / "state", fs::perms::all);
        ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    }
    // The body of a destructor runs before the members are destroyed, so the variable is put back
    // while the folder it names still exists.
    ~SharedFolder() { ::setenv("XDG_STATE_HOME", outerState.c_str(), 1); }
    // Members are initialised before the constructor's body runs, wherever they are declared, so
    // this holds the value from before the setenv there.
    const std::string outerState = std::getenv("XDG_STATE_HOME");
    std::string operator/(std::string_view name) const { return folder / name; }
};

// Each of these must be refused at once; the test's timeout stands for "at once".
TEST(PlaylistFileRefusal, OnlyARegularFileWithinTheBoundIsRead)
{
    TemporaryFolder folder;
    // A plain open of a fifo for reading waits for a writer, and reading /dev/zero never reaches
    // an end, so neither may be treated as an ordinary file.
    ASSERT_EQ(::mkfifo((folder / "fifo.VFL").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.VFL");
    fs::create_directory(folder / "folder.VFL");
    writeBytes(folder / "huge.VFL", "");
    fs::resize_file(folder / "huge.VFL", platform::kPlaylistFileLimit + 1);  // sparse: quick
    for (const char* name : {"fifo.VFL", "zero.VFL", "folder.VFL", "huge.VFL"})
        expectOpenError(folder / name);

    writeBytes(folder / "at-the-bound.VFL", "a\r\nb\r\n");
    // The added part reads as zeros, so parsing stops at the first NUL and a file of exactly the
    // permitted size yields just two entries.
    fs::resize_file(folder / "at-the-bound.VFL", platform::kPlaylistFileLimit);
    EXPECT_EQ(platform::readPlaylistFile(folder / "at-the-bound.VFL"), (Entries{"a", "b"}));
}

TEST(PlaylistFile, SaveKeepsTheModeAndTheOwner)
{
    TemporaryFolder folder;
    const std::string path = folder / "list.VFL";
    writeBytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Giving a file to another user takes root, so the owner is set, and checked below, only
        // then.
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    platform::writePlaylistFile(path, {"new"});
    EXPECT_EQ(readBytes(path), "new\r\n");
    const struct stat saved = statusOf(path);
    // The mask drops the file type and keeps the permission bits along with setuid, setgid and
    // sticky.
    EXPECT_EQ(saved.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(saved.st_uid, kNobody);
        EXPECT_EQ(saved.st_gid, kNobody);
    }

    // A fixed umask makes the expected mode certain: 0666 without 022 is 0644. The call returns
    // the old mask, which is put back after the save.
    const mode_t mask = ::umask(022);
    platform::writePlaylistFile(folder / "new.VFL", {"new"});
    ::umask(mask);
    EXPECT_EQ(statusOf(folder / "new.VFL").st_mode & 07777, 0644u) << "a new file as any new file";
}

TEST(PlaylistFile, ANameOf254BytesSaves)
{
    TemporaryFolder folder;
    // 250 + 4 = 254 bytes, one below the usual limit of 255 for a name, so a temporary file named
    // by adding a suffix to this name could not be made.
    const std::string name = std::string(250, 'n') + ".VFL";
    platform::writePlaylistFile(folder / name, {"a"});
    platform::writePlaylistFile(folder / name, {"b"});
    EXPECT_EQ(readBytes(folder / name), "b\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(PlaylistFile, AHardLinkedFileIsWrittenInPlace)
{
    TemporaryFolder folder;
    writeBytes(folder / "a.VFL", "old\r\n");
    fs::create_hard_link(folder / "a.VFL", folder / "b.VFL");
    // The inode tells the routes apart: a rename would give a.VFL a new one and leave b.VFL with
    // the old content.
    const ino_t inode = statusOf(folder / "a.VFL").st_ino;
    platform::writePlaylistFile(folder / "a.VFL", {"new", "longer than the old content"});
    for (const char* name : {"a.VFL", "b.VFL"}) {
        EXPECT_EQ(readBytes(folder / name), "new\r\nlonger than the old content\r\n") << name;
        EXPECT_EQ(statusOf(folder / name).st_ino, inode) << name;
    }
    platform::writePlaylistFile(folder / "b.VFL", {"x"});
    EXPECT_EQ(readBytes(folder / "a.VFL"), "x\r\n") << "shorter content leaves nothing of the old";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
    EXPECT_TRUE(journalsIn(stateFolder()).empty());
}

TEST(PlaylistFile, AFileInAReadOnlyFolderIsWrittenInPlace)
{
    SharedFolder shared;
    const std::string folder = shared / "read-only";
    fs::create_directory(folder);
    writeBytes(folder + "/list.VFL", "old\r\n");
    // All permissions without the three execute bits is 0666, so the saver may write the file and
    // only the folder stands in its way.
    fs::permissions(folder + "/list.VFL", fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    const ino_t inode = statusOf(folder + "/list.VFL").st_ino;
    // Mode 0555: the saver can enter and list the folder but can't create or rename anything in
    // it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    EXPECT_EQ(saveUnprivileged(folder + "/list.VFL", {"new"}), "");
    EXPECT_EQ(readBytes(folder + "/list.VFL"), "new\r\n");
    EXPECT_EQ(statusOf(folder + "/list.VFL").st_ino, inode);
    EXPECT_TRUE(fs::is_directory(shared / "state/kinemo")) << "the journal went to the state folder";
    EXPECT_TRUE(fs::is_empty(shared / "state/kinemo")) << "and is gone with the save done";

    // Writing in place needs a file that is already there, so a new name in this folder has to
    // fail and leave nothing.
    EXPECT_EQ(saveUnprivileged(folder + "/new.VFL", {"new"}),
              "ファイル " + folder + "/new.VFL を作成できません");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // Without write permission a user other than root could not remove the folder's content when
    // the temporary folder is cleared.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST(PlaylistFile, AnOwnerANewFileCouldNotKeepStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file owned by another user";
    SharedFolder shared;
    const std::string path = shared / "list.VFL";
    writeBytes(path, "old\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    EXPECT_EQ(saveUnprivileged(path, {"new"}), "");
    EXPECT_EQ(readBytes(path), "new\r\n");
    // The folder is open to everyone, so a rename would have worked, but the new file would belong
    // to the saver. An owner still 0 shows that the old file was kept and written in place.
    EXPECT_EQ(statusOf(path).st_uid, 0u);
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0666u);
}

TEST(PlaylistFile, ATemporaryFileLeftByAKilledSaveGoesWithTheNextSave)
{
    TemporaryFolder folder;
    writeBytes(folder / ".kinemo-save-Ab12Cd", "left by a killed save");
    writeBytes(folder / ".kinemo-save-InUse1", "a save running now");
    // Has the same prefix, but not an ending of six letters and digits like the two above, so the
    // prefix alone must not be enough for a file to be deleted.
    writeBytes(folder / ".kinemo-save-notes.txt", "not ours");
    // A flock belongs to the open file and not to the process, so the lock held here also stands
    // against the save below, which runs in this same process, until inUse is closed.
    const int inUse = ::open((folder / ".kinemo-save-InUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);

    platform::writePlaylistFile(folder / "list.VFL", {"a"});
    ::close(inUse);
    EXPECT_FALSE(fs::exists(folder / ".kinemo-save-Ab12Cd"));
    EXPECT_TRUE(fs::exists(folder / ".kinemo-save-InUse1"));
    EXPECT_TRUE(fs::exists(folder / ".kinemo-save-notes.txt"));
    EXPECT_EQ(readBytes(folder / "list.VFL"), "a\r\n");
}

TEST(PlaylistFile, ADanglingLinkGetsItsFile)
{
    TemporaryFolder folder;
    fs::create_directory(folder / "lists");
    fs::create_symlink("lists/new.VFL", folder / "relative.VFL");
    fs::create_symlink(folder / "lists/absolute.VFL", folder / "absolute.VFL");
    // Two links have to be followed here, and their relative targets count from the folder the
    // link is in, not from the current one.
    fs::create_symlink("relative.VFL", folder / "chain.VFL");
    const std::pair<const char*, const char*> cases[] = {
        {"relative.VFL", "lists/new.VFL"}, {"absolute.VFL", "lists/absolute.VFL"}, {"chain.VFL", "lists/new.VFL"}};
    for (const auto& [link, file] : cases) {
        // The link's own name is the content, so the third case, which ends at the same file as
        // the first, is seen to have written it anew.
        platform::writePlaylistFile(folder / link, {link});
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(readBytes(folder / file), std::string(link) + "\r\n") << link;
    }
}

TEST(PlaylistFile, SaveRefusesAFifoAndLeavesIt)
{
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.VFL").c_str(), 0600), 0);
    // Opening the fifo for writing could wait for a reader, and a rename would put a regular file
    // in its place; the save may do neither.
    expectCreateError(folder / "fifo.VFL", {"a"});
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.VFL"));
}


// playlist_saver, built beside this test program.
std::string saverProgram()
{
    // The link leads to the running test program, so the saver is found whatever the current
    // folder is.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "playlist_saver").string();
}

// Starts playlist_saver saving the list of TAG to path, as the unprivileged user when asked, and
// returns once it starts saving.
pid_t startSaver(const std::string& path, const std::string& tag, size_t entries, bool unprivileged)
{
    // The strings are made before the fork, so the child has nothing to allocate and only makes
    // system calls until it becomes the saver.
    const std::string program = saverProgram();
    const std::string count = std::to_string(entries);
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        ::execl(program.c_str(), program.c_str(), path.c_str(), tag.c_str(), count.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(channel[1]);
    char started = 0;
    // The saver's first byte on its standard output is the signal. If it ends without one, say
    // with 127 because it could not be started, read returns 0 and the caller gets -1.
    const bool saving = ::read(channel[0], &started, 1) == 1;
    ::close(channel[0]);
    return saving ? child : -1;
}

int endOf(pid_t child)
{
    // This is the raw wait status: 0 means a normal exit with code 0, and a child ended by a
    // signal gives another value.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::string stateOf(const std::string& bytes, const std::string& old, const std::string& saved)
{
    // Whatever is neither whole list counts as mixed, a file cut short included.
    return bytes == old ? "old" : bytes == saved ? "new" : "mixed";
}

size_t fromEnvironment(const char* name, size_t fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, and strtoul gives 0 for text that doesn't start with a
    // number.
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

// kill -9 at random points of a save, spread over the time a whole save takes: the next read
// gives the old or the new list exactly, the file itself is whole again after it, and no
// journal stays. Every save path: in place for a hard-linked list (read through its other
// name, in another folder) and for one in a folder the saver can't write, by rename for a list
// with one name. KINEMO_SAVE_KILLS and KINEMO_SAVE_KILL_ENTRIES make longer runs.
TEST(PlaylistFileKill, ASaveKilledAnywhereLeavesTheOldOrTheNewList)
{
    const size_t kills = fromEnvironment("KINEMO_SAVE_KILLS", 20);
    const size_t entries = fromEnvironment("KINEMO_SAVE_KILL_ENTRIES", 100000);
    const Entries oldEntries = generatedPlaylist("old", entries);
    // A seventh more entries, 114285 for 100000, so the two lists differ in length as well as in
    // content.
    const Entries newEntries = generatedPlaylist("new", entries + entries / 7);
    const std::string oldBytes = platform::formatPlaylist(oldEntries);
    const std::string newBytes = platform::formatPlaylist(newEntries);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    // Shows the seed with a failure, so the same fractions of the span can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));

    const struct {
        const char* name;
        bool unprivileged;
    } cases[] = {{"hard-linked", false}, {"read-only folder", true}, {"one name", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolder shared;
        const std::string folder = shared / "lists";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::all);
        const std::string path = folder + "/list.VFL";
        std::string readPath = path;
        writeBytes(path, oldBytes);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        if (std::string_view(c.name) == "hard-linked") {
            fs::create_directory(shared / "other");
            // The read goes through a name the killed save was never given, so the path alone
            // can't lead it to the journal.
            readPath = shared / "other/same list.VFL";
            fs::create_hard_link(path, readPath);
        }
        // Comes after the list is written, since making the file needs write permission in the
        // folder.
        if (c.unprivileged)
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

        // A whole save, to know the span the kills are spread over.
        const pid_t whole = startSaver(path, "new", newEntries.size(), c.unprivileged);
        // startSaver returns once saving has begun, so the program's start is not part of the
        // span. The kills below are timed from the same moment.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_GT(whole, 0);
        ASSERT_EQ(endOf(whole), 0);
        const auto span = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(readBytes(readPath), newBytes);

        std::map<std::string, int> found;
        for (size_t kill = 0; kill < kills; ++kill) {
            writeBytes(path, oldBytes);  // in place: the hard link stays
            const pid_t saver = startSaver(path, "new", newEntries.size(), c.unprivileged);
            ASSERT_GT(saver, 0);
            // Reaches 1.1 times the span, so some kills come at the very end or after it: with a
            // span of 50 ms the delay goes up to 55 ms.
            std::this_thread::sleep_for(span * std::uniform_real_distribution<double>(0, 1.1)(random));
            ::kill(saver, SIGKILL);
            // Waits until the saver is really gone, so it can't change the file while it is looked
            // at. Until this call its process id stays taken, so the kill can't hit another
            // process even if the save had already finished.
            endOf(saver);

            // Has to be noted before the read, since readPlaylistFile may itself finish the save
            // and remove the journal.
            const std::string left = stateOf(readBytes(path), oldBytes, newBytes);
            const bool journal = !journalsIn(folder).empty() || !journalsIn(shared / "state/kinemo").empty();
            std::string notice;
            const Entries read = platform::readPlaylistFile(readPath, &notice);
            const std::string readAs = read == oldEntries ? "old" : read == newEntries ? "new" : "neither";
            EXPECT_NE(readAs, "neither") << "file " << left << (journal ? ", journal" : "");
            // Makes sure that a repair reached the disk and is not just in the entries returned.
            EXPECT_EQ(stateOf(readBytes(path), oldBytes, newBytes), readAs) << "the file is whole after the read";
            EXPECT_TRUE(journalsIn(folder).empty() && journalsIn(shared / "state/kinemo").empty());
            // A file that still has the old bytes gets no check of the notice, as the read may
            // give either list then.
            if (left == "mixed") {
                EXPECT_EQ(notice, "ファイル " + readPath + " の前回の保存は途中で止まっていたため、その保存を完了しました");
            } else if (left == "new") {
                EXPECT_EQ(notice, "");
            }
            ++found["file " + left + (journal ? " with journal" : "") + ", read " + readAs];
        }
        std::cout << c.name << ", " << kills << " kills of a save of " << newBytes.size() << " bytes (a whole save "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(span).count() << " ms):\n";
        for (const auto& [what, count] : found)
            std::cout << "  " << count << "  " << what << "\n";

        // The next save clears what the killed ones left.
        if (c.unprivileged)
            EXPECT_EQ(saveUnprivileged(path, {"last"}), "");
        else
            platform::writePlaylistFile(path, {"last"});
        EXPECT_EQ(readBytes(readPath), "last\r\n");
        for (const std::string& place : {folder, shared / "state/kinemo"}) {
            // The state folder may not have been made at all, as when the list is replaced by
            // rename; the error_code makes that an empty range.
            std::error_code missing;
            for (const auto& entry : fs::directory_iterator(place, missing))
                EXPECT_EQ(entry.path().filename(), "list.VFL") << "left behind: " << entry.path();
        }
        fs::permissions(folder, fs::perms::all);
    }
}

}  // namespace
