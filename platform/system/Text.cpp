/*
 * Reads and writes integers as text and splits paths, looking only at the characters given.
 * parseInteger passes what follows the spaces and prefix to parseHex or parseDecimal, and a text
 * that fails part-way gives nullopt, not the value read so far. extensionPart works on the result
 * of fileNamePart, and rootLength relies on isPathSeparator for its tests of single characters.
 */
#include "platform/system/Text.h"

#include <algorithm>

namespace platform {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> parseHex(std::string_view digits)
{
    // Reached when a prefix stands alone, as in "$" or "0x".
    if (digits.empty())
        return std::nullopt;
    uint32_t pattern = 0;
    int significant = 0;
    for (char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0)
            return std::nullopt;
        // Counting starts at the first digit that isn't zero, so padding is free and at most 32
        // bits are filled.
        if (significant > 0 || value != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        pattern = (pattern << 4) | static_cast<uint32_t>(value);
    }
    // Patterns from 80000000 up come out negative: "$80000000" is -2147483648.
    return static_cast<int32_t>(pattern);
}

std::optional<int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign without digits is refused here.
    if (text.empty())
        return std::nullopt;
    // Accumulated as a magnitude so that -2147483648 needs no special case.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // "2147483648" stops here, while "-2147483648" just fits its larger limit.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<int32_t> parseInteger(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return parseHex(text.substr(1));
    // Must come before parseDecimal, which would take the 0 and then fail on the x.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return parseHex(text.substr(2));
    return parseDecimal(text);
}

std::string toDecimal(int64_t value)
{
    return std::to_string(value);
}

bool isPathSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

size_t rootLength(std::string_view path)
{
#ifdef _WIN32
    // "C:\x" has a root of 3; "C:x", which is relative to the drive's current folder, has 2.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && isPathSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
        size_t at = path.find_first_of("\\/", 2);
        // A search that found nothing must keep npos, since npos + 1 wraps to 0 and would start
        // again at the front of the path.
        at = at == std::string_view::npos ? at : path.find_first_of("\\/", at + 1);
        return at == std::string_view::npos ? path.size() : at + 1;
    }
#endif
    return !path.empty() && isPathSeparator(path[0]) ? 1 : 0;
}

std::string fileNamePart(std::string_view path)
{
#ifdef _WIN32
    const size_t slash = path.find_last_of("\\/:");
#else
    const size_t slash = path.rfind('/');
#endif
    // A path that ends in a separator gives an empty name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extensionPart(std::string_view path)
{
    const std::string name = fileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Texts of different lengths are unequal, and bytes outside A to Z must match exactly, so
    // accented letters keep their case.
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace platform
