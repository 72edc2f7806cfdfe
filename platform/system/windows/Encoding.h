#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's texts are UTF-8; every Windows call takes and gives UTF-16.
std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);

// The system's ANSI code page (CP932 on a Japanese system): the bytes the original playlist
// files hold. toCodePage returns false for a text the code page cannot hold exactly.
bool toCodePage(std::string_view utf8, unsigned codePage, std::string& bytes);
std::string fromCodePage(std::string_view bytes, unsigned codePage);

}  // namespace platform
