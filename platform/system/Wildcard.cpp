#include "platform/system/Wildcard.h"

#include "platform/system/CaseFolding.h"

#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Code points, case-folded; a byte that isn't valid UTF-8 stands for itself, above the
// Unicode range so it can't equal a real character.
std::u32string foldedCharacters(const std::string& text)
{
    std::u32string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {  // ASCII folds to lower case; most names are ASCII
            result.push_back(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            result.push_back(0x110000 + lead);
            ++i;
            continue;
        }
        result.push_back(foldCase(code));
        i += static_cast<size_t>(length);
    }
    return result;
}

// Whole-name match of "*" and "?"; with dotless, neither may stand for a ".".
bool matchesPattern(const std::u32string& name, std::u32string_view pattern, bool dotless)
{
    // matched[j]: the name's first i characters match the pattern's first j.
    std::vector<char> matched(pattern.size() + 1, 0);
    matched[0] = 1;
    for (size_t j = 0; j < pattern.size() && pattern[j] == U'*'; ++j)
        matched[j + 1] = 1;
    std::vector<char> next(matched.size());
    for (char32_t c : name) {
        next[0] = 0;
        const bool wildcardMayTake = !(dotless && c == U'.');
        for (size_t j = 0; j < pattern.size(); ++j) {
            const char32_t p = pattern[j];
            if (p == U'*')
                next[j + 1] = next[j] || (matched[j + 1] && wildcardMayTake);
            else if (p == U'?')
                next[j + 1] = matched[j] && wildcardMayTake;
            else
                next[j + 1] = matched[j] && p == c;
        }
        std::swap(matched, next);
    }
    return matched[pattern.size()];
}

}  // namespace

bool matchesWildcard(const std::string& name, const std::string& mask)
{
    const std::u32string foldedName = foldedCharacters(name);
    const std::u32string foldedMask = foldedCharacters(mask);
    std::u32string_view pattern(foldedMask);
    // "name." asks for names without an extension: the "." matches the end of the name.
    if (pattern.ends_with(U'.'))
        return matchesPattern(foldedName, pattern.substr(0, pattern.size() - 1), true);
    // ".*" at the end also matches no extension at all, which makes "*.*" match every name.
    if (pattern.ends_with(U".*") && matchesPattern(foldedName, pattern.substr(0, pattern.size() - 2), false))
        return true;
    return matchesPattern(foldedName, pattern, false);
}

}  // namespace platform
