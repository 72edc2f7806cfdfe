/*
 * Takes paths apart by their characters alone, without asking the file system; the separators and
 * forms of root are fixed at compile time.
 */
#include "platform/system/Path.h"

#include <algorithm>

namespace platform {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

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
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && isPathSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
        // For "\\server\share\x" the separators after the server and the share are at 8 and 14, so
        // the root is 15 long. If either is missing, the whole path is the root.
        size_t at = path.find_first_of("\\/", 2);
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
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extensionPart(std::string_view path)
{
    // Cutting the folders off first keeps the dot of "dir.d/file" from starting an extension. A
    // name such as ".profile" is all extension.
    const std::string name = fileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace platform
