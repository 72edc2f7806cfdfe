#include "platform/playlist/PlaylistFile.h"

#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string openErrorText(const std::string& path)
{
    return "ファイル " + path + " は開けません";
}

std::string createErrorText(const std::string& path)
{
    return "ファイル " + path + " を作成できません";
}

std::string completedSaveText(const std::string& path)
{
    return "ファイル " + path + " の前回の保存は途中で止まっていたため、その保存を完了しました";
}

std::string unfinishedSaveText(const std::string& path)
{
    return "ファイル " + path + " の前回の保存は途中で止まっています。保存された内容を読み込みました";
}

// The file system. Everything from here to the end of this namespace is the POSIX side of
// reading and saving; a system with other calls replaces just these functions.

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so that a failing close (the last chance to report a write error) is seen.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A whole buffer read from a file, kept uninitialised until read into.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

bool readAll(int fd, char* into, size_t capacity, size_t& filled)
{
    filled = 0;
    while (filled < capacity) {
        const ssize_t got = ::read(fd, into + filled, capacity - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The whole of an opened regular file of at most limit bytes, as it is now.
std::optional<FileBytes> readWhole(int fd, size_t limit)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) > limit)
        return std::nullopt;
    // One byte more than the reported size tells a file that grew meanwhile.
    const size_t capacity = static_cast<size_t>(status.st_size) + 1;
    FileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity)};
    if (::lseek(fd, 0, SEEK_SET) != 0 || !readAll(fd, bytes.data.get(), capacity, bytes.size) ||
        bytes.size != static_cast<size_t>(status.st_size))
        return std::nullopt;
    return bytes;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether anything wrote the file between the two looks at it.
bool unchanged(const struct stat& before, const struct stat& after)
{
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size &&
           sameTime(before.st_mtim, after.st_mtim) && sameTime(before.st_ctim, after.st_ctim);
}

// A write stamps the file with the time of the system's coarse clock. Once that clock has moved
// past the file's last stamps, every later write gives a stamp of its own, so equal stamps
// before and after a read mean nothing wrote meanwhile. Waits at most one tick of that clock
// (a few milliseconds), and only for a file written in this very tick.
void waitPastStamps(const struct stat& status)
{
    const timespec latest = earlier(status.st_mtim, status.st_ctim) ? status.st_ctim : status.st_mtim;
    for (int pause = 0; pause < 100; ++pause) {
        timespec now {};
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || earlier(latest, now) ||
            latest.tv_sec > now.tv_sec + 1)  // a stamp from the future is never this tick's
            return;
        const timespec millisecond{0, 1'000'000};
        ::nanosleep(&millisecond, nullptr);
    }
}

enum class Read { Whole, Changed, Refused };

// Only a regular file of at most limit bytes is read. The open does not wait (a FIFO or a
// device would block it or never end), and the kind is checked on what was opened. Linux has
// no lock that keeps other programs from writing meanwhile: the read is Whole when the file's
// size and stamps are the same after it as before, Changed when something wrote it meanwhile.
Read readRegularFile(const std::string& path, size_t limit, FileBytes& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat before {};
    if (!file.valid() || ::fstat(file.get(), &before) != 0 || !S_ISREG(before.st_mode) ||
        static_cast<uint64_t>(before.st_size) > limit)
        return Read::Refused;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Read::Refused;
    waitPastStamps(before);
    std::optional<FileBytes> read = readWhole(file.get(), limit);
    struct stat after {};
    if (::fstat(file.get(), &after) != 0)
        return Read::Refused;
    if (!read || !unchanged(before, after))
        return static_cast<uint64_t>(after.st_size) > limit ? Read::Refused : Read::Changed;
    bytes = std::move(*read);
    return Read::Whole;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save writes: symbolic links are followed, also to a name that does not exist
// yet, so that a link stays a link and a dangling one gets its file as a plain save would.
std::optional<std::string> savedFile(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional(path) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) == link.size())
            return std::nullopt;
        link.resize(static_cast<size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return std::nullopt;
}

// Temporary files of a save carry this prefix and are locked while the save runs, so that
// one left by a save that was killed can be told from one in use and removed.
constexpr std::string_view kTemporaryPrefix = ".kinemo-save-";

