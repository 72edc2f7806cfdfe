/*
 * Lowercases one code point by the invariant locale's rules, passing it through UTF-16 for the
 * system call.
 */
#include "platform/system/CaseFolding.h"

#include <windows.h>

namespace platform {

char32_t foldCase(char32_t code)
{
    wchar_t units[2];
    int size = 1;
    // U+10400 leaves 0x400, giving the pair D801 DC00; its lowercase D801 DC28 is joined back to
    // U+10428 below.
    if (code >= 0x10000) {
        units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        size = 2;
    } else {
        units[0] = static_cast<wchar_t>(code);
    }
    wchar_t lower[2];
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, size, lower, size, nullptr, nullptr, 0) !=
        size)
        return code;
    if (size == 2)
        return 0x10000 + ((static_cast<char32_t>(lower[0]) - 0xD800) << 10) + (static_cast<char32_t>(lower[1]) - 0xDC00);
    return lower[0];
}

}  // namespace platform
