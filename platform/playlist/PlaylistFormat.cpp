#include "platform/playlist/PlaylistFormat.h"

#include "platform/system/Error.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The text ends at the first NUL.
const char* textEnd(std::string_view bytes)
{
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    return nul ? static_cast<const char*>(nul) : bytes.data() + bytes.size();
}

// Eight bytes at a time: reading a playlist is mostly passes over its bytes, and compilers
// do not turn a byte loop into vector code at the optimisation level the program is built with.
// Each line feed puts a 1 in its byte's lane; a lane takes at most 255 words before the lanes
// are summed, so none overflows.
size_t countLineFeeds(const char* from, const char* end)
{
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t evenLanes = 0x00FF00FF00FF00FFULL;
    size_t total = 0;
    while (end - from >= 8) {
        uint64_t lanes = 0;
        for (int words = 0; words < 255 && end - from >= 8; ++words, from += 8) {
            uint64_t word;
            std::memcpy(&word, from, 8);
            // A byte of x is zero exactly where the text has a line feed; its high bit is then
            // the only one that stays clear.
            const uint64_t x = word ^ (ones * '\n');
            lanes += (~(((x & low7) + low7) | x) >> 7) & ones;
        }
        const uint64_t pairs = (lanes & evenLanes) + ((lanes >> 8) & evenLanes);
        total += static_cast<size_t>((pairs * 0x0001000100010001ULL) >> 48);
    }
    for (; from < end; ++from)
        total += *from == '\n';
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

std::string withPlaylistExtension(const std::string& path)
{
    return path.find('.') == std::string::npos ? path + ".VFL" : path;
}

}  // namespace platform