int createTemporaryIn(const std::string& folder, std::string& temporaryPath)
{
    temporaryPath = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        ::unlink(temporaryPath.c_str());
        return -1;
    }
    return fd;
}

void removeStaleTemporaries(const std::string& folder)
{
    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(kTemporaryPrefix) || name.size() != kTemporaryPrefix.size() + 6)
            continue;
        FileDescriptor file(::openat(::dirfd(dir.get()), entry->d_name,
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status {};
        if (file.valid() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

void syncFolder(const std::string& folder)
{
    // The rename is already done; a folder that refuses fsync only loses durability, not data.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

mode_t newFileMode()
{
    // The save runs on the one user-interface thread, the only one that creates files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

enum class Saved { Done, Failed, NeedsWriteInPlace };

// The usual save: a new file beside the old one, put in its place by one rename, so the old
// file stays whole until the new one is complete. It takes the old file's mode and owner.
Saved saveByRename(const std::string& target, const struct stat* old, std::string_view bytes)
{
    const std::string folder = folderOf(target);
    std::string temporaryPath;
    FileDescriptor file(createTemporaryIn(folder, temporaryPath));
    if (!file.valid())
        return old ? Saved::NeedsWriteInPlace : Saved::Failed;
    const auto discard = [&](Saved result) {
        ::unlink(temporaryPath.c_str());
        return result;
    };
    if (old && ::fchown(file.get(), old->st_uid, old->st_gid) != 0)
        return discard(Saved::NeedsWriteInPlace);  // the owner can't be kept by a new file
    if (::fchmod(file.get(), old ? old->st_mode & 07777 : newFileMode()) != 0 || !writeAll(file.get(), bytes) ||
        ::fsync(file.get()) != 0 || !file.close() || ::rename(temporaryPath.c_str(), target.c_str()) != 0)
        return discard(Saved::Failed);
    syncFolder(folder);
    return Saved::Done;
}

bool overwrite(int fd, std::string_view bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// A save in place first writes a journal: the file's old and new bytes. Cut off at any point,
// such a save is completed by the next read or save of the list, which finds the journal by
// the file's device and inode (so under any of its names). The journal is written whole under a
// temporary name and only then given its own, so a journal under its name is complete unless
// the machine went down before it reached the disk, which its checksum tells; it stays locked
// while its save runs. It lies beside the file where the folder can be written and the file has
// one name, so that every user of the list finds it; otherwise in the user's state folder
// ($XDG_STATE_HOME/kinemo, by default ~/.local/state/kinemo), where every name of the file
// is looked up. Without either place the save is refused: an overwrite with nothing to
// complete it from could leave the list mixed.
constexpr std::string_view kJournalPrefix = ".kinemo-journal-";
constexpr std::string_view kJournalMagic = "KinemoJ1";

// Host byte order: a journal is read back on the machine that wrote it.
struct JournalHeader {
    char magic[8];
    uint64_t device;
    uint64_t inode;
    uint64_t oldSize;
    uint64_t newSize;
};
constexpr size_t kJournalLimit = sizeof(JournalHeader) + 2 * kPlaylistFileLimit + sizeof(uint64_t);

uint64_t checksum(std::string_view bytes, uint64_t hash)
{
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    mix(tail ^ bytes.size());
    return hash;
}

uint64_t journalChecksum(std::string_view header, std::string_view old, std::string_view saved)
{
    return checksum(saved, checksum(old, checksum(header, 0x9E3779B97F4A7C15ULL)));
}

std::string journalName(const struct stat& file)
{
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%jx-%jx", static_cast<int>(kJournalPrefix.size()), kJournalPrefix.data(),
                  static_cast<uintmax_t>(file.st_dev), static_cast<uintmax_t>(file.st_ino));
    return name;
}

std::optional<std::string> stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/kinemo";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/kinemo";
    return std::nullopt;
}

bool makeStateFolder(const std::string& folder)
{
    std::error_code failed;
    std::filesystem::create_directories(folderOf(folder), failed);
    return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && std::filesystem::is_directory(folder, failed);
}

// Where a journal of the file is looked for, and where a save writes one, in that order.
std::vector<std::string> journalFolders(const std::string& target, const struct stat& file)
{
    std::vector<std::string> folders;
    if (file.st_nlink == 1)
        folders.push_back(folderOf(target));
    if (const std::optional<std::string> state = stateFolder())
        folders.push_back(*state);
    if (file.st_nlink != 1)
        folders.push_back(folderOf(target));
    return folders;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag still make a second name without replacing.
    return (errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0 &&
           ::unlink(from.c_str()) == 0;
}

class Journal {
public:
    Journal(std::string folder, std::string path, FileDescriptor file)
        : folder_(std::move(folder)), path_(std::move(path)), file_(std::move(file))
    {
    }
    // The save is over: its file holds what it should.
    void remove()
    {
        ::unlink(path_.c_str());
        syncFolder(folder_);
    }

private:
    std::string folder_;
    std::string path_;
    FileDescriptor file_;
};

std::optional<Journal> writeJournal(const std::string& target, const struct stat& file, std::string_view old,
                                    std::string_view saved)
{
    JournalHeader header{};
    std::memcpy(header.magic, kJournalMagic.data(), sizeof header.magic);
    header.device = file.st_dev;
    header.inode = file.st_ino;
    header.oldSize = old.size();
    header.newSize = saved.size();
    const std::string_view headerBytes(reinterpret_cast<const char*>(&header), sizeof header);
    const uint64_t sum = journalChecksum(headerBytes, old, saved);
    const std::string name = journalName(file);
    for (const std::string& folder : journalFolders(target, file)) {
        if (folder != folderOf(target)) {
            if (!makeStateFolder(folder))
                continue;
            removeStaleTemporaries(folder);
        }
        std::string temporaryPath;
        FileDescriptor journal(createTemporaryIn(folder, temporaryPath));
        if (!journal.valid())
            continue;
        if (!writeAll(journal.get(), headerBytes) || !writeAll(journal.get(), old) ||
            !writeAll(journal.get(), saved) ||
            !writeAll(journal.get(), {reinterpret_cast<const char*>(&sum), sizeof sum}) ||
            ::fsync(journal.get()) != 0) {
            ::unlink(temporaryPath.c_str());
            continue;
        }
        const std::string path = folder + "/" + name;
        if (!renameWithoutReplacing(temporaryPath, path)) {
            // Another save of this file is running.
            ::unlink(temporaryPath.c_str());
            return std::nullopt;
        }
        syncFolder(folder);
        return Journal(folder, path, std::move(journal));
    }
    return std::nullopt;
}

struct JournalContent {
    std::string_view old;
    std::string_view saved;
};

std::optional<JournalContent> parseJournal(std::string_view bytes, const struct stat& file)
{
    JournalHeader header{};
    if (bytes.size() < sizeof header + sizeof(uint64_t))
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::string_view(header.magic, sizeof header.magic) != kJournalMagic || header.device != file.st_dev ||
        header.inode != file.st_ino || header.oldSize > kPlaylistFileLimit || header.newSize > kPlaylistFileLimit ||
        bytes.size() != sizeof header + header.oldSize + header.newSize + sizeof(uint64_t))
        return std::nullopt;
    const JournalContent content{bytes.substr(sizeof header, header.oldSize),
                                 bytes.substr(sizeof header + header.oldSize, header.newSize)};
    uint64_t sum;
    std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
    if (sum != journalChecksum(bytes.substr(0, sizeof header), content.old, content.saved))
        return std::nullopt;
    return content;
}

// What an overwrite from old to saved leaves when it is cut off: at every offset the old or the
// new byte, and a length from the shorter one's to the longer one's.
bool partlyOverwritten(std::string_view now, std::string_view old, std::string_view saved)
{
    if (now.size() < std::min(old.size(), saved.size()) || now.size() > std::max(old.size(), saved.size()))
        return false;
    for (size_t at = 0; at < now.size(); ++at)
        if (!(at < old.size() && now[at] == old[at]) && !(at < saved.size() && now[at] == saved[at]))
            return false;
    return true;
}

// Settles a journal of target left by a save that was cut off: its file gets the new bytes,
// and the journal goes. Gives the list's bytes when they can't be read from the file itself
// now: while another save is writing it (savesRunning is then set), or when this process may
// not write the file to complete the save. A journal the file no longer matches (it was
// changed since, or the journal never reached the disk whole) is removed unused.
std::optional<std::string> settleJournal(const std::string& target, const std::string& chosen, std::string* notice,
                                         bool* saveRunning)
{
    struct stat file {};
    if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    const std::string name = journalName(file);
    for (const std::string& folder : journalFolders(target, file)) {
        const std::string path = folder + "/" + name;
        FileDescriptor journal(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!journal.valid())
            continue;
        const bool running = ::flock(journal.get(), LOCK_EX | LOCK_NB) != 0;
        const std::optional<FileBytes> bytes = readWhole(journal.get(), kJournalLimit);
        const std::optional<JournalContent> content = bytes ? parseJournal(bytes->view(), file) : std::nullopt;
        if (running) {
            if (!content)
                continue;
            if (saveRunning)
                *saveRunning = true;
            return std::string(content->saved);
        }
        if (content) {
            FileDescriptor list(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            const bool writable = list.valid();
            if (!writable)
                list = FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat opened {};
            const std::optional<FileBytes> now =
                list.valid() && ::fstat(list.get(), &opened) == 0 && opened.st_ino == file.st_ino &&
                        opened.st_dev == file.st_dev
                    ? readWhole(list.get(), kPlaylistFileLimit)
                    : std::nullopt;
            if (!now)
                return std::nullopt;
            if (now->view() != content->saved && partlyOverwritten(now->view(), content->old, content->saved)) {
                if (!writable || !overwrite(list.get(), content->saved)) {
                    if (notice)
                        *notice = unfinishedSaveText(chosen);
                    return std::string(content->saved);
                }
                if (notice)
                    *notice = completedSaveText(chosen);
            }
        }
        ::unlink(path.c_str());
        syncFolder(folder);
    }
    return std::nullopt;
}

bool journalExists(const std::string& target)
{
    struct stat file {};
    if (::stat(target.c_str(), &file) != 0)
        return false;
    const std::string name = journalName(file);
    for (const std::string& folder : journalFolders(target, file))
        if (::access((folder + "/" + name).c_str(), F_OK) == 0)
            return true;
    return false;
}

// For a file with other names (hard links) or in a folder this process can't write: the file
// itself gets the new bytes, so every name sees them and mode and owner stay. The journal is
// written first; a failed write puts the old bytes back and removes it.
bool saveInPlace(const std::string& target, const struct stat& old, std::string_view bytes)
{
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || status.st_dev != old.st_dev ||
        status.st_ino != old.st_ino)
        return false;
    const std::optional<FileBytes> previous = readWhole(file.get(), kPlaylistFileLimit);
    if (!previous)
        return false;
    std::optional<Journal> journal = writeJournal(target, status, previous->view(), bytes);
    if (!journal)
        return false;
    const bool written = overwrite(file.get(), bytes);
    if (written || overwrite(file.get(), previous->view()))
        journal->remove();
    return written;
}

bool saveFile(const std::string& path, std::string_view bytes, std::string* notice)
{
    const std::optional<std::string> target = savedFile(path);
    if (!target)
        return false;
    bool saveRunning = false;
    settleJournal(*target, path, notice, &saveRunning);
    if (saveRunning)
        return false;
    struct stat old {};
    const bool exists = ::stat(target->c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    removeStaleTemporaries(folderOf(*target));
    const Saved saved = exists && old.st_nlink > 1 ? Saved::NeedsWriteInPlace
                                                   : saveByRename(*target, exists ? &old : nullptr, bytes);
    if (saved == Saved::NeedsWriteInPlace)
        return saveInPlace(*target, old, bytes);
    return saved == Saved::Done;
}

}  // namespace

std::vector<std::string> readPlaylistFile(const std::string& path, std::string* notice)
{
    const std::optional<std::string> target = savedFile(path);
    // A file that keeps changing is read again a few times, then refused.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (target)
            if (const std::optional<std::string> journaled = settleJournal(*target, path, notice, nullptr))
                return parsePlaylist(*journaled);
        FileBytes bytes;
        const Read read = readRegularFile(path, kPlaylistFileLimit, bytes);
        if (read == Read::Refused)
            break;
        // A save in place that started meanwhile is read from its journal on the next round.
        if (read == Read::Whole && !(target && journalExists(*target)))
            return parsePlaylist(bytes.view());
    }
    throw Error(openErrorText(path));
}

void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries, std::string* notice)
{
    if (!saveFile(path, formatPlaylist(entries), notice))
        throw Error(createErrorText(path));
}

}  // namespace platform
