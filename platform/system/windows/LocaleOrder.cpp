/*
 * Compares texts and builds sort keys by the user's Windows locale, ignoring case. Both functions
 * pass the same locale and the same case flag, which have to stay alike for sorting by key to
 * agree with direct comparison.
 */
#include "platform/system/LocaleOrder.h"

#include "platform/system/windows/Encoding.h"

#include <windows.h>

#include <algorithm>

namespace platform {

int compareTextIgnoringCase(const std::string& a, const std::string& b)
{
    const std::wstring wideA = widened(a);
    const std::wstring wideB = widened(b);
    const int result = ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wideA.data(),
                                         static_cast<int>(wideA.size()), wideB.data(), static_cast<int>(wideB.size()),
                                         nullptr, nullptr, 0);
    // The call returns 1, 2 or 3 for less, equal or greater, and taking off CSTR_EQUAL (2) gives
    // -1, 0 or 1. Its 0 means failure and reads as equal.
    return result == 0 ? 0 : result - CSTR_EQUAL;
}

std::string sortKeyIgnoringCase(const std::string& text)
{
    const std::wstring wide = widened(text);
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = static_cast<int>(wide.size());
    const int length = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide.data(), size, nullptr, 0, nullptr, nullptr, 0);
    // At least one byte, so back() below is valid even when no key was made; the result is then a
    // zero byte and the text.
    std::string key(static_cast<size_t>(std::max(length, 1)), '\0');
    if (length > 0)
        ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide.data(), size, reinterpret_cast<LPWSTR>(key.data()),
                        length, nullptr, nullptr, 0);
    // The key ends in its one zero byte, so the text's bytes only decide between texts the
    // comparison holds equal.
    key.back() = '\0';
    return key + text;
}

}  // namespace platform
