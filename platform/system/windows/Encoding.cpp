#include "platform/system/windows/Encoding.h"

#include <windows.h>

namespace platform {

std::wstring widened(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), length);
    return result;
}

std::string narrowed(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int size = static_cast<int>(utf16.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

bool toCodePage(std::string_view utf8, unsigned codePage, std::string& bytes)
{
    bytes.clear();
    if (utf8.empty())
        return true;
    const int size = static_cast<int>(utf8.size());
    // A text that isn't UTF-8 can't be carried over either.
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0) == 0)
        return false;
    const std::wstring wide = widened(utf8);
    const int wideSize = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    // No best fit: a character the code page lacks is refused, never swapped for a look-alike.
    // UTF-8 as the code page takes neither the flag nor the report.
    const bool utf8CodePage = codePage == CP_UTF8;
    const DWORD flags = utf8CodePage ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* report = utf8CodePage ? nullptr : &lost;
    const int length = ::WideCharToMultiByte(codePage, flags, wide.data(), wideSize, nullptr, 0, nullptr, report);
    if (length == 0 || lost)
        return false;
    bytes.assign(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), wideSize, bytes.data(), length, nullptr, report);
    // Only a round trip proves nothing was replaced.
    return !lost && fromCodePage(bytes, codePage) == utf8;
}

std::string fromCodePage(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return narrowed(wide);
}

}  // namespace platform
