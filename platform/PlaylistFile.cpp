#include "platform/PlaylistFile.h"

#include "platform/Error.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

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

// The text ends at the first NUL.
const char* textEnd(std::string_view bytes)
{
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    return nul ? static_cast<const char*>(nul) : bytes.data() + bytes.size();
}

// Counted in blocks of at most 255 bytes with a byte-sized count, which compilers turn into
// whole vector compares; a plain std::count widens every byte to 64 bits first.
size_t countLineFeeds(const char* from, const char* end)
{
    size_t total = 0;
    while (from < end) {
        const size_t block = std::min<size_t>(static_cast<size_t>(end - from), 255);
        uint8_t inBlock = 0;
        for (size_t i = 0; i < block; ++i)
            inBlock += from[i] == '\n';
        total += inBlock;
        from += block;
    }
    return total;
}

// The first byte from `from` below 0x0E (which takes in LF and CR), or end. Eight bytes
// are tested at once, since reading a playlist is mostly this search.
const char* nextControlByte(const char* from, const char* end)
{
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highBits = 0x8080808080808080ULL;
    while (end - from >= 8) {
        uint64_t word;
        std::memcpy(&word, from, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        // Flags every byte below 0x0E; a flag can be wrong only above a right one, and the
        // lowest flagged byte is the one taken.
        const uint64_t flags = (word - ones * 0x0E) & ~word & highBits;
        if (flags != 0)
            return from + std::countr_zero(flags) / 8;
        from += 8;
    }
    while (from < end && static_cast<unsigned char>(*from) >= 0x0E)
        ++from;
    return from;
}

bool holdsLineEndOrNul(const std::string& entry)
{
    return entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

std::string openErrorText(const std::string& path)
{
    return "ファイル " + path + " は開けません";
}

std::string createErrorText(const std::string& path)
{
    return "ファイル " + path + " を作成できません";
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

// A symbolic link is followed, so the link stays and the file it names gets the new content.
std::optional<std::string> resolvedTarget(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name no other writer uses, beside target; created with O_EXCL so an existing file is never
// reused, and with the usual 0666 less umask like any newly created file.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        temporaryPath = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                        std::to_string(ticks & 0xffff);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder)
{
    // The rename is already done; a folder that refuses fsync only loses durability, not data.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

}  // namespace

std::vector<std::string> parsePlaylist(std::string_view bytes)
{
    const char* const end = textEnd(bytes);
    std::vector<std::string> entries;
    // Every LF ends exactly one entry (alone or after a CR), so this never reserves too much
    // and saves the regrowth that otherwise costs as much as the parsing.
    entries.reserve(countLineFeeds(bytes.data(), end));
    const char* lineStart = bytes.data();
    const char* at = lineStart;
    while ((at = nextControlByte(at, end)) != end) {
        if (*at != '\r' && *at != '\n') {
            ++at;
            continue;
        }
        entries.emplace_back(lineStart, at);
        if (*at == '\r' && at + 1 < end && at[1] == '\n')
            ++at;
        lineStart = ++at;
    }
    if (end > lineStart)
        entries.emplace_back(lineStart, end);
    return entries;
}

std::string formatPlaylist(const std::vector<std::string>& entries)
{
    size_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (holdsLineEndOrNul(entries[i]))
            throw Error("項目 " + std::to_string(i + 1) + " に改行または NUL が含まれているため保存できません");
        total += entries[i].size() + 2;
    }
    std::string bytes;
    bytes.reserve(total);
    for (const std::string& entry : entries) {
        bytes += entry;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> readPlaylistFile(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw Error(openErrorText(path));
    // One read of the reported size; the loop only matters for a file that changes meanwhile
    // or reports no size.
    size_t capacity = static_cast<size_t>(status.st_size) + 1;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), bytes.get(), filled);
            bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = ::read(file.get(), bytes.get() + filled, capacity - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(openErrorText(path));
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return parsePlaylist(std::string_view(bytes.get(), filled));
}

void writePlaylistFile(const std::string& path, const std::vector<std::string>& entries)
{
    const std::string bytes = formatPlaylist(entries);
    const std::optional<std::string> target = resolvedTarget(path);
    if (!target)
        throw Error(createErrorText(path));
    std::string temporaryPath;
    FileDescriptor file(createTemporaryBeside(*target, temporaryPath));
    if (!file.valid())
        throw Error(createErrorText(path));
    const bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close() &&
                         ::rename(temporaryPath.c_str(), target->c_str()) == 0;
    if (!written) {
        ::unlink(temporaryPath.c_str());
        throw Error(createErrorText(path));
    }
    syncFolder(folderOf(*target));
}

std::string withPlaylistExtension(const std::string& path)
{
    return path.find('.') == std::string::npos ? path + ".VFL" : path;
}

}  // namespace platform
