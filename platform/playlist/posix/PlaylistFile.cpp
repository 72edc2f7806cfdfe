#include "platform/playlist/PlaylistFile.h"

#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The file system. Everything from here to the end of this namespace is the POSIX side of
// reading and saving; a system with other calls replaces just these functions.

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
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

// Only a regular file of at most limit bytes is read. The open does not wait (a FIFO or a
// device would block it or never end), and the kind is checked on what was opened.
std::optional<FileBytes> readRegularFile(const std::string& path, size_t limit)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > limit)
        return std::nullopt;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::nullopt;
    // One byte more than the reported size tells a file that grew meanwhile.
    const size_t capacity = std::min<size_t>(static_cast<size_t>(status.st_size), limit) + 1;
    FileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity)};
    if (!readAll(file.get(), bytes.data.get(), capacity, bytes.size))
        return std::nullopt;
    if (bytes.size == capacity) {
        // It grew: read on, up to the limit.
        if (capacity > limit)
            return std::nullopt;
        auto larger = std::make_unique_for_overwrite<char[]>(limit + 1);
        std::memcpy(larger.get(), bytes.data.get(), bytes.size);
        size_t more = 0;
        if (!readAll(file.get(), larger.get() + bytes.size, limit + 1 - bytes.size, more) ||
            bytes.size + more > limit)
            return std::nullopt;
        bytes.data = std::move(larger);
        bytes.size += more;
    }
    return bytes;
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

// For a file with other names (hard links) or in a folder this process can't write: the file
// itself gets the new bytes, so every name sees them and mode and owner stay. An fsynced copy
// of the old bytes is made first, beside the file or else in the temporary folder; a failed
// write puts the old bytes back and removes the copy.
bool saveInPlace(const std::string& target, const struct stat& old, std::string_view bytes)
{
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || status.st_dev != old.st_dev ||
        status.st_ino != old.st_ino || !S_ISREG(status.st_mode) ||
        static_cast<uint64_t>(status.st_size) > kPlaylistFileLimit)
        return false;
    std::string previous(static_cast<size_t>(status.st_size), '\0');
    size_t filled = 0;
    if (!readAll(file.get(), previous.data(), previous.size(), filled) || filled != previous.size())
        return false;

    std::string copyPath;
    int copyFd = createTemporaryIn(folderOf(target), copyPath);
    std::error_code noTemporaryFolder;
    const std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path(noTemporaryFolder);
    if (copyFd < 0 && !noTemporaryFolder)
        copyFd = createTemporaryIn(temporaryFolder.string(), copyPath);
    FileDescriptor copy(copyFd);
    if (!copy.valid())
        return false;
    if (!writeAll(copy.get(), previous) || ::fsync(copy.get()) != 0) {
        ::unlink(copyPath.c_str());
        return false;
    }
    const bool written = overwrite(file.get(), bytes);
    if (written || overwrite(file.get(), previous))
        ::unlink(copyPath.c_str());
    return written;
}

bool saveFile(const std::string& path, std::string_view bytes)
{
    const std::optional<std::string> target = savedFile(path);
    if (!target)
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

std::vector<std::string> readPlaylistFile(const std::string& path)
{
    const std::optional<FileBytes> bytes = readRegularFile(path, kPlaylistFileLimit);
    if (!bytes)
        throw Error(openErrorText(path));
    return parsePlaylist(bytes->view());
}

void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries)
{
    if (!saveFile(path, formatPlaylist(entries)))
        throw Error(createErrorText(path));
}

}  // namespace platform
